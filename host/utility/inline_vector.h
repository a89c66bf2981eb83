#pragma once
// A vector whose first N elements live inside the owner, so the common
// small case (a node's one or two connections, a track's one segment) needs
// no heap block. Past N it moves to the heap and grows as std::vector does.
// It keeps std::vector's interface where the design's callers use it:
// iterators are plain pointers, order is insertion order, and copies are
// element by element. Only for trivially copyable elements, which lets
// growth and copies move bytes.
//
// The vector keeps one word besides its room: the count and an on-heap bit.
// A heap block keeps its capacity in a header before the elements, so the
// vector leaves tail padding that an owner may fill with a small field of its
// own (declare the vector [[no_unique_address]] and the field after it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace host {

template <class T, std::uint32_t N>
class InlineVector {
    static_assert(N > 0, "at least one element inline");
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "elements are moved as bytes");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    InlineVector() = default;
    InlineVector(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    InlineVector(const InlineVector& other) { assign(other.begin(), other.end()); }
    InlineVector(InlineVector&& other) noexcept { Take(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~InlineVector() { Free(); }

    // Replaces the contents with a copy of [first, last) (which must not lie
    // inside this vector).
    void assign(const T* first, const T* last) {
        const auto count = static_cast<std::size_t>(last - first);
        m_Size = 0;
        reserve(count);
        std::uninitialized_copy(first, last, data());
        m_Size = static_cast<std::uint32_t>(count);
    }

    T* data() { return OnHeap() ? m_pHeap : InlineData(); }
    const T* data() const { return OnHeap() ? m_pHeap : InlineData(); }
    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    std::size_t capacity() const { return OnHeap() ? HeapCapacity() : N; }
    // True once the elements have moved to the heap.
    bool OnHeap() const { return m_bHeap != 0; }

    T* begin() { return data(); }
    T* end() { return data() + m_Size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_Size; }
    const T* cbegin() const { return begin(); }
    const T* cend() const { return end(); }

    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& at(std::size_t i) {
        Check(i);
        return data()[i];
    }
    const T& at(std::size_t i) const {
        Check(i);
        return data()[i];
    }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_Size - 1]; }
    const T& back() const { return data()[m_Size - 1]; }

    void reserve(std::size_t count) {
        if (count > capacity()) Grow(count);
    }
    void clear() { m_Size = 0; }

    void push_back(const T& value) {
        const T copy = value;  // value may be one of ours, and growing moves it
        if (m_Size == capacity()) Grow(NextCapacity(m_Size + 1));
        ::new (static_cast<void*>(data() + m_Size)) T(copy);
        ++m_Size;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        push_back(T(std::forward<Args>(args)...));
        return back();
    }
    void pop_back() { --m_Size; }

    T* insert(const T* where, const T& value) {
        const T copy = value;
        const auto at = static_cast<std::size_t>(where - data());
        if (m_Size == capacity()) Grow(NextCapacity(m_Size + 1));
        T* base = data();
        std::memmove(static_cast<void*>(base + at + 1), base + at, (m_Size - at) * sizeof(T));
        ::new (static_cast<void*>(base + at)) T(copy);
        ++m_Size;
        return base + at;
    }
    T* erase(const T* where) { return erase(where, where + 1); }
    T* erase(const T* first, const T* last) {
        T* base = data();
        const auto from = static_cast<std::size_t>(first - base);
        const auto to = static_cast<std::size_t>(last - base);
        std::memmove(static_cast<void*>(base + from), base + to, (m_Size - to) * sizeof(T));
        m_Size -= static_cast<std::uint32_t>(to - from);
        return base + from;
    }
    // New elements are value-initialised, as std::vector makes them.
    void resize(std::size_t count) {
        reserve(count);
        for (std::size_t i = m_Size; i < count; ++i) ::new (static_cast<void*>(data() + i)) T();
        m_Size = static_cast<std::uint32_t>(count);
    }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    T* InlineData() { return reinterpret_cast<T*>(m_Inline); }
    const T* InlineData() const { return reinterpret_cast<const T*>(m_Inline); }
    void Check(std::size_t i) const {
        if (i >= m_Size) throw std::out_of_range("InlineVector::at");
    }
    // The header before a heap block's elements: its capacity, padded to the
    // elements' alignment. For elements of 16 or 32 bytes the header fits in
    // what malloc rounds up anyway.
    static constexpr std::size_t kHeader = std::max(sizeof(std::size_t), alignof(T));
    static_assert(alignof(T) <= alignof(std::max_align_t), "malloc's alignment holds the elements");
    static constexpr std::size_t kMaxSize = (std::size_t{1} << 31) - 1;
    std::size_t HeapCapacity() const {
        return *reinterpret_cast<const std::size_t*>(reinterpret_cast<const unsigned char*>(m_pHeap) - kHeader);
    }
    std::size_t NextCapacity(std::size_t needed) const { return std::max<std::size_t>(needed, 2 * capacity()); }
    void Grow(std::size_t capacity) {
        if (capacity > kMaxSize) throw std::length_error("InlineVector");
        auto* block = static_cast<unsigned char*>(std::malloc(kHeader + capacity * sizeof(T)));
        if (!block) throw std::bad_alloc();
        *reinterpret_cast<std::size_t*>(block) = capacity;
        auto* heap = reinterpret_cast<T*>(block + kHeader);
        if (m_Size) std::memcpy(static_cast<void*>(heap), data(), m_Size * sizeof(T));
        Free();
        m_pHeap = heap;
        m_bHeap = 1;
    }
    void Free() {
        if (OnHeap()) std::free(reinterpret_cast<unsigned char*>(m_pHeap) - kHeader);
        m_bHeap = 0;
    }
    // Takes other's elements (its heap block when it has one); other is left empty.
    void Take(InlineVector& other) {
        if (other.OnHeap()) {
            m_pHeap = other.m_pHeap;
            m_bHeap = 1;
        } else if (other.m_Size) {
            std::memcpy(static_cast<void*>(InlineData()), other.InlineData(), other.m_Size * sizeof(T));
        }
        m_Size = other.m_Size;
        other.m_bHeap = 0;
        other.m_Size = 0;
    }

    union {
        alignas(T) unsigned char m_Inline[N * sizeof(T)];
        T* m_pHeap;
    };
    std::uint32_t m_Size : 31 = 0;
    std::uint32_t m_bHeap : 1 = 0;
};

}  // namespace host
