#pragma once
// CMorvaleIn: reads the simulation tool's results file and draws its
// elements, polygons and vias into the design as overlay shapes. The whole
// file is read before the design changes, so a file that breaks off leaves
// the previous overlay as it was.
#include <string>
#include <vector>

#include "conduix/result.h"
#include "figura/shape.h"
#include "panelkit/progress_dialog.h"

class CDesign;
class CLayer;
class CLineStyle;

namespace morvaleport {

// The results file of a board path: its short form with the extension "lel".
CString ResultsPath(const CString& path);

// The whole results file; false when it cannot be read. A fifo, a device or
// a folder is refused before anything waits, and said so with its name.
bool ReadResultsFile(const CString& path, std::string& text);

// The validity test: the first text that is not a line end, read in pieces
// of at most eight characters, is exactly "ELEMENTS".
bool StartsWithElements(const std::string& text);

// One shape the results ask for, on a layer number of the results file.
struct OverlayShape {
    CShape shape;
    long layer = 0;
};

struct ResultsRead {
    bool complete = false;            // read up to "END"
    std::vector<OverlayShape> shapes;
    int brokenRecords = 0;            // records cut short by the next keyword or the end
};

// Reads the results text (lengths in thou become design units).
ResultsRead ReadResults(const std::string& text);

class CMorvaleIn : public CProgressDialog {
public:
    void OnProcess() override;

    CDesign* m_pDesign = nullptr;
    CLineStyle* m_pLineStyle = nullptr;
    ConduixResult m_Result = ConduixNone;
    CString m_Path;

private:
    CLayer* LayerOf(long number) const;
};

}  // namespace morvaleport
