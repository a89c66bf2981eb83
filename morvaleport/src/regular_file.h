#pragma once
// Reading a settings file that another program or the user may have put in
// place: only a regular file (or a link to one) is read, so that a fifo
// cannot keep the export waiting and a device cannot feed it for ever.
#include <string>

namespace morvaleport {

// The whole file into text: 0, or the errno of the failure (ENOENT when
// there is no file, host::ReplacingFile::kNotRegularFile or EISDIR when it
// is no regular file).
int ReadRegularFile(const char* path, std::string& text);

}  // namespace morvaleport
