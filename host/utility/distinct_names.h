#pragma once
// Names kept apart as a reader tells them apart, in standard C++ alone so
// that the translators, which run without libhost, share it with the
// plug-ins. A name that is free is taken as it is; one that is not gets a
// number ("_2", "_3", ... by default) from a counter kept per stem, so that
// making n names distinct costs constant time per name however many clash.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class CDistinctNames {
public:
    // ignoreCase: names equal but for ASCII case are one name to the reader.
    // maxLength: the longest name the reader takes whole, in bytes.
    // firstNumber: the number the first clash of a stem gets.
    explicit CDistinctNames(bool ignoreCase, std::size_t maxLength = std::string::npos, unsigned long long firstNumber = 2)
        : m_ignoreCase(ignoreCase), m_maxLength(maxLength), m_firstNumber(firstNumber) {}

    bool IsTaken(std::string_view name) const { return m_taken.find(Key(name)) != m_taken.end(); }

    // Takes the name as it is; false when it is taken already or too long.
    bool Keep(std::string_view name) {
        if (name.size() > m_maxLength) return false;
        const std::string_view key = Key(name);
        if (m_taken.find(key) != m_taken.end()) return false;
        m_taken.emplace(key);
        return true;
    }

    // The wanted name, cut to the longest a name may be, when it is free;
    // else its stem and the next free number of that stem, the stem cut so
    // that the number fits. Throws std::length_error when no number fits.
    std::string Give(std::string_view wanted) {
        const std::string_view whole = wanted.substr(0, m_maxLength);
        if (Keep(whole)) return std::string(whole);
        for (unsigned long long number = m_firstNumber;;) {
            const std::string suffix = "_" + std::to_string(number);
            if (suffix.size() >= m_maxLength) throw std::length_error("no distinct name fits in " + std::to_string(m_maxLength));
            const std::string_view stem = wanted.substr(0, m_maxLength - suffix.size());
            // Every number of this stem below `next` is taken: a number
            // found taken is never tried again.
            const std::string_view stemKey = Key(stem);
            auto counter = m_nextNumber.find(stemKey);
            if (counter == m_nextNumber.end()) counter = m_nextNumber.emplace(stemKey, m_firstNumber).first;
            if (counter->second > number) {
                number = counter->second;
                continue;
            }
            counter->second = number + 1;
            std::string candidate(stem);
            candidate += suffix;
            if (Keep(candidate)) return candidate;
            ++number;
        }
    }

private:
    // Lookups by a view of the probe, without a string made for each.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    // The name as the reader compares it, in a buffer reused by every call.
    std::string_view Key(std::string_view name) const {
        m_probe.assign(name);
        if (m_ignoreCase)
            for (char& ch : m_probe)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return m_probe;
    }

    bool m_ignoreCase;
    std::size_t m_maxLength;
    unsigned long long m_firstNumber;
    std::unordered_set<std::string, Hash, std::equal_to<>> m_taken;
    std::unordered_map<std::string, unsigned long long, Hash, std::equal_to<>> m_nextNumber;
    mutable std::string m_probe;
};
