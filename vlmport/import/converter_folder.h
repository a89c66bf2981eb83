#pragma once
// A converter's run for an input the user named. The converter is started
// on a link to the input inside a private folder, so the file it writes
// beside its input lies in that folder and can never meet a file of the
// user's; the folder goes, with all it holds, when the object does.
#include <memory>

#include "afx/string.h"
#include "utility/system_services.h"

namespace vlmport {

class ConverterFolder {
public:
    // NoFolder: the private folder or the link in it could not be made;
    // Stopped: the host was told to stop while the converter ran (and the
    // signal's earlier handler let it go on).
    enum class Outcome { NoFolder, NotStarted, Failed, Stopped, Ended };

    ConverterFolder() = default;
    ~ConverterFolder();
    ConverterFolder(const ConverterFolder&) = delete;
    ConverterFolder& operator=(const ConverterFolder&) = delete;

    // Starts `program` on the input and waits for it. failureKnown: a
    // non-zero exit code means nothing was translated. NoFolder and
    // NotStarted leave the system's reason for CAppError. A stopping signal
    // meanwhile ends the converter and removes the folder before the host
    // ends as the signal would.
    Outcome Run(const char* program, const CString& input, bool failureKnown);
    // The name the converter's output takes in the folder.
    CString Output(const char* extension) const;
    const CString& Input() const { return m_Input; }

private:
    void RemoveFolder();

    CString m_Input;
    host::PrivateFolder m_Folder;
    CString m_Link;
};

// The conversion that the validity test read is kept for the Import call
// that follows it, and handed over to that call only: a call for another
// input drops it, and so does unloading the plug-in.
void KeepConversion(std::unique_ptr<ConverterFolder> conversion);
std::unique_ptr<ConverterFolder> TakeConversion(const CString& input);

}  // namespace vlmport
