/*
 * Splits a label at the list separator into items, each a prefix with an optional number range,
 * then hands out the names one at a time. SetText builds the list, First rewinds the items, and
 * Yield walks on from there, keeping its place in m_Walk, in the item's m_Current and in
 * m_Yielded. Call SetText, then First, then Next until it returns false. SetText frees the items
 * m_Walk points into, so a walk does not survive it.
 */
#include "import/name_range.h"

#include <climits>
#include <cstdlib>

namespace ultimate {
namespace {

long ReadNumber(CString text) {
    text.Trim();
    const long value = std::strtol(text, nullptr, 10);
    return value;
}

}  // namespace

CUltiNameRange::CUltiNameRange(char open, char close, const char* rangeSeparator, char listSeparator)
    : m_Open(open), m_Close(close), m_RangeSeparator(rangeSeparator), m_ListSeparator(listSeparator) {}

bool CUltiNameRange::SetText(const CString& text) {
    m_Items.clear();
    m_Text = text;
    int start = 0;
    const std::string& s = text.str();
    for (;;) {
        const std::size_t end = s.find(m_ListSeparator, static_cast<std::size_t>(start));
        CString part(std::string_view(s).substr(static_cast<std::size_t>(start),
                                                (end == std::string::npos ? s.size() : end) - static_cast<std::size_t>(start)));
        part.Trim();
        if (m_Items.size() >= kMaxItems) break;
        auto item = std::make_unique<CUltiNameRangeItem>(this);
        // Each search starts behind the mark before it, so the three marks count only in this
        // order. With '[', '..' and ']' as marks, D[0..7] gives open 1, separator 3 and close 6,
        // hence prefix D, first 0 and last 7.
        const int open = part.Find(m_Open);
        const int separator = open >= 0 ? part.Find(m_RangeSeparator, open + 1) : -1;
        const int close = separator >= 0 ? part.Find(m_Close, separator + m_RangeSeparator.GetLength()) : -1;
        if (open >= 0 && separator >= 0 && close >= 0) {
            item->m_Prefix = part.Left(open);
            item->m_First = ReadNumber(part.Mid(open + 1, separator - open - 1));
            const int lastStart = separator + m_RangeSeparator.GetLength();
            item->m_Last = ReadNumber(part.Mid(lastStart, close - lastStart));
            item->m_HasNumber = true;
            // A range longer than a label can name is cut to that length.
            if (item->m_Last > item->m_First && item->m_Last - item->m_First >= kMaxNamesPerItem)
                item->m_Last = item->m_First + kMaxNamesPerItem - 1;
        } else {
            // Without a full range the trailing digits become a range of one: A12 gives prefix A
            // and 12 for both first and last.
            int digits = part.GetLength();
            while (digits > 0 && part[digits - 1] >= '0' && part[digits - 1] <= '9') --digits;
            item->m_Prefix = part.Left(digits);
            if (digits < part.GetLength()) {
                const CString number = part.Mid(digits);
                // Trailing digits too long for a number keep the name as it is.
                if (number.GetLength() > 9) {
                    item->m_Prefix = part;
                } else {
                    // At most nine digits reach this point, which a 32-bit long still holds.
                    item->m_First = item->m_Last = ReadNumber(number);
                    item->m_HasNumber = true;
                }
            }
        }
        m_Items.push_back(std::move(item));
        if (end == std::string::npos) break;
        start = static_cast<int>(end) + 1;
    }
    return m_bValid;
}

bool CUltiNameRange::Yield(CString& name, POSITION& pos) {
    if (m_Yielded >= kMaxNamesPerLabel) m_Walk = m_Items.end();
    for (; m_Walk != m_Items.end(); ++m_Walk) {
        CUltiNameRangeItem& item = **m_Walk;
        // A name is returned without moving m_Walk, so the next call goes on in the same item
        // until m_Done is set.
        while (!item.m_Done) {
            if (!item.m_HasNumber) {
                item.m_Done = true;
                name = item.m_Prefix;
            } else {
                name = item.m_Prefix + FormatString("%ld", item.m_Current);
                if (item.m_Current >= item.m_Last)
                    item.m_Done = true;
                else
                    ++item.m_Current;
            }
            name.TrimRight();
            // An item left blank, as between two list separators, has no name and is passed over.
            if (name.IsEmpty()) continue;
            // The position is the item's own address, so it is the same for each name of one
            // range.
            pos = reinterpret_cast<POSITION>(&item);
            ++m_Yielded;
            return true;
        }
    }
    name.Empty();
    pos = nullptr;
    return false;
}

bool CUltiNameRange::First(CString& name, POSITION& pos) {
    for (auto& item : m_Items) {
        item->m_Current = item->m_First;
        // A range whose last number is below its first names nothing.
        item->m_Done = item->m_HasNumber && item->m_Last < item->m_First;
    }
    m_Walk = m_Items.begin();
    m_Yielded = 0;
    return Yield(name, pos);
}

bool CUltiNameRange::Next(CString& name, POSITION& pos) { return Yield(name, pos); }

}  // namespace ultimate
