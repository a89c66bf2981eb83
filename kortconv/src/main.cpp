// kortconv FILE: writes FILE's transfer text beside it as FILE.qtx.

#include <iostream>

#include "kortconv_run.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kortconv FILE\n";
        return 2;
    }
    return kortconv::Run(argv[1], std::cerr, kortconv::ReliconFolders());
}
