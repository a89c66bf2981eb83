#include "part_list.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kortconv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The number after prefix, read as a leading decimal number with an
// optional sign, as the scanning formats do.
std::optional<long long> NumberAfter(const std::string& text, const char* prefix) {
    const std::string_view p(prefix);
    if (text.compare(0, p.size(), p) != 0) return std::nullopt;
    const char* start = text.c_str() + p.size();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || value > INT_MAX || value < INT_MIN) return std::nullopt;
    return value;
}

}  // namespace

std::pair<int, int> GateRules::GateOf(const std::string& reference) {
    if (reference.empty() || !IsLetter(reference.back())) return {1, 1};
    // Both cases count from the alphabet's start, so that the gate always
    // names a letter ('a' and 'A' are gate 1).
    const char last = reference.back();
    const int gate = last >= 'a' ? last - 'a' + 1 : last - 'A' + 1;
    const std::size_t length = reference.size() - 1;
    auto [table, fresh] = m_lettersAfterPrefix.try_emplace(length);
    if (fresh)
        for (const std::string& other : m_references)
            if (other.size() > length && IsLetter(other[length])) ++table->second[other.substr(0, length)];
    const auto found = table->second.find(reference.substr(0, length));
    return {gate, found == table->second.end() ? 0 : found->second};
}

namespace {

std::pair<std::string, std::size_t> SplitTrailingUnderscores(const std::string& key) {
    const std::size_t end = key.find_last_not_of('_') + 1;
    return {key.substr(0, end), key.size() - end};
}

void TakePosition(std::map<std::size_t, std::size_t>& runs, std::size_t position) {
    std::size_t end = position + 1;
    if (const auto after = runs.find(end); after != runs.end()) {
        end = after->second;
        runs.erase(after);
    }
    const auto next = runs.lower_bound(position);
    if (next != runs.begin()) {
        if (const auto before = std::prev(next); before->second == position) {
            before->second = end;
            return;
        }
    }
    runs.emplace(position, end);
}

}  // namespace

std::size_t PartList::StopOfWalk(const std::string& root, std::size_t from, const std::string& symbol) const {
    const auto chain = m_chains.find(root);
    if (chain == m_chains.end()) return from;
    std::size_t stop = from;
    // The end of the run that holds `from` is free: runs are kept merged.
    if (auto run = chain->second.runs.upper_bound(from); run != chain->second.runs.begin() && std::prev(run)->second > from)
        stop = std::prev(run)->second;
    if (const auto own = chain->second.positionsOf.find(symbol); own != chain->second.positionsOf.end())
        if (const auto at = own->second.lower_bound(from); at != own->second.end()) stop = std::min(stop, *at);
    return stop;
}

void PartList::AddPart(CPart part) {
    const std::string asked = Key(part.name, part.package) + '\0' + part.symbol;
    // A part name names one component and so one symbol: a part of the same
    // name and package under another symbol sends this one on with its
    // symbol's name as package, and '_' is added (when that name was the
    // package already, at once) until the part stands alone.
    std::string key = Key(part.name, part.package);
    auto bucket = m_buckets.find(key);
    if (bucket != m_buckets.end() && m_parts[bucket->second.first].symbol != part.symbol) {
        std::string package = part.symbol == part.package ? part.package + '_' : part.symbol;
        const auto [root, from] = SplitTrailingUnderscores(Key(part.name, package));
        const std::size_t stop = StopOfWalk(root, from, part.symbol);
        part.package = package.append(stop - from, '_');
        key = root + std::string(stop, '_');
        bucket = m_buckets.find(key);
    }
    if (bucket != m_buckets.end()) {
        const auto same = bucket->second.firstOfGate.find(part.gate);
        if (same != bucket->second.firstOfGate.end()) {
            m_placeOf.try_emplace(asked, same->second);
            return;
        }
    }
    m_placeOf.try_emplace(asked, m_parts.size());
    Place(key, std::move(part));
}

void PartList::Place(const std::string& key, CPart part) {
    const std::size_t index = m_parts.size();
    const auto [bucket, fresh] = m_buckets.try_emplace(key, Bucket{index, {}});
    bucket->second.firstOfGate.try_emplace(part.gate, index);
    if (fresh) {
        const auto [root, position] = SplitTrailingUnderscores(key);
        Chain& chain = m_chains[root];
        TakePosition(chain.runs, position);
        chain.positionsOf[part.symbol].insert(position);
    }
    m_parts.push_back(std::move(part));
}

const CPart* PartList::FindPart(const std::string& name, const std::string& package, const std::string& symbol) const {
    // The part that the same name, package and symbol were given.
    const auto placed = m_placeOf.find(Key(name, package) + '\0' + symbol);
    if (placed != m_placeOf.end()) return &m_parts[placed->second];
    for (const std::string* tried : {&package, &symbol}) {
        const auto bucket = m_buckets.find(Key(name, *tried));
        if (bucket != m_buckets.end() && m_parts[bucket->second.first].symbol == symbol) return &m_parts[bucket->second.first];
    }
    return nullptr;
}

void ReferenceNamer::Note(const std::string& reference) {
    if (const auto n = NumberAfter(reference, "U")) {
        if (*n >= m_autoCounter) m_autoCounter = *n + 1;
    } else if (const auto d = NumberAfter(reference, "DUP")) {
        if (*d >= m_dupCounter) m_dupCounter = *d + 1;
    }
}

std::string ReferenceNamer::Next(const std::string& value) {
    std::string reference = value.empty() ? "U" + std::to_string(m_autoCounter++) : value.substr(0, kMaxReference);
    reference = ResolveDuplicateRef(std::move(reference));
    m_written.push_back(reference);
    m_writtenSet.insert(reference);
    return reference;
}

std::string ReferenceNamer::ResolveDuplicateRef(std::string reference) {
    if (!m_writtenSet.count(reference)) return reference;
    if (IsDigit(reference.back())) return "DUP" + std::to_string(m_dupCounter++);
    // The letters after the last digit stay as a suffix; a reference
    // without any digit keeps itself whole as the suffix.
    const std::size_t lastDigit = reference.find_last_of("0123456789");
    const std::string suffix = lastDigit == std::string::npos ? reference : reference.substr(lastDigit + 1);
    // Every number below the one a suffix took last is in use and stays so:
    // the search goes on from there, not from the counter each time.
    long long& next = m_nextDupOf[suffix];
    for (long long n = std::max(next, m_dupCounter);; ++n) {
        std::string candidate = "DUP" + std::to_string(n) + suffix;
        if (m_writtenSet.count(candidate)) continue;
        next = n + 1;
        return candidate;
    }
}

}  // namespace kortconv
