// pagepeek URL: shows the start page at URL.
#include "src/pagepeek_app.h"

namespace {
pagepeek::CPagepeekApp theApp;
}

int main(int argc, char** argv) {
    theApp.SetCommandLine(argc, argv);
    theApp.InitInstance();
    return theApp.ExitInstance();
}
