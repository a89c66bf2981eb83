/*
 * Passes one byte string first to the form reader alone, then to the session reader through a
 * temporary file and a freshly built board. A text dump taken before the reads is the reference
 * for whether a refused read left the board alone.
 */
#include "session_harness.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "afx/file.h"
#include "conduix/form_import.h"
#include "design/design.h"
#include "design/dump.h"
#include "dsnbridge/restore_specctra.h"
#include "runtime/journal.h"
#include "testing/design_builder.h"

namespace dsnbridge::fuzz {

namespace {

constexpr long kPitch = 25400;

// Reads an item's words, then descends into its children. The budget is shared by reference across
// all levels, so it bounds words, children and recursion depth together; once spent, every loop on
// the way out stops at once.
void WalkForms(CFormItem& item, int& budget) {
    CString word;
    while (budget-- > 0 && item.Read(word)) {
    }
    while (budget-- > 0) {
        std::unique_ptr<CFormItem> child(item.OpenNext());
        if (!child) break;
        WalkForms(*child, budget);
        child->Close();
    }
}

// Two parts, two nets (one routed), a via style and a free pad: the names a session may meet.
std::unique_ptr<CDesign> SmallBoard() {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    CDesign& d = b.Design();
    d.SetUnits(UnitsThou);
    b.RowSymbol("RES", 2, kPitch);
    b.Part("R", "RES");
    b.Place("R1", "R", CPoint(0, 0));
    b.Place("R2", "R", CPoint(0, 2 * kPitch));
    CNet* n1 = b.Net("N1", {{"R1", 1}, {"R2", 1}});
    CNet* n2 = b.Net("N2", {{"R1", 2}, {"R2", 2}});
    d.AddPadStyle("Via24", PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
    n2->AddNode(d.AddPad(b.m_pPadStyle, CPoint(4 * kPitch, 0), b.AllLayers()));
    b.Route(n1, {"R1", 1}, {"R2", 1}, b.Layer("Bottom"));
    return b.Release();
}

// The file under each of the two names a read accepts.
std::string SessionPath(const char* extension) {
    // The process id keeps parallel fuzzing processes from overwriting each other's file.
    return (std::filesystem::temp_directory_path() /
            ("session-fuzz-" + std::to_string(::getpid()) + "." + extension))
        .string();
}

}  // namespace

bool ExerciseSession(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        CFormImportReader reader;
        reader.OpenText(bytes);
        CFormItem top(&reader);
        int budget = 1 << 16;
        try {
            // Only a file exception counts as a normal refusal; any other one escapes and ends the
            // run.
            WalkForms(top, budget);
        } catch (const CFileException&) {
        }
    }
    std::unique_ptr<CDesign> design = SmallBoard();
    const std::string before = host::DumpDesign(*design);
    bool kept = true;
    for (const char* extension : {"ses", "rte"}) {
        const std::string path = SessionPath(extension);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before Restore opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        CRestoreSpecctra restore;
        restore.SetViewStatusFile(false);
        const ConduixResult result = restore.Restore(path.c_str(), design.get());
        std::remove(path.c_str());
        host::Journal::Clear();
        // A completed read may change the board, so the comparison no longer applies and the
        // second name is not tried. An earlier refused read that changed it still leaves kept
        // false.
        if (result == ConduixCompleted) break;
        kept = kept && host::DumpDesign(*design) == before;
    }
    return kept;
}

}  // namespace dsnbridge::fuzz
