#pragma once
// CUltiNameRange: expands a bus label such as "D[0..7],CLK" into its names.
#include <list>
#include <memory>

#include "afx/basics.h"
#include "afx/object.h"
#include "afx/string.h"

namespace ultimate {

class CUltiNameRange;

class CUltiNameRangeItem : public CObject {
public:
    explicit CUltiNameRangeItem(CUltiNameRange* owner) : m_pOwner(owner) {}
    CUltiNameRange* m_pOwner;
    int m_DigitWidth = 1;
    long m_First = -1;
    long m_Current = -1;
    CString m_Prefix;
    long m_Last = -1;
    bool m_HasNumber = false;
    bool m_Done = false;
};

class CUltiNameRange : public CObject {
public:
    // Most names one item, and one whole label, may expand to: a label
    // naming more is cut there.
    static constexpr long kMaxNamesPerItem = 4096;
    static constexpr long kMaxNamesPerLabel = kMaxNamesPerItem;
    static constexpr std::size_t kMaxItems = 4096;

    CUltiNameRange(char open, char close, const char* rangeSeparator, char listSeparator);
    ~CUltiNameRange() override = default;

    bool SetText(const CString& text);
    // Walk of the expanded names; an empty name ends it.
    bool First(CString& name, POSITION& pos);
    bool Next(CString& name, POSITION& pos);

private:
    bool Yield(CString& name, POSITION& pos);

    std::list<std::unique_ptr<CUltiNameRangeItem>> m_Items;
    CString m_Text;
    bool m_bValid = true;
    char m_Open;
    char m_Close;
    CString m_RangeSeparator;
    char m_ListSeparator;
    std::list<std::unique_ptr<CUltiNameRangeItem>>::iterator m_Walk;
    long m_Yielded = 0;
};

}  // namespace ultimate
