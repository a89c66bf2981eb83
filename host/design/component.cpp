/*
 * Holds a library part's gates and the pin table of each gate. Calls on the component find the
 * gate by index and pass the work on; for an unknown gate, reads give an empty string or -1 and
 * pin writes are dropped. A gate's own pin setters lengthen its table when needed, while its reads
 * never do. Methods that change a gate or component call WillChange before they touch a value.
 */
#include "design/component.h"

#include <charconv>

#include "design/design.h"

IMPLEMENT_DESIGN_ITEM(CGate, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CComponent, CDesignItem)

std::vector<CString> CGatePin::SplitMultiplePins(const char* text) {
    std::vector<CString> pins;
    std::string_view rest = text ? text : "";
    while (!rest.empty()) {
        std::size_t cut = rest.find_first_of(", \t");
        std::string_view word = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        // Two separators in a row, as in "1, 2", leave an empty word between them.
        if (word.empty()) continue;
        // A range of numbers "3-5" names each of them; anything else stands as it is.
        std::size_t dash = word.find('-');
        int from = 0;
        int to = 0;
        // A dash in first place has no lower bound before it, so "-5" stays a plain word.
        if (dash != std::string_view::npos && dash > 0) {
            auto a = std::from_chars(word.data(), word.data() + dash, from);
            auto b = std::from_chars(word.data() + dash + 1, word.data() + word.size(), to);
            // Both sides must be whole numbers in rising order, so "A1-A3" and "5-3" are kept as
            // single words. The limit bounds the list: "1-10000" differs by 9999 and is expanded,
            // "0-10000" is not.
            if (a.ec == std::errc() && a.ptr == word.data() + dash && b.ec == std::errc() &&
                b.ptr == word.data() + word.size() && from <= to && to - from < 10000) {
                for (int n = from; n <= to; ++n) pins.emplace_back(std::to_string(n));
                continue;
            }
        }
        pins.emplace_back(word);
    }
    return pins;
}

CSymbol* CGate::GetSymbol() const { return GetDesign() ? GetDesign()->FindSymbol(m_SymbolName) : nullptr; }

void CGate::SetPinCount(int count) {
    WillChange();
    // Pins below the new count keep their values and added ones are blank. Resizing can move the
    // pins in memory, so a pointer from GetPin must not be kept across it.
    m_Pins.resize(static_cast<std::size_t>(std::max(count, 0)));
}

// The pin handed out may be changed by the caller.
CGatePin* CGate::GetPin(int pin) {
    WillChange();
    return pin >= 0 && pin < GetPinCount() ? &m_Pins[static_cast<std::size_t>(pin)] : nullptr;
}

const CGatePin* CGate::GetPin(int pin) const {
    return pin >= 0 && pin < GetPinCount() ? &m_Pins[static_cast<std::size_t>(pin)] : nullptr;
}

CString CGate::GetPinNum(int pin) const {
    const CGatePin* p = GetPin(pin);
    return p ? p->GetNumber() : CString();
}

CString CGate::GetPinName(int pin) const {
    const CGatePin* p = GetPin(pin);
    return p ? p->GetName() : CString();
}

void CGate::SetPinName(int pin, const char* name) {
    WillChange();
    // Naming pin 5 of a gate with 3 pins makes the table 6 long, with pins 3 and 4 blank. A
    // negative pin does not grow it, and GetPin then returns null, so nothing is stored.
    if (pin >= GetPinCount()) SetPinCount(pin + 1);
    if (CGatePin* p = GetPin(pin)) p->SetName(name);
}

void CGate::SetPinNumber(int pin, const char* number) {
    WillChange();
    if (pin >= GetPinCount()) SetPinCount(pin + 1);
    if (CGatePin* p = GetPin(pin)) p->SetNumber(number);
}

int CGate::FindPinName(const char* name) const {
    for (int i = 0; i < GetPinCount(); ++i)
        if (m_Pins[static_cast<std::size_t>(i)].GetName() == name) return i;
    return -1;
}

int CGate::FindPinNumber(const char* number) const {
    for (int i = 0; i < GetPinCount(); ++i)
        if (m_Pins[static_cast<std::size_t>(i)].GetNumber() == number) return i;
    return -1;
}

void CComponent::SetName(const char* name) {
    WillChange();
    m_Name = name;
    // The design is told once the new name is in place, so that it sees the current value.
    if (GetDesign()) GetDesign()->OnItemChanged(this);
}

void CComponent::SetPackage(const char* package) {
    WillChange();
    m_Package = package;
    if (GetDesign()) GetDesign()->OnItemChanged(this);
}

CSymbol* CComponent::FindPcbSymbol() const { return GetDesign() ? GetDesign()->FindSymbol(m_PcbSymbol) : nullptr; }

void CComponent::SetShowName(int kind, bool show) {
    WillChange();
    if (show)
        m_ShowNames |= static_cast<unsigned>(kind);
    else
        m_ShowNames &= ~static_cast<unsigned>(kind);
}

// For a kind of several bits, one of them being set is enough.
bool CComponent::GetShowName(int kind) const { return (m_ShowNames & static_cast<unsigned>(kind)) != 0; }

CGate* CComponent::AddGate(int index, const char* name, const char* symbolName, int pinCount,
                           const std::vector<CString>& names, const std::vector<CString>& numbers) {
    WillChange();
    CGate* gate = FindGate(index);
    // A gate that already has this index is refilled in place, so pointers to it stay good and it
    // is not adopted twice.
    if (!gate) {
        auto made = std::make_unique<CGate>();
        made->m_Index = index;
        gate = m_Gates.Add(std::move(made));
        if (GetDesign()) GetDesign()->Adopt(*gate, this);
    }
    gate->m_Name = name;
    gate->m_SymbolName = symbolName;
    // The old pins are dropped, not merged. A negative count gives no pins, and names or numbers
    // beyond the count are ignored.
    gate->m_Pins.assign(static_cast<std::size_t>(std::max(pinCount, 0)), CGatePin());
    for (std::size_t i = 0; i < gate->m_Pins.size(); ++i) {
        if (i < names.size()) gate->m_Pins[i].SetName(names[i]);
        if (i < numbers.size()) gate->m_Pins[i].SetNumber(numbers[i]);
    }
    return gate;
}

CGate* CComponent::AddGate(int index, const char* name, const char* symbolName, int pinCount,
                           const std::vector<CString>& names, const std::vector<int>& numbers) {
    WillChange();
    std::vector<CString> texts;
    // The numbers become text because a pin number is stored as a string, which also allows ones
    // like "A1".
    for (int n : numbers) texts.emplace_back(std::to_string(n));
    return AddGate(index, name, symbolName, pinCount, names, texts);
}

CGate* CComponent::FindGate(int index) const {
    POSITION pos;
    // The index is a value stored in the gate, not its place in the list, so indexes may have
    // gaps. If two gates share one, the first in the list is returned.
    for (CGate* gate = FirstGate(pos); gate; gate = NextGate(pos))
        if (gate->GetIndex() == index) return gate;
    return nullptr;
}

void CComponent::DeleteGate(CGate* gate) {
    WillChange();
    m_Gates.Delete(gate);
}

CString CComponent::GetPinNum(int gate, int pin) const {
    CGate* g = FindGate(gate);
    return g ? g->GetPinNum(pin) : CString();
}

CString CComponent::GetPinName(int gate, int pin) const {
    CGate* g = FindGate(gate);
    return g ? g->GetPinName(pin) : CString();
}

void CComponent::SetPin(int gate, int pin, const char* number, const char* name) {
    WillChange();
    SetPinNumber(gate, pin, number);
    SetPinName(gate, pin, name);
}

void CComponent::SetPinNumber(int gate, int pin, const char* number) {
    WillChange();
    if (CGate* g = FindGate(gate)) g->SetPinNumber(pin, number);
}

void CComponent::SetPinName(int gate, int pin, const char* name) {
    WillChange();
    if (CGate* g = FindGate(gate)) g->SetPinName(pin, name);
}

int CComponent::FindPinNum(int gate, const char* name) const {
    CGate* g = FindGate(gate);
    // The result is the pin's place in the table, counted from 0, not its number text; GetPinNum
    // turns it into that.
    return g ? g->FindPinName(name) : -1;
}

void CComponent::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    // Pins are plain values inside a gate, not design items, so the visit stops at the gates.
    m_Gates.ForEach([&](CGate& gate) { fn(gate); });
}
