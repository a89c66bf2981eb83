// kortconv FILE: writes FILE's transfer text beside it as FILE.qtx.

#include <cerrno>
#include <iostream>

#include "kortconv_run.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kortconv FILE\n";
        return 2;
    }
    // Only a regular file is read: a fifo would hold the run up for good and
    // a device would read without end.
    if (const int error = host::RegularFileReadError(argv[1]); error == host::ReplacingFile::kNotRegularFile) {
        std::cerr << "kortconv: cannot read " << argv[1] << ": " << host::ReplacingFile::ErrorText(error) << "\n";
        return 1;
    }
    return kortconv::Run(argv[1], std::cerr, kortconv::ReliconFolders());
}
