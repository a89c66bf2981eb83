#include "fuzz/import_harness.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "bm_messages.h"
#include "design/design.h"
#include "import_bmaker.h"

namespace carvelin::fuzz {

void ImportBytes(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/tmp/carvelin-fuzz-" + std::to_string(::getpid()) + ".pcb";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return;
    }
    CImportBMaker check;
    if (check.ReadFile(CString(path), true)) {
        CPcbDesign design;
        CImportBMaker worker;
        worker.m_pDesign = &design;
        worker.m_Path = CString(path);
        worker.DoModal();
    }
    std::remove(path.c_str());
}

}  // namespace carvelin::fuzz
