#pragma once
// The part list and the component references of one translation.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "translation.h"

namespace kortconv {

// Gate numbers and counts from references such as "IC1b".
class GateRules {
public:
    explicit GateRules(std::vector<std::string> attributeReferences) : m_references(std::move(attributeReferences)) {}
    // {gate, gate count}; {1, 1} for a reference that is empty or does not
    // end in a letter.
    std::pair<int, int> GateOf(const std::string& reference);

private:
    // How many references begin with a prefix of this length and have a
    // letter right after it, by prefix; built once per length.
    std::map<std::size_t, std::unordered_map<std::string, int>> m_lettersAfterPrefix;
    std::vector<std::string> m_references;
};

class PartList {
public:
    // The part search of the translation: an equal part is dropped; a part
    // of the same name and package under another symbol sends the new one
    // on with its own symbol name as package. Meeting such a part again
    // under that package adds '_' to it, so the search ends on every input
    // and no two parts of one written name have different symbols.
    void AddPart(CPart part);
    const CPart* FindPart(const std::string& name, const std::string& package, const std::string& symbol) const;
    const std::vector<CPart>& Parts() const { return m_parts; }

private:
    // The reader splits "name-package" at its last '-': parts are told apart
    // by the written text.
    static std::string Key(const std::string& a, const std::string& b) { return a + '-' + b; }

    // The parts of one written "name-package". A part joins a bucket only
    // when no part of another symbol is in it, so all its parts have the
    // symbol of its first.
    struct Bucket {
        std::size_t first = 0;
        std::unordered_map<int, std::size_t> firstOfGate;
    };
    // The buckets whose keys differ only in their trailing '_': the search
    // walks such a chain one '_' at a time, so it is kept as the positions
    // (counts of '_') taken, in runs, and the positions of each symbol.
    struct Chain {
        std::map<std::size_t, std::size_t> runs;  // start -> end of each run of taken positions
        std::unordered_map<std::string, std::set<std::size_t>> positionsOf;
    };
    // The first position from `from` on that is free or holds the symbol:
    // where the walk of '_' steps stops.
    std::size_t StopOfWalk(const std::string& root, std::size_t from, const std::string& symbol) const;
    void Place(const std::string& key, CPart part);

    std::vector<CPart> m_parts;
    std::unordered_map<std::string, Bucket> m_buckets;
    // By key without its trailing '_'.
    std::unordered_map<std::string, Chain> m_chains;
    // The part each name, package and symbol asked for was given.
    std::unordered_map<std::string, std::size_t> m_placeOf;
};

class ReferenceNamer {
public:
    // Raises the counters past a reference of the forms "U%d" and "DUP%d".
    void Note(const std::string& reference);
    // The reference written for an "R=" value: the automatic name when it is
    // empty, and a "DUP" name when it was written before.
    std::string Next(const std::string& value);
    const std::vector<std::string>& Written() const { return m_written; }

private:
    std::string ResolveDuplicateRef(std::string reference);
    long long m_autoCounter = 1;
    long long m_dupCounter = 1;
    std::vector<std::string> m_written;
    std::unordered_set<std::string> m_writtenSet;
    // The first "DUP" number that may be free, per suffix.
    std::unordered_map<std::string, long long> m_nextDupOf;
};

}  // namespace kortconv
