#pragma once
// Dropping files from the shell onto a window, headless. A window registers
// a COleDropTarget; a drop (host::DropFiles, or a scripted "drop PATH" step
// of a dialog's answer) asks the target's OnDragOver and, when it answers an
// effect, hands the data to its OnDrop. The data carries the file names in
// the CF_HDROP form that DragQueryFileA reads.
#include <string>
#include <vector>

#include "afx/window.h"

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
using CLIPFORMAT = WORD;
constexpr CLIPFORMAT CF_HDROP = 15;
using DWORD_KEYSTATE = DWORD;

// The dropped file list (CF_HDROP).
struct HDROP__ {
    std::vector<std::string> files;
};
using HDROP = HDROP__*;

// index 0xFFFFFFFF: the number of files. Otherwise copies up to size - 1
// characters of that file's name and its end mark into buffer (when buffer
// is given) and gives the name's full length, 0 for a file that does not exist.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);

class COleDataObject {
public:
    COleDataObject() = default;
    explicit COleDataObject(std::vector<std::string> files) { m_Drop.files = std::move(files); }
    BOOL IsDataAvailable(CLIPFORMAT format) const { return format == CF_HDROP && !m_Drop.files.empty(); }
    // The file list, or null when the data carries none (the caller does not free it).
    HDROP GetGlobalData(CLIPFORMAT format) { return IsDataAvailable(format) ? &m_Drop : nullptr; }

private:
    HDROP__ m_Drop;
};

class COleDropTarget : public CCmdTarget {
public:
    COleDropTarget() = default;
    ~COleDropTarget() override;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    BOOL Register(CWnd* window);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
        return OnDragOver(window, data, keyState, point);
    }
    virtual DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
    virtual BOOL OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
    virtual void OnDragLeave(CWnd*) {}

private:
    CWnd* m_pWindow = nullptr;
};

namespace host {

// Drops the files on the window as the user would: false when no target is
// registered for it, the target refused them, or its OnDrop failed.
bool DropFiles(CWnd* window, const std::vector<std::string>& files);

}  // namespace host
