// kortconv FILE: writes FILE's transfer text beside it as FILE.qtx.

#include <iostream>

#include "kortconv_run.h"
#include "utility/file_size_signal.h"

int main(int argc, char** argv) {
    host::FailWritesPastTheSizeLimit();
    if (argc != 2) {
        std::cerr << "usage: kortconv FILE\n";
        return 2;
    }
    return kortconv::Run(argv[1], std::cerr, kortconv::ReliconFolders());
}
