/*
 * Passes raw bytes to the importer through one scratch file, which is removed after the import, or
 * after the validity test if that refuses the bytes.
 */
#include "fuzz/import_harness.h"

#include <cstdio>
#include <string>

#include "design/design.h"
#include "import_bmaker.h"
#include "testing/fuzz_scratch.h"

namespace carvelin::fuzz {

void ImportBytes(const std::uint8_t* data, std::size_t size) {
    static const std::string path = host::testing::FuzzScratchPath("carvelin-fuzz", ".pcb");
    if (!host::testing::WriteFuzzScratch(path, data, size)) return;
    CImportBMaker check;
    if (check.ReadFile(CString(path), true)) {
        // Declared before the worker, which holds a pointer to it, so that it is destroyed after
        // the worker.
        CPcbDesign design;
        CImportBMaker worker;
        worker.m_pDesign = &design;
        worker.m_Path = CString(path);
        worker.DoModal();
    }
    std::remove(path.c_str());
}

}  // namespace carvelin::fuzz
