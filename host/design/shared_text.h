#pragma once
// SharedText: an unchangeable text held once for every holder of the same
// text. Placed parts repeat a handful of texts hundreds of thousands of
// times (pin numbers "1" and "2", a package, a value), so each holder keeps
// a pointer where it would keep a string of its own. Host-internal.
#include <cstddef>
#include <string_view>

#include "afx/string.h"

namespace host {

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string_view text) { Set(text); }
    SharedText(const SharedText& other);
    SharedText& operator=(const SharedText& other);
    SharedText(SharedText&& other) noexcept : m_pEntry(other.m_pEntry) { other.m_pEntry = nullptr; }
    SharedText& operator=(SharedText&& other) noexcept;
    ~SharedText() { Release(); }

    // The text; the reference stays valid until this holder changes or ends.
    const CString& Get() const;
    void Set(std::string_view text);

    // Distinct texts held in the process (for tests).
    static std::size_t CountDistinct();

    struct Entry;

private:
    void Release() noexcept;
    Entry* m_pEntry = nullptr;  // null: the empty text
};

}  // namespace host
