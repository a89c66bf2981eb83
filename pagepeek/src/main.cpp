// pagepeek URL: shows the start page at URL.
#include "src/pagepeek_app.h"
#include "utility/file_size_signal.h"

namespace {
pagepeek::CPagepeekApp theApp;
}

int main(int argc, char** argv) {
    // Its window's size goes to the settings store.
    host::FailWritesPastTheSizeLimit();
    theApp.SetCommandLine(argc, argv);
    theApp.InitInstance();
    return theApp.ExitInstance();
}
