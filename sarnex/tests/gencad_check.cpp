/*
 * Parses GenCAD text and gathers messages on its structural problems in a list. Constructing a
 * Checker splits the text into items grouped by section. Run then compares the section order,
 * collects the defined names into sets and looks up references in those sets. Definitions have to
 * be in place before the lookups, and the check of signal nodes also needs the pin and shape
 * tables that earlier steps fill. CheckGencad runs a fresh Checker for one text.
 */
#include "gencad_check.h"

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace gencadtest {

namespace {

// CheckOrder compares this list as a whole, so it fixes both which sections must appear and their
// order; a section without content still needs its opening line.
const char* const kSections[] = {"HEADER",  "BOARD",   "PADS",   "PADSTACKS", "ARTWORKS",
                                 "SHAPES",  "DEVICES", "COMPONENTS", "SIGNALS", "TRACKS",
                                 "LAYERS",  "ROUTES",  "MECH",   "TESTPINS",  "POWERPINS"};

// Folds only A to Z, whatever the locale: "GND" and "Gnd" both give "gnd".
std::string FoldedCase(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// Read stores only lines with at least one item, so the checks can use items[0] without a size
// test. The keyword counts as item 0.
struct Line {
    int number;
    std::vector<std::string> items;
};

class Checker {
public:
    explicit Checker(const std::string& text) { Read(text); }

    // Call once per object: a second call would find the pins still in m_shapePins and report them
    // as repeated.
    std::vector<std::string> Run() {
        CheckOrder();
        // Problems of reading or order end the run, since a missing section would make the
        // references into it fail one by one below.
        if (!m_problems.empty()) return m_problems;
        Define("PADS", "PAD", m_pads);
        Define("PADSTACKS", "PADSTACK", m_padStacks);
        Define("SHAPES", "SHAPE", m_shapes);
        Define("DEVICES", "DEVICE", m_devices);
        Define("COMPONENTS", "COMPONENT", m_components);
        Define("SIGNALS", "SIGNAL", m_signals);
        Define("TRACKS", "TRACK", m_tracks);
        Define("LAYERS", "LAYERSET", m_layerSets);
        CheckPadStacks();
        // CheckShapes fills m_shapePins and CheckComponents fills m_componentShape; CheckSignals
        // reads both and must follow them.
        CheckShapes();
        CheckComponents();
        CheckSignals();
        CheckRoutes();
        CheckTestPins();
        return m_problems;
    }

private:
    // Text lines count from 1; CheckOrder passes 0 for a problem of the whole file.
    void Problem(int line, const std::string& what) {
        m_problems.push_back("line " + std::to_string(line) + ": " + what);
    }

    void Read(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        std::string section;
        while (std::getline(in, raw)) {
            ++number;
            // getline removes only the line feed, so the carriage return of a CRLF file would
            // otherwise be reported as character 13.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            // GenCAD 1.4 text is printable ASCII.
            for (char c : raw)
                if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
                    Problem(number, "a character outside ASCII 32-126");
                    break;
                }
            Line line{number, {}};
            if (!SplitItems(raw, line.items)) Problem(number, "a quote is left open");
            if (line.items.empty()) continue;
            const std::string& first = line.items[0];
            // Closing lines must be tested before opening ones, or "$ENDPADS" would open a section
            // named ENDPADS. On a mismatch the section is still cleared, so reading goes on.
            if (first.size() > 4 && first.rfind("$END", 0) == 0) {
                if (first.substr(4) != section) Problem(number, first + " closes no open section");
                section.clear();
                continue;
            }
            // Only a lone item opens a section; followed by more items, a first item with a dollar
            // sign is ordinary content.
            if (first[0] == '$' && line.items.size() == 1) {
                if (!section.empty()) Problem(number, first + " opens inside $" + section);
                section = first.substr(1);
                m_order.push_back(section);
                m_lines[section];
                continue;
            }
            if (section.empty()) {
                Problem(number, "text outside any section");
                continue;
            }
            m_lines[section].push_back(line);
        }
        if (!section.empty()) Problem(number, "$" + section + " is never closed");
    }

    void CheckOrder() {
        const std::vector<std::string> expected(std::begin(kSections), std::end(kSections));
        // One comparison catches missing, repeated, swapped and unknown sections alike.
        if (m_order != expected) {
            std::string got;
            for (const std::string& s : m_order) got += " " + s;
            Problem(0, "sections out of order or repeated:" + got);
        }
    }

    // The set keeps the exact spelling, so references must match case, while duplicates are judged
    // on the folded form: after SIGNAL GND, SIGNAL Gnd is reported but still enters the set.
    void Define(const std::string& section, const std::string& keyword, std::set<std::string>& names) {
        std::set<std::string> folded;
        for (const Line& line : m_lines[section]) {
            if (line.items[0] != keyword) continue;
            if (line.items.size() < 2) {
                Problem(line.number, keyword + " without a name");
                continue;
            }
            // npos results both for a name of length zero and for one made of blanks alone.
            if (line.items[1].find_first_not_of(' ') == std::string::npos)
                Problem(line.number, keyword + " with an empty name");
            names.insert(line.items[1]);
            // A reader may fold ASCII case: names equal but for case are one.
            if (!folded.insert(FoldedCase(line.items[1])).second)
                Problem(line.number, keyword + " " + line.items[1] + " defined twice (ASCII case aside)");
        }
    }

    bool KnownLayer(const std::string& name) const {
        // regex_match must cover the whole name, so INNER2 passes but INNER and TOP2 do not,
        // unless a LAYERSET defines them.
        static const std::regex fixed(
            "TOP|BOTTOM|ALL|INNER[0-9]+|GROUND[0-9]+|(SILKSCREEN|SOLDERPASTE|SOLDERMASK)_(TOP|BOTTOM)");
        return std::regex_match(name, fixed) || m_layerSets.count(name) > 0;
    }

    // The index counts the keyword as 0: in "NODE U2 4", index 1 is U2. A missing item and an
    // undefined name give different messages.
    void Need(const Line& line, std::size_t index, const std::set<std::string>& names, const std::string& what) {
        if (line.items.size() <= index) {
            Problem(line.number, line.items[0] + " lacks its " + what);
        } else if (!names.count(line.items[index])) {
            Problem(line.number, line.items[0] + " refers to undefined " + what + " " + line.items[index]);
        }
    }

    void NeedLayer(const Line& line, std::size_t index) {
        if (line.items.size() <= index || !KnownLayer(line.items[index]))
            Problem(line.number, line.items[0] + " names no known layer");
    }

    void CheckPadStacks() {
        for (const Line& line : m_lines["PADSTACKS"]) {
            if (line.items[0] != "PAD") continue;
            Need(line, 1, m_pads, "pad");
            NeedLayer(line, 2);
        }
    }

    void CheckShapes() {
        // PIN lines don't name their shape; they belong to the nearest SHAPE line above, carried
        // along here.
        std::string shape;
        for (const Line& line : m_lines["SHAPES"]) {
            if (line.items[0] == "SHAPE") shape = line.items.size() > 1 ? line.items[1] : "";
            if (line.items[0] != "PIN") continue;
            if (line.items.size() != 8) Problem(line.number, "PIN takes 7 items");
            Need(line, 2, m_padStacks, "padstack");
            if (line.items.size() > 1 && !m_shapePins[shape].insert(line.items[1]).second)
                Problem(line.number, "pin " + line.items[1] + " twice in shape " + shape);
        }
    }

    void CheckComponents() {
        std::string component;
        for (const Line& line : m_lines["COMPONENTS"]) {
            if (line.items[0] == "COMPONENT") component = line.items.size() > 1 ? line.items[1] : "";
            if (line.items[0] == "DEVICE") Need(line, 1, m_devices, "device");
            if (line.items[0] == "SHAPE") {
                Need(line, 1, m_shapes, "shape");
                // If a component has several SHAPE lines, the last one decides which pins its
                // nodes may use.
                if (line.items.size() > 1) m_componentShape[component] = line.items[1];
            }
            if (line.items[0] == "LAYER") NeedLayer(line, 1);
        }
    }

    void CheckSignals() {
        for (const Line& line : m_lines["SIGNALS"]) {
            if (line.items[0] != "NODE") continue;
            Need(line, 1, m_components, "component");
            if (line.items.size() < 3) continue;
            // A component without a recorded shape yields an empty name here, and so normally an
            // empty pin set, which makes its nodes problems too. For "NODE U2 9" the path is U2,
            // then its shape, then a search for 9 among that shape's pins.
            const std::string& shape = m_componentShape[line.items[1]];
            if (!m_shapePins[shape].count(line.items[2]))
                Problem(line.number, "NODE pin " + line.items[2] + " is no pin of shape " + shape);
        }
    }

    void CheckRoutes() {
        // Lives across the whole section, so a via name may not recur even under another ROUTE.
        std::set<std::string> vias;
        for (const Line& line : m_lines["ROUTES"]) {
            const std::string& key = line.items[0];
            if (key == "ROUTE") Need(line, 1, m_signals, "signal");
            if (key == "TRACK") Need(line, 1, m_tracks, "track");
            if (key == "LAYER") NeedLayer(line, 1);
            if (key == "VIA") {
                Need(line, 1, m_padStacks, "padstack");
                NeedLayer(line, 4);
                if (line.items.size() != 7) Problem(line.number, "VIA takes 6 items");
                if (line.items.size() == 7 && !vias.insert(line.items[6]).second)
                    Problem(line.number, "via name " + line.items[6] + " twice");
            }
        }
    }

    void CheckTestPins() {
        // Matches names such as $$_12, which stand without a definition in $SIGNALS; other names
        // must be defined there.
        static const std::regex noNet("\\$\\$_[0-9]+");
        for (const Line& line : m_lines["TESTPINS"]) {
            if (line.items.size() != 9) {
                Problem(line.number, "TESTPIN takes 8 items");
                continue;
            }
            if (!std::regex_match(line.items[4], noNet)) Need(line, 4, m_signals, "signal");
        }
    }

    std::vector<std::string> m_problems;
    std::vector<std::string> m_order;
    std::map<std::string, std::vector<Line>> m_lines;
    std::set<std::string> m_pads, m_padStacks, m_shapes, m_devices, m_components, m_signals, m_tracks, m_layerSets;
    std::map<std::string, std::set<std::string>> m_shapePins;
    std::map<std::string, std::string> m_componentShape;
};

}  // namespace

// Scans once from left to right. COMPONENT "U 1" gives the two items COMPONENT and U 1, and a pair
// of quotes with nothing between gives an empty item. On false, items holds what was completed
// before the bad one.
bool SplitItems(const std::string& line, std::vector<std::string>& items) {
    items.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string item;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash is special only before a quote and is otherwise kept as text. In "U
                // 1\" the last quote therefore joins the name, nothing closes the item, and the
                // result is false.
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                    item += '"';
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    item += line[i++];
                }
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                // Escaped quotes are consumed in pairs below, so a quote seen here has no
                // backslash before it.
                if (line[i] == '"') return false;  // a quote inside a bare item
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                    item += '"';
                    i += 2;
                    continue;
                }
                item += line[i++];
            }
        }
        items.push_back(item);
    }
    return true;
}

std::vector<std::string> CheckGencad(const std::string& text) { return Checker(text).Run(); }

}  // namespace gencadtest
