// Footprint and symbol definitions, and the pin-name tables with the parts
// that use them.
#include <string>

#include "design/design.h"
#include "field_rules.h"
#include "import_vlm.h"
#include "instance_names.h"
#include "pad_codes.h"
#include "utility/app_error.h"

namespace vlmport {

namespace {

constexpr int kTextAlignment = 1;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Takes the last blank-separated word off the end of the text.
std::string TakeLastWord(std::string& text) {
    // Trailing blanks are skipped first and the text is cut where the word begins, so repeated
    // calls give the words from right to left: "AB 3 2" yields "2", then "3", and leaves "AB ".
    // Blank text yields an empty word.
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && !IsBlank(text[begin - 1])) --begin;
    std::string word = text.substr(begin, end - begin);
    text.resize(begin);
    return word;
}

}  // namespace

// Each section is optional but is looked for in this order only. The readers for texts and pads
// end by moving to the line after their last record, where the next keyword is tested.
void CImportVLM::Definition() {
    NextToken();
    CSymbol* symbol = m_pDesign->AddSymbol(RestOfLine());
    DefinitionValuePosition(symbol);
    NextLine();
    if (PeekIs("__text")) DefinitionTexts(symbol);
    if (PeekIs("__pads")) DefinitionPads(symbol);
    // The line after the last segment is taken only when the section was
    // there: a definition without tracks already stands on the next record.
    if (PeekIs("__tracks")) {
        DefinitionTracks(symbol);
        NextLine();
    }
}

void CImportVLM::DefinitionValuePosition(CSymbol* symbol) {
    NextLine();
    CPoint position = ReadPoint();
    CValuePosition* value = symbol->FindValuePosition(ValueName, true);
    CTextStyle* style = m_pDesign->GetSymbolNameTextStyle();
    value->SetStyle(style);
    value->SetLayer(LayerOfToken("0"));
    // Changes the point in place, so it has to run before SetPosition. With m_bTranslated set and
    // a style 200 high, (1000, 1000) becomes (900, 900); without a style the height is 0 and the
    // point stays.
    AnchorShift(position, style ? style->GetHeight() : 0, CAngle(), false);
    value->SetPosition(position);
}

void CImportVLM::DefinitionTexts(CSymbol* symbol) {
    NextToken();
    const int count = ReadInt();
    for (int i = 0; i < count; ++i) {
        NextLine();
        symbol->AddText(ReadTextRecord());
    }
    NextLine();
}

void CImportVLM::DefinitionPads(CSymbol* symbol) {
    NextToken();
    const int count = ReadInt();
    for (int i = 0; i < count; ++i) {
        NextLine();
        const CPoint position = ReadPoint();
        const CPoint nameOffset = ReadPoint();
        const int nameFlag = ReadInt();
        const CPoint valueOffset = ReadPoint();
        const int valueFlag = ReadInt();
        CPadStyle* style = ReadPadStyle();
        CLayer* layer = ReadLayer(UsageCopper);
        const CAngle rotation = ReadRotation();
        CFreePad* pad = symbol->AddPad(style, position, nullptr);
        if (!pad) continue;
        pad->Rotate(rotation - CAngle(kPadTurnInFile));
        pad->SetLayer(layer);
        // The pad has one text; the second offset and flag are applied last
        // and stand.
        CValuePosition* text = pad->FindValuePosition(ValuePinName, false);
        if (!text) continue;
        const int height = text->GetStyle() ? text->GetStyle()->GetHeight() : 0;
        for (const auto& [offset, flag] : {std::pair{nameOffset, nameFlag}, std::pair{valueOffset, valueFlag}}) {
            if (flag != 1) text->SetAlignment(kTextAlignment);
            // Offsets count from the pad's position and are not turned with the pad: for a pad at
            // (1000, 500), an offset of (300, 0) gives (1300, 500) before the shift.
            CPoint at = position + offset;
            AnchorShift(at, height, CAngle(), false);
            text->SetPosition(at);
            text->SetRotation(CAngle());
        }
    }
    NextLine();
}

void CImportVLM::DefinitionTracks(CSymbol* symbol) {
    NextToken();
    const int blocks = ReadInt();
    for (int b = 0; b < blocks; ++b) {
        NextLine();
        NextToken();
        const int segments = ReadInt();
        // An empty block has no segment lines, so the next line read is the next block.
        if (segments == 0) continue;
        CFreeCopper* copper = symbol->AddCopper();
        NextLine();
        const CPoint start = ReadPoint();
        const CPoint end = ReadPoint();
        int width = ReadLength();
        copper->SetStyle(m_VLMDesign.FindLineStyle(width));
        copper->SetLayer(ReadLayer());
        ArcSweep sweep = ReadArcSweep();
        copper->GetShape().Start(start);
        copper->GetShape().InsertSegmentAfterEnd(end, sweep.sweep, sweep.direction);
        for (int i = 1; i < segments; ++i) {
            NextLine();
            // Read to reach the columns behind it, then dropped: the shape runs on from its last
            // end.
            ReadPoint();
            const CPoint to = ReadPoint();
            const int segmentWidth = ReadLength();
            CLayer* layer = ReadLayer();
            sweep = ReadArcSweep();
            // An item has one line style, so widths of 10, 10 and 20 give two items, the first
            // with two segments and the second with one.
            if (segmentWidth != width) {
                // A change of width starts a new item where the last one ended.
                const CPoint from = copper->GetShape().GetEnd();
                width = segmentWidth;
                copper = symbol->AddCopper();
                copper->SetStyle(m_VLMDesign.FindLineStyle(width));
                copper->SetLayer(layer);
                copper->GetShape().Start(from);
            }
            copper->GetShape().InsertSegmentAfterEnd(to, sweep.sweep, sweep.direction);
        }
    }
}

// Tables are stored under numbers from 0, while part records count them from 1. The parts must
// follow the tables directly: Parts needs them, and reads its count from the rest of the "__parts"
// line.
void CImportVLM::PinNameIndex() {
    if (NextToken() != "__pinnameindex") {
        CAppError::ReportError(kMsgDamagedSection);
        m_Result = ConduixAborted;
        return;
    }
    const int tables = ReadInt();
    for (int t = 0; t < tables && m_Result == ConduixNone; ++t) {
        NextLine();
        NextToken();
        PinTable table;
        GrowTable(table, ReadInt());
        ReadPinNameTable(table);
        m_PinTables[t] = std::move(table);
    }
    NextLine();
    if (NextToken() != "__parts") {
        CAppError::ReportError(kMsgDamagedSection);
        m_Result = ConduixAborted;
        return;
    }
    Parts();
}

void CImportVLM::ReadPinNameTable(PinTable& table) {
    // Taken before the loop because GrowTable may raise table.count meanwhile. Three lines for the
    // indexes 1, 2 and 5 still mean three rounds; the count ends at 5, and slots 3 and 4 keep
    // their defaults.
    const int lines = table.count;
    for (int read = 0; read < lines; ++read) {
        NextLine();
        const PinNameEntry entry = m_Reader.ReadPinNameEntry(read);
        GrowTable(table, entry.index);
        table.terminals[static_cast<std::size_t>(entry.index)] = entry.terminal;
        table.names[static_cast<std::size_t>(entry.index)] = entry.name;
    }
}

void CImportVLM::GrowTable(PinTable& table, int index) {
    if (index <= table.count) return;
    // Every entry a table holds stands for a few bytes of the file; a table
    // that outgrows the file is a damaged or hostile count.
    const std::int64_t budget = m_File.GetLength() / 4 + 1024;
    // Only the growth is added, so going from 8 to 12 entries adds 4 to the total over the
    // section's tables. The test stands before the resizes so that a bad count is caught before
    // memory is taken for it.
    m_TableEntries += index - table.count;
    if (index > CVLMTokenReader::kMaxPinIndex || m_TableEntries > budget) Invalid();
    table.count = index;
    // One slot more than the count, since entries are reached by an index from 1; Parts leaves
    // slot 0 out.
    const auto size = static_cast<std::size_t>(index) + 1;
    table.terminals.resize(size);
    table.names.resize(size);
    table.pinGates.resize(size);
}

void CImportVLM::Parts() {
    const int parts = ReadInt();
    for (int p = 0; p < parts && m_Result == ConduixNone; ++p) {
        NextLine();
        NextToken();
        CString partName;
        CString package;
        SplitPartReference(RestOfLine(), partName, package);
        NextLine();
        std::string line = m_Reader.CurrentLine();
        // The symbol's name comes first and may hold blanks, so the numbers are taken from the
        // right: "NAND X 3 2 14" drops 14, gives gate 2 and table 3, and leaves "NAND X".
        TakeLastWord(line);
        const int gate = ParseFileInt(TakeLastWord(line));
        const int tableNumber = ParseFileInt(TakeLastWord(line));
        CString symbolName(line);
        symbolName.Trim();
        if (gate < 1) Invalid();

        if (!m_pDesign->FindSymbol(symbolName)) continue;
        CComponent* component = m_pDesign->FindComponent(partName, package);
        // Several records may name the same part and package; later ones find the component and
        // add their gates to it.
        if (!component) {
            component = m_pDesign->AddComponent(partName, "");
            component->SetPackage(package);
            if (m_pDesign->IsPcb()) component->SetPcbSymbol(symbolName);
        }
        const auto table = tableNumber >= 1 ? m_PinTables.find(tableNumber - 1) : m_PinTables.end();
        if (table != m_PinTables.end()) {
            const PinTable& pins = table->second;
            // Tables may be shared by parts; the pins given out are held to
            // what the file can hold all the same.
            m_GatePins += pins.count;
            if (m_GatePins > m_File.GetLength() + 1024) Invalid();
            std::vector<CString> names;
            std::vector<int> numbers;
            // A table declared with no entries was never resized, so begin() + 1 would run past
            // its end.
            if (pins.count > 0) {
                names.assign(pins.names.begin() + 1, pins.names.end());
                numbers.assign(pins.terminals.begin() + 1, pins.terminals.end());
            }
            component->AddGate(gate - 1, "", m_pDesign->IsPcb() ? "" : symbolName.GetString(), pins.count, names,
                               numbers);
        } else if (!m_pDesign->IsPcb()) {
            // Without a table, a schematic part still needs a gate to carry its symbol, here with
            // no pins. On a board the component itself got the symbol when it was made.
            component->AddGate(0, "", symbolName, 0);
        }
    }
    // The next index numbers its tables from 0 again, so the old ones go, and their running total
    // too.
    m_PinTables.clear();
    m_TableEntries = 0;
    NextLine();
}

}  // namespace vlmport
