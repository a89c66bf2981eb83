#pragma once
// The names of one GenCAD file. A reader keys signals, components, devices
// and shapes by name and takes an item only as printable ASCII, so every
// name is made printable, the design's names are kept distinct within their
// kind (ASCII case aside), and the names the writer makes up (unnamed nets, free pads,
// alternative shapes, padstacks, vias...) are kept distinct from every name
// of the file. The design's names are settled first, so that a name the
// writer makes never takes one the design already gave; among them those
// that need no change come first, so that they keep it.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "utility/distinct_names.h"

namespace sarnex {

enum class NameKind { Signal, Component, Device, Shape, LayerSet, FreePad };

// The text a reader takes as the name: CR, LF and tab become blanks, every
// other character outside ASCII 32-126 (a UTF-8 sequence counting as one)
// becomes "_", and a backslash that would stand before a quote (the name's
// own or the closing one) becomes "/", since a reader takes backslash and
// quote as an escaped quote.
std::string PrintableName(const char* text);

class NameBook {
public:
    // The design's name of an object; an empty or blank name is made up
    // from `unnamed` (a "%d" format numbered per kind) instead.
    void Design(NameKind kind, const void* object, const char* name, const char* unnamed);
    // A name the writer makes for an object.
    void Made(NameKind kind, const void* object, const std::string& base);
    // Gives every queued object its name: the design's names that need no
    // change, the other design names (each free within its kind, else with
    // a number), then the made ones.
    void Settle();

    // The settled name of an object; empty when it has none.
    std::string Of(NameKind kind, const void* object) const;
    // A further made name, free of every name given so far, kept from now on.
    std::string Fresh(const std::string& base);

private:
    struct Queued {
        NameKind kind;
        const void* object;
        std::string base;
        bool changed = false;  // a design name made printable
    };
    void Give(const Queued& entry, bool made);
    CDistinctNames& KindNames(NameKind kind);

    std::vector<Queued> m_designNames;
    std::vector<Queued> m_madeNames;
    std::map<NameKind, int> m_unnamedCount;
    std::map<std::pair<NameKind, const void*>, std::string> m_names;
    // A reader may key names without regard to ASCII case, as the design
    // does: names equal but for case clash, and a clash gets "_1", "_2", ...
    std::map<NameKind, CDistinctNames> m_kindNames;
    CDistinctNames m_allNames{true, std::string::npos, 1};
};

}  // namespace sarnex
