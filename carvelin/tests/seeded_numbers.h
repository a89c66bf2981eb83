#pragma once
// Numbers for the tests' generated fixtures and digests of their outcomes:
// the same on every platform, unlike the standard distributions.
#include <cstdint>
#include <string_view>

namespace carvelin::testing {

class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : m_State(seed) {}
    int Below(int n) {
        m_State = m_State * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((m_State >> 33) % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t m_State;
};

// FNV-1a, fed byte by byte or a value at a time.
class Digest {
public:
    void Add(std::string_view bytes) {
        for (unsigned char c : bytes) Mix(c);
    }
    void Add(std::int64_t value) { Mix(static_cast<std::uint64_t>(value)); }
    std::uint64_t Value() const { return m_Hash; }

private:
    void Mix(std::uint64_t v) { m_Hash = (m_Hash ^ v) * 1099511628211ULL; }
    std::uint64_t m_Hash = 14695981039346656037ULL;
};

}  // namespace carvelin::testing
