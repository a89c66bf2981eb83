#pragma once
// SharedTextPair: two texts that go together, held once for every holder of
// the same two. A placed pad has a pin number and a pin name, and the parts
// of a board repeat the same few pairs hundreds of thousands of times, so
// each pad keeps one pointer for both where it would keep two. The texts
// themselves are shared texts (design/shared_text.h). Host-internal.
#include <cstddef>
#include <string_view>

#include "afx/string.h"

namespace host {

class SharedTextPair {
public:
    SharedTextPair() = default;
    SharedTextPair(std::string_view first, std::string_view second) { Set(first, second); }
    SharedTextPair(const SharedTextPair& other);
    SharedTextPair& operator=(const SharedTextPair& other);
    SharedTextPair(SharedTextPair&& other) noexcept : m_pEntry(other.m_pEntry) { other.m_pEntry = nullptr; }
    SharedTextPair& operator=(SharedTextPair&& other) noexcept;
    ~SharedTextPair() { Release(); }

    // The texts; a reference stays valid until this holder changes or ends.
    const CString& First() const;
    const CString& Second() const;
    void Set(std::string_view first, std::string_view second);
    void SetFirst(std::string_view first) { Set(first, Second().view()); }
    void SetSecond(std::string_view second) { Set(First().view(), second); }

    // Distinct pairs held in the process (for tests).
    static std::size_t CountDistinct();

    struct Entry;

private:
    void Release() noexcept;
    Entry* m_pEntry = nullptr;  // null: two empty texts
};

}  // namespace host
