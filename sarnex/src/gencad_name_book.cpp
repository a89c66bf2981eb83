/*
 * Makes names printable and hands out distinct ones. Design and Made only queue their entries;
 * Settle passes both queues through Give, which records each name for Of to look up. Give consults
 * two books, one per kind and one for the whole file, and keeps them in step. Fresh draws on the
 * whole-file book at once, so it belongs after Settle, when that book knows the design's names.
 */
#include "gencad_name_book.h"

#include <cstdio>

namespace sarnex {

namespace {

constexpr char kStandIn = '_';

// The length of the UTF-8 sequence a lead byte opens (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // Bytes F5 to FF open no sequence and also reach this test, hence the upper bound.
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsBlankOnly(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string PrintableName(const char* text) {
    std::string out;
    const std::string in = text ? text : "";
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c == '\r' || c == '\n' || c == '\t') {
            out += ' ';
            ++i;
        } else if (c >= 32 && c <= 126) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // One stand-in per character, however many bytes it takes.
            std::size_t length = SequenceLength(c);
            std::size_t taken = 1;
            // Stops early at a cut-off sequence: E2 82 41 gives "_A", not a swallowed "A".
            while (taken < length && i + taken < in.size() && IsContinuation(static_cast<unsigned char>(in[i + taken])))
                ++taken;
            out += kStandIn;
            i += taken;
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\\' && (i + 1 == out.size() || out[i + 1] == '"')) out[i] = '/';
    return out;
}

void NameBook::Design(NameKind kind, const void* object, const char* name, const char* unnamed) {
    std::string printable = PrintableName(name);
    if (!IsBlankOnly(printable)) {
        // Compared before the move empties the text.
        const bool changed = printable != (name ? name : "");
        m_designNames.push_back({kind, object, std::move(printable), changed});
        return;
    }
    char made[64];
    std::snprintf(made, sizeof made, unnamed, ++m_unnamedCount[kind]);
    m_madeNames.push_back({kind, object, made});
}

void NameBook::Made(NameKind kind, const void* object, const std::string& base) {
    m_madeNames.push_back({kind, object, PrintableName(base.c_str())});
}

void NameBook::Settle() {
    // With "A B" and "A", tab, "B" queued in either order, the first keeps "A B" and the other
    // gets the number.
    for (const bool changed : {false, true})
        for (const Queued& entry : m_designNames)
            if (entry.changed == changed) Give(entry, false);
    for (const Queued& entry : m_madeNames) Give(entry, true);
    m_designNames.clear();
    m_madeNames.clear();
}

void NameBook::Give(const Queued& entry, bool made) {
    // The first entry for an object wins; later ones are dropped.
    if (m_names.count({entry.kind, entry.object})) return;
    // A design name needs only be free within its kind; a made one everywhere.
    CDistinctNames& kindNames = KindNames(entry.kind);
    // Whichever book did not choose the name is told of it, so a signal and a component may share
    // "X1" while a made "X1" gets a number.
    std::string name = made ? m_allNames.Give(entry.base) : kindNames.Give(entry.base);
    (made ? kindNames : m_allNames).Keep(name);
    m_names[{entry.kind, entry.object}] = std::move(name);
}

CDistinctNames& NameBook::KindNames(NameKind kind) {
    // Same arguments as m_allNames, so both books judge clashes alike.
    return m_kindNames.try_emplace(kind, true, std::string::npos, 1).first->second;
}

std::string NameBook::Of(NameKind kind, const void* object) const {
    auto found = m_names.find({kind, object});
    return found == m_names.end() ? std::string() : found->second;
}

// Not stored under any object, so Of cannot find it; the caller keeps the text.
std::string NameBook::Fresh(const std::string& base) {
    return m_allNames.Give(PrintableName(base.c_str()));
}

}  // namespace sarnex
