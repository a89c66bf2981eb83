#pragma once
// The whole import of a plug-in run over arbitrary bytes the way the host
// does it (the validity test, then the import) into a new PCB design and a
// new schematic design: shared by the plug-ins' fuzz harnesses, whose runs
// must end, completed or refused, without a crash.
#include <cstddef>
#include <cstdint>

class CString;
class CDesign;
class CDocTemplate;

namespace host::testing {

using IsValidImportFileFunction = bool (*)(const CString& path, CDocTemplate** docTemplate);
using ImportFunction = int (*)(const CString& path, CDesign* design);

// The bytes go to a scratch file named with the extension (".qtx"...); gives
// how many of the two imports completed.
int ExerciseImportEntryPoints(const std::uint8_t* data, std::size_t size, const char* extension,
                              IsValidImportFileFunction isValid, ImportFunction import);

}  // namespace host::testing
