// Library parts ("__libpart") of converted libraries: one component per
// footprint entry, with the pins of the schematic symbol entry matched to
// the footprint's pins by name.
#include <string>
#include <unordered_map>
#include <vector>

#include "design/design.h"
#include "import_vlm.h"
#include "scope_exit.h"

namespace vlmport {

namespace {

constexpr const char* kSchematicEntry = "SCH";
// More gates than letters to name them is no part the converters write.
constexpr int kMaxGates = 1024;

void CopyAttributes(const CComponent* from, CComponent* to) {
    POSITION pos = nullptr;
    for (const CAttribute* a = from->FirstAttribute(pos); a; a = from->NextAttribute(pos))
        if (CAttribute* copy = to->AddAttribute(a->GetName(), a->GetValue())) copy->SetDisplayed(a->GetDisplayed());
}

// Entries 1..count of a table as the host's gate lists take them.
std::vector<CString> NamesOf(const CImportVLM::PinTable& table) {
    // Entry 0 is skipped because pins count from 1. A table that never grew has empty vectors, in
    // which begin() + 1 would already lie past the end.
    return table.count > 0 ? std::vector<CString>(table.names.begin() + 1, table.names.end()) : std::vector<CString>();
}

std::vector<int> NumbersOf(const CImportVLM::PinTable& table) {
    return table.count > 0 ? std::vector<int>(table.terminals.begin() + 1, table.terminals.end()) : std::vector<int>();
}

}  // namespace

// Reads one part in two stages: every entry goes into m_PinTables first, and components are built
// only afterwards. The schematic entry may stand anywhere among the footprint entries, and their
// gates cannot be made without its pins.
void CImportVLM::LibraryPart() {
    LibraryPartHead head;
    NextToken();
    head.name = NextToken();
    NextLine();
    if (PeekIs("__defref")) {
        NextToken();
        head.defaultReference = NextToken();
        NextLine();
    }
    NextToken();
    head.description = RestOfLine();
    NextLine();

    // The part's attributes are gathered on a component of no name, which
    // goes again however the record ends.
    CComponent* holder = m_pDesign->AddComponent("", "");
    // Set up directly after the holder is made, since Invalid() leaves by an exception. The tables
    // must go as well: the next part numbers its entries from 0 again, and leftovers would be
    // built into its components.
    ScopeExit dropHolder([this, holder] {
        m_pDesign->DeleteComponent(holder);
        m_PinTables.clear();
        m_TableEntries = 0;
    });
    NextToken();
    const int entries = ReadInt();
    // No entry has the key -1, so for a part without a schematic entry the lookup in
    // AddLibraryComponents finds no table.
    int schematicIndex = -1;
    for (int i = 0; i < entries && m_Result == ConduixNone; ++i)
        if (LibraryEntry(i, holder)) schematicIndex = i;
    AddLibraryComponents(head, entries, schematicIndex, holder);
    NextLine();
}

bool CImportVLM::LibraryEntry(int index, CComponent* holder) {
    NextLine();
    NextToken();
    PinTable table;
    table.kind = NextToken();
    const bool schematic = table.kind == kSchematicEntry;
    if (!schematic) {
        NextLine();
        NextToken();
        const CString token = NextToken();
        // The package is optional. If this token is already "__gates", the count follows it on the
        // same line; otherwise the token is the package, and the count stands on the next line
        // behind its keyword.
        if (token != "__gates") {
            table.defaultPackage = token;
            NextLine();
            NextToken();
        }
        const int gates = ReadInt();
        if (gates < 0 || gates > kMaxGates) Invalid();
        // A count of 0 is taken as one gate, so that the gate loop in AddLibraryComponents runs at
        // least once.
        table.gates = gates == 0 ? 1 : gates;
        NextLine();
        NextToken();
        // The entries share one holder, so each component built from the part gets the attributes
        // gathered from all of them.
        ReadAttributes(holder);
    }
    NextLine();
    NextToken();
    table.library = NextToken();
    NextLine();
    const CString keyword = NextToken();
    if (keyword == "__symbol") table.symbol = NextToken();
    // The symbol line is optional too: when the keyword just read is "__pinnames", the pin count
    // is the next token and no line may be skipped.
    if (keyword != "__pinnames") {
        NextLine();
        NextToken();
    }
    ReadLibraryPinTable(table);
    // For a footprint the number read with a pin is its gate, which stays in pinGates; the pin's
    // terminal is its own position. A pin at position 3 with number 2 ends as terminals[3] = 3 and
    // pinGates[3] = 2.
    if (!schematic)
        for (int j = 1; j <= table.count; ++j) table.terminals[static_cast<std::size_t>(j)] = j;
    m_PinTables[index] = std::move(table);
    return schematic;
}

void CImportVLM::ReadLibraryPinTable(PinTable& table) {
    const int count = ReadInt();
    for (int k = 0; k < count; ++k) {
        NextLine();
        const bool named = m_Reader.TokensOnLine() >= 4;
        const int position = ReadInt();
        // The position indexes the vectors directly and comes from the file, so values below 1 end
        // the run here, while GrowTable holds the upper bound.
        if (position < 1) Invalid();
        GrowTable(table, position);
        ReadInt();
        const int terminal = ReadInt();
        const auto at = static_cast<std::size_t>(position);
        table.terminals[at] = terminal;
        table.pinGates[at] = terminal;
        table.names[at] = named ? NextToken() : CString();
    }
}

void CImportVLM::AddLibraryComponents(const LibraryPartHead& head, int entryCount, int schematicIndex,
                                      const CComponent* holder) {
    auto found = m_PinTables.find(schematicIndex);
    PinTable* schematic = found != m_PinTables.end() ? &found->second : nullptr;
    auto describe = [&](CComponent* component, const CString& defaultPackage) {
        CopyAttributes(holder, component);
        component->SetDefaultPackage(defaultPackage);
        component->SetDefaultReference(head.defaultReference);
        component->SetDescription(head.description);
    };
    // A part with nothing but a schematic entry still gets a component, with no package and a
    // single gate that keeps the terminals as read.
    if (entryCount == 1 && schematic) {
        CComponent* component = m_pDesign->AddComponent(head.name, "");
        describe(component, CString());
        component->AddGate(0, schematic->library, schematic->symbol, schematic->count, NamesOf(*schematic),
                           NumbersOf(*schematic));
    }
    for (auto& [index, entry] : m_PinTables) {
        if (index == schematicIndex) continue;
        CComponent* component = m_pDesign->AddComponent(head.name, entry.kind);
        describe(component, entry.defaultPackage);
        component->SetLibrary(entry.library);
        component->SetPcbSymbol(entry.symbol);
        if (!schematic) {
            component->AddGate(0, "", "", entry.count, NamesOf(entry), NumbersOf(entry));
            continue;
        }
        // Footprint pins by name, first pin first.
        std::unordered_map<std::string, std::vector<int>> footprintPins;
        for (int f = 1; f <= entry.count; ++f)
            footprintPins[entry.names[static_cast<std::size_t>(f)].str()].push_back(f);
        // The total runs on over all entries and is tested before the gates are built, so a short
        // file cannot ask for huge lists. With 1024 gates of 100 pins it grows by 102400, more
        // than the 51024 that a file of 50000 bytes allows.
        m_GatePins += static_cast<std::int64_t>(entry.gates) * schematic->count;
        if (m_GatePins > m_File.GetLength() + 1024) Invalid();
        for (int gate = 0; gate < entry.gates; ++gate) {
            for (int s = 1; s <= schematic->count; ++s) {
                const auto pins = footprintPins.find(schematic->names[static_cast<std::size_t>(s)].str());
                if (pins == footprintPins.end()) continue;
                // Several footprint pins may share a name; the first one belonging to this gate,
                // or to every gate (0), is taken. The file counts gates from 1, the loop from 0:
                // if GND is pin 4 of gate 1 and pin 9 of gate 2, gate 0 gets 4 and gate 1 gets 9.
                for (int f : pins->second) {
                    const int pinGate = entry.pinGates[static_cast<std::size_t>(f)];
                    if (pinGate != gate + 1 && pinGate != 0) continue;
                    schematic->terminals[static_cast<std::size_t>(s)] = f;
                    break;
                }
            }
            // NumbersOf copies the terminals as matched for this gate, so it has to run before the
            // next gate writes into the same table.
            component->AddGate(gate, "", schematic->symbol, schematic->count, NamesOf(*schematic),
                               NumbersOf(*schematic));
        }
    }
}

}  // namespace vlmport
