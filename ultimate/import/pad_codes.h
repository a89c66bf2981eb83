#pragma once
// The pad-code table of board files: the sizes (in thou) that a pad code
// stands for when the file gives none of its own.
namespace ultimate {

struct PadCodeSizes {
    int code;
    int extent1;  // to one side of the pad's origin
    int extent2;  // to the other side
    int width;
    int endRadius;
    int drill;  // 0: none
};

// The pad style name of a code: "%d", or "V%d" of code - 240 for via codes.
const char* PadCodeNameFormat(int code);
int PadCodeNameNumber(int code);

// The row of a code; false (and code 0's row) when the table has none.
// Sizes come back in design units.
bool LookupPadCode(int code, int& extent1, int& extent2, int& width, int& endRadius, int& drill);

}  // namespace ultimate
