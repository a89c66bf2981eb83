/*
 * Builds the text of a session or routes file from a SessionSpec, so that tests can describe
 * routing in design units. WriteSession walks the nets with their wires and vias and turns each
 * coordinate and width into file units through FileUnits. Names, padstacks and extra forms go out
 * as given, without quoting or checking, so a test can also write malformed ones.
 */
#include "session_fixture.h"

#include <cmath>
#include <map>
#include <sstream>

#include "runtime/journal.h"

namespace dsntest {

namespace {

// An unknown unit counts as mil, 254 design units, instead of failing.
double DsuPerUnit(const std::string& unit) {
    static const std::map<std::string, double> kUnits = {
        {"mm", 10000.0}, {"cm", 100000.0}, {"um", 10.0}, {"inch", 254000.0}, {"mil", 254.0}};
    const auto found = kUnits.find(unit);
    return found == kUnits.end() ? 254.0 : found->second;
}

}  // namespace

// With unit "mil" and resolution 10000, 127 design units give 127 / 254 * 10000 = 5000. Halves are
// rounded away from zero, also for negative coordinates.
long long FileUnits(long dsu, const std::string& unit, double resolution) {
    return std::llround(static_cast<double>(dsu) / DsuPerUnit(unit) * resolution);
}

std::string ShownReports() {
    std::string text;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Report)) text += entry.text;
    return text;
}

std::string ViaPadstack(const std::string& name, const std::vector<std::string>& layers) {
    std::string text = "(padstack " + name;
    for (const std::string& layer : layers) text += " (shape (circle " + layer + " 600 0 0))";
    return text + " (attach off))";
}

std::string WriteSession(const SessionSpec& spec) {
    auto length = [&](long dsu) { return FileUnits(dsu, spec.unit, spec.resolution); };
    std::ostringstream out;
    // A routes file has no session form around it, so this opening and the last parenthesis below
    // must be written or left out together.
    if (!spec.routesFile) {
        out << "(session board.ses\n  (base_design board.dsn)\n  (placement\n    (resolution " << spec.unit << " "
            << spec.resolution << ")\n  )\n  (was_is\n  )\n";
    }
    out << "  (routes\n    (resolution " << spec.unit << " " << spec.resolution << ")\n";
    out << "    (parser\n      (host_cad \"test\")\n      (host_version \"1 (2)\")\n    )\n";
    out << spec.routesExtra;
    out << "    (library_out\n";
    for (const std::string& padstack : spec.padstacks) out << "      " << padstack << "\n";
    out << "    )\n    (network_out\n";
    for (const SessionNet& net : spec.nets) {
        out << "      (net " << net.name << "\n";
        for (const SessionWire& wire : net.wires) {
            out << "        (wire\n          (path " << wire.layer << " " << length(wire.width);
            // Points are taken relative to the origin before they are scaled. Widths are lengths
            // and are not shifted.
            for (const CPoint& p : wire.points)
                out << "\n            " << length(p.x - spec.origin.x) << " " << length(p.y - spec.origin.y);
            out << "\n          )\n";
            if (!wire.extra.empty()) out << "          " << wire.extra << "\n";
            out << "        )\n";
        }
        for (const SessionVia& via : net.vias) {
            out << "        (via " << via.padstack << " " << length(via.at.x - spec.origin.x) << " "
                << length(via.at.y - spec.origin.y);
            if (!via.extra.empty()) out << " " << via.extra;
            out << "\n        )\n";
        }
        out << "      )\n";
    }
    out << "    )\n  )\n";
    if (!spec.routesFile) out << ")\n";
    return out.str();
}

}  // namespace dsntest
