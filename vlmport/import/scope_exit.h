#pragma once
// Runs a cleanup when the scope ends, however it ends: the importer hands
// back workspace slots, design flags and undo levels on every exit path,
// file exceptions included.
#include <utility>

namespace vlmport {

template <class Fn>
class ScopeExit {
public:
    explicit ScopeExit(Fn fn) : m_fn(std::move(fn)) {}
    ~ScopeExit() {
        if (m_active) m_fn();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    // The cleanup is no longer needed.
    void Release() { m_active = false; }

private:
    Fn m_fn;
    bool m_active = true;
};

}  // namespace vlmport
