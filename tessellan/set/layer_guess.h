#pragma once
// The layer a Gerber file's draws most likely belong to, guessed from words
// in its path (German ones too) and from the file function attribute that
// newer files carry in their first lines.
#include <string>
#include <string_view>

#include "afx/string.h"

class CDesign;
class CLayer;

namespace tessellan {

class CTSIData;
class CTSIGerberFile;

// What a layer holds.
enum ELayerKind { KindNone = -1, KindSilk = 0, KindAssembly = 1, KindPaste = 2, KindMask = 3, KindDrillDrawing = 4, KindCopper = 5 };
// Sides as the design numbers them; the inner side may come with an index.
struct LayerSide {
    int side = 0;
    int index = 0;  // the n-th inner layer (from 1), 0 when not given
};

// The kind the words of a lower-cased text name, or KindNone.
int KindFromWords(std::string_view lowered);
// The side the words of a lower-cased text name; false when none does.
bool SideFromWords(std::string_view lowered, LayerSide& side);

// The file function attribute of the file's first 20 lines: the field after
// its name and the one after that, lower-cased; false when there is none.
bool ReadFileFunction(const CString& path, std::string& function, std::string& following);

// The kind and side of the file: from the path's words, else its attribute,
// else copper on the top side.
void ClassifyGerberFile(const CString& path, int& kind, LayerSide& side);

// The layer for the entry's draws (never null when the design is given: a
// layer "Top" is added as the last resort).
CLayer* GuessGerberLayer(CDesign& design, const CTSIData& data, const CTSIGerberFile& entry);

}  // namespace tessellan
