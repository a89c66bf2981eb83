#pragma once
// Names kept apart as a reader tells them apart, in standard C++ alone so
// that the translators, which run without libhost, share it with the
// plug-ins. A name that is free is taken as it is; one that is not gets a
// number ("_2", "_3", ... by default) from a counter kept per stem, so that
// making n names distinct costs constant time per name however many clash.
#include <cstddef>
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

    bool IsTaken(std::string_view name) const { return m_taken.count(Key(name)) != 0; }

    // Takes the name as it is; false when it is taken already or too long.
    bool Keep(std::string_view name) {
        if (name.size() > m_maxLength) return false;
        return m_taken.insert(Key(name)).second;
    }

    // The wanted name, cut to the longest a name may be, when it is free;
    // else its stem and the next free number of that stem, the stem cut so
    // that the number fits. Throws std::length_error when no number fits.
    std::string Give(std::string_view wanted) {
        std::string whole(wanted.substr(0, m_maxLength));
        if (Keep(whole)) return whole;
        for (unsigned long long number = m_firstNumber;;) {
            const std::string suffix = "_" + std::to_string(number);
            if (suffix.size() >= m_maxLength) throw std::length_error("no distinct name fits in " + std::to_string(m_maxLength));
            const std::string stem(wanted.substr(0, m_maxLength - suffix.size()));
            // Every number of this stem below `next` is taken: a number
            // found taken is never tried again.
            unsigned long long& next = m_nextNumber.try_emplace(Key(stem), m_firstNumber).first->second;
            if (next > number) {
                number = next;
                continue;
            }
            next = number + 1;
            std::string candidate = stem + suffix;
            if (Keep(candidate)) return candidate;
            ++number;
        }
    }

private:
    std::string Key(std::string_view name) const {
        std::string key(name);
        if (m_ignoreCase)
            for (char& ch : key)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return key;
    }

    bool m_ignoreCase;
    std::size_t m_maxLength;
    unsigned long long m_firstNumber;
    std::unordered_set<std::string> m_taken;
    std::unordered_map<std::string, unsigned long long> m_nextNumber;
};
