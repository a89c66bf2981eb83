/*
 * Supplies default simulation values and converts the values to and from their two stored forms,
 * control-statement text and an ini file. Both forms hold metres and hertz, while SimulationValues
 * holds lengths in the shown unit and whole frequencies in its frequencyUnit, so readers and
 * writers convert on the way through. SimulationStack tells the length unit and which metals the
 * board has. The readers change the given values in place and first clear ground plane and air
 * gap, which the stored forms show by the presence of a line or layer. A change to what a writer
 * puts out has to be matched in its reader.
 */
#include "simulation_settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <vector>

#include "utility/ini_file.h"

namespace morvaleport {

namespace {

// One thou is 0.0000254 m, and 1 / 0.0000254 gives this. The dialog's unit switch uses the same
// ratio per millimetre, so the two have to agree.
constexpr double kThouPerMetre = 39370.07874015748;
constexpr const char* kSimulation = "MorvaleSimulation";
// These numbers go into both stored forms: 1 gives the line "TRCK,1,..." and the section
// MorvaleTrackMetal1. ReadControlStatements recognises a track by them, whereas ReadIni follows
// the number the file names. The METL line spells out the via's 17 as text, so it has to change
// along with kViaMetal.
constexpr int kTopMetal = 1;
constexpr int kBottomMetal = 14;
constexpr int kViaMetal = 17;
// The fullest stack is top metal, dielectric, bottom metal, air gap and ground plane. ReadIni
// refuses a larger count, and WriteIni clears this many old sections.
constexpr int kMaxPhysicalLayers = 5;

std::string Section(const char* base, long number) { return base + std::to_string(number); }

// Reads numbers separated by commas (blanks allowed around them), as the
// run-time's scanf reads "%lf,%lf"; stops at the first that does not read.
std::vector<double> Numbers(const std::string& text) {
    // The result may be shorter than the list in the text, so callers test its size before they
    // index it. "1.5, +2,x" gives 1.5 and 2; "1,,3" gives only 1, because the empty field ends the
    // reading.
    std::vector<double> numbers;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        // from_chars accepts a minus sign but no leading plus, which scanf does accept.
        if (p < end && *p == '+') ++p;
        double value = 0;
        // from_chars ignores the locale, so a comma is never taken for a decimal point.
        auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || next == p) break;
        numbers.push_back(value);
        p = next;
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p == end || *p != ',') break;
        ++p;
    }
    return numbers;
}

// Takes off the padding of keywords such as "RAD " and the carriage return that getline leaves
// from Windows line ends.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// One metal section of the ini file, with its thicknesses already in the shown unit. The plating
// flag is not stored there but derived from the two plating numbers.
struct MetalValues {
    double conductivity, thickness, platingConductivity, platingThickness;
    int plating;
};

}  // namespace

// Rounds to seven decimals, which takes off the noise of unit conversions: 0.12345678 is scaled to
// 1234567.8, cut to 1234567, raised for the remaining 0.8, and gives 0.1234568. An exact half goes
// down.
double RoundSeven(double value) {
    const double scaled = value * 10000000.0;
    double whole = std::trunc(scaled);
    if (scaled - whole > 0.5) whole += 1;
    return whole / 10000000.0;
}

// 0.0008 m gives 0.8 in millimetres or 31.496063 in thou.
double LengthFromMetres(double metres, bool metric) { return RoundSeven(metres * (metric ? 1000.0 : kThouPerMetre)); }

// Not rounded here: seven decimals of a metre would be too coarse for a plating of a few hundred
// nanometres.
double LengthToMetres(double shown, bool metric) { return shown / (metric ? 1000.0 : kThouPerMetre); }

// Any unit other than MHz and kHz counts as hertz. The result is never zero, so FrequencyFromHertz
// can divide by it.
double HertzPerUnit(int unit) { return unit == UnitMHz ? 1000000.0 : unit == UnitkHz ? 1000.0 : 1.0; }

long FrequencyFromHertz(double hertz, int unit) {
    const double shown = std::round(hertz / HertzPerUnit(unit));
    constexpr double kLimit = 9007199254740992.0;  // 2^53: whole numbers stay exact
    // The comparison is negated so that a NaN, for which every ordering test is false, ends here
    // and does not reach the conversion, where its result would be undefined.
    if (!(shown < kLimit)) return static_cast<long>(kLimit);
    if (!(shown > -kLimit)) return -static_cast<long>(kLimit);
    return static_cast<long>(shown);
}

// Gives the form of printf's "%e" whatever the locale: 100000000 becomes "1.000000e+08". A decimal
// comma would split the number in these comma-separated lines.
std::string ExponentText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.000000e+00");
}

// The two sets are round numbers in their own unit, not conversions of each other: 200 thou is
// 5.08 mm, not 5. Fields not set here keep the initial values of SimulationValues.
SimulationValues BuiltInDefaults(bool metric, int frequencyUnit) {
    SimulationValues v;
    v.frequencyUnit = frequencyUnit;
    // 100 MHz in the caller's unit: 100, 100000 in kHz or 100000000 in Hz.
    v.frequency = FrequencyFromHertz(100000000.0, frequencyUnit);
    v.couplingRadius = metric ? 5 : 200;
    v.dielectricThickness = metric ? 0.8 : 30;
    v.topThickness = v.bottomThickness = metric ? 0.035 : 1.5;
    v.viaThickness = metric ? 0.01 : 0.4;
    v.airGapThickness = metric ? 20 : 800;
    return v;
}

// True with both metals present, or with a ground plane and no air gap. With top metal only,
// checking the air gap therefore turns it off. RefreshEnabling applies the same rule to the via
// fields.
bool WritesViaMetal(const SimulationValues& v, const SimulationStack& stack) {
    return (stack.topMetal && stack.bottomMetal) || (v.groundPlane && !v.airGap);
}

// The layer lines run from the top of the stack down: top track, dielectric, bottom track, air
// gap, ground plane. Values are expected to have passed the dialog's range checks, as none is
// tested here.
std::string ControlStatements(const SimulationValues& v, const SimulationStack& s) {
    // Turns a shown length into metres as text: 0.8 mm becomes "8.000000e-04".
    auto m = [&](double shown) { return ExponentText(LengthToMetres(shown, s.metric)); };
    std::string out = "\n/* Geometric Processing Control Statements */\n\n";
    out += "MAXF," + ExponentText(double(v.frequency) * HertzPerUnit(v.frequencyUnit)) + ",\n";
    out += "RAD ," + m(v.couplingRadius) + ",\n";
    // A fixed value; ReadControlStatements has no branch for this keyword and passes over it.
    out += "EPSR,5.000000E+00,\n";
    out += "DCNT," + ExponentText(v.dielectricConstant) + ",\n";
    out += "LTAN," + ExponentText(v.lossTangent) + ",\n";
    // Written for every board, without asking WritesViaMetal, so the via values survive a save and
    // reload in this form.
    out += "METL,17," + m(v.viaThickness) + "," + ExponentText(v.viaConductivity) + "\n";
    // The order is number, thickness, plating thickness, conductivity, plating conductivity, and
    // the reader picks them by position. Without plating both plating fields are written as zero.
    auto track = [&](int number, double thickness, int plating, double platingThickness, double conductivity,
                     double platingConductivity) {
        out += "TRCK," + std::to_string(number) + "," + m(thickness) + "," + m(plating ? platingThickness : 0) + "," +
               ExponentText(conductivity) + "," + ExponentText(plating ? platingConductivity : 0) + "\n";
    };
    if (s.topMetal)
        track(kTopMetal, v.topThickness, v.topPlating, v.topPlatingThickness, v.topConductivity, v.topPlatingConductivity);
    out += "DIEL," + m(v.dielectricThickness) + ",\n";
    if (s.bottomMetal)
        track(kBottomMetal, v.bottomThickness, v.bottomPlating, v.bottomPlatingThickness, v.bottomConductivity,
              v.bottomPlatingConductivity);
    if (v.groundPlane) {
        // A ground plane always brings this line. Thickness zero stands for no gap, and the reader
        // then leaves the air gap off.
        out += "AIRG," + m(v.airGap ? v.airGapThickness : 0) + ",\n";
        out += "GRND,\n";
    }
    out += "END ,\n\n";
    return out;
}

// Reads line by line over the values given. A line with an unknown keyword or too few numbers is
// passed over, so a partial file changes only what it names, apart from the three fields cleared
// at the start.
void ReadControlStatements(const std::string& text, SimulationValues& v, const SimulationStack& s) {
    v.groundPlane = 0;
    v.airGap = 0;
    v.airGapThickness = 0;
    auto length = [&](double metres) { return LengthFromMetres(metres, s.metric); };
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto comma = line.find(',');
        // Blank lines and the heading hold no comma and drop out here.
        if (comma == std::string::npos) continue;
        const std::string keyword = Trim(line.substr(0, comma));
        const std::vector<double> n = Numbers(line.substr(comma + 1));
        if (keyword == "MAXF" && !n.empty()) v.frequency = FrequencyFromHertz(n[0], v.frequencyUnit);
        else if (keyword == "RAD" && !n.empty()) v.couplingRadius = length(n[0]);
        else if (keyword == "DCNT" && !n.empty()) v.dielectricConstant = n[0];
        else if (keyword == "LTAN" && !n.empty()) v.lossTangent = n[0];
        else if (keyword == "DIEL" && !n.empty()) v.dielectricThickness = length(n[0]);
        else if (keyword == "TRCK" && n.size() >= 5) {
            // A track counts only if the board has that metal, so a file from another stack does
            // not fill in fields the dialog has disabled. Comparing doubles is exact for such
            // small whole numbers.
            const bool top = n[0] == kTopMetal && s.topMetal;
            const bool bottom = n[0] == kBottomMetal && s.bottomMetal;
            if (!top && !bottom) continue;
            double& conductivity = top ? v.topConductivity : v.bottomConductivity;
            double& thickness = top ? v.topThickness : v.bottomThickness;
            // The positions are those ControlStatements writes: 1 thickness, 2 plating thickness,
            // 3 conductivity, 4 plating conductivity.
            conductivity = n[3];
            thickness = length(n[1]);
            if (n[2] == 0 && n[4] == 0) continue;
            (top ? v.topPlating : v.bottomPlating) = 1;
            (top ? v.topPlatingThickness : v.bottomPlatingThickness) = length(n[2]);
            (top ? v.topPlatingConductivity : v.bottomPlatingConductivity) = n[4];
        } else if (keyword == "METL" && n.size() >= 3) {
            v.viaThickness = length(n[1]);
            v.viaConductivity = n[2];
        } else if (keyword == "GRND") {
            v.groundPlane = 1;
        } else if (keyword == "AIRG" && !n.empty()) {
            v.airGapThickness = length(n[0]);
            if (n[0] != 0) v.airGap = 1;
        }
    }
}

// Returns 0 on success, 1 for a missing layer count or one outside 2 to 5, 2 for an unknown layer
// type, and 3 for a track without a metal number. Code 1 ends the reading at once; after 2 or 3 it
// goes on, and the last error found is returned. By then v may be partly changed, so the caller
// should pass a copy, as Load does.
int ReadIni(const CIniFile& ini, SimulationValues& v, const SimulationStack& s) {
    v.groundPlane = 0;
    v.airGap = 0;
    v.airGapThickness = 0;
    auto length = [&](double metres) { return LengthFromMetres(metres, s.metric); };
    // A missing key reads as 0 here and does not keep the earlier value, unlike in
    // ReadControlStatements.
    v.frequency = FrequencyFromHertz(ini.GetDouble(kSimulation, "PrincipalFrequency", 0), v.frequencyUnit);
    v.couplingRadius = length(ini.GetDouble(kSimulation, "CouplingRadius", 0));
    int error = 0;
    const long count = ini.GetInteger(kSimulation, "PhysicalLayerCount", 0);
    if (!ini.HasKey(kSimulation, "PhysicalLayerCount") || count < 2 || count > kMaxPhysicalLayers) return 1;
    int tracks = 0;
    for (long i = 1; i <= count; ++i) {
        const std::string layer = Section("MorvalePhysicalLayer", i);
        const CString type = ini.GetString(layer.c_str(), "LayerType");
        if (type == "Track") {
            const long metal = ini.GetInteger(layer.c_str(), "TrackMetal1", 0);
            if (metal == 0) {
                error = 3;
                continue;
            }
            // The layer names its metal by number, and conductivity and thickness stand in that
            // metal's own section: number 14 leads to MorvaleTrackMetal14.
            const std::string section = Section("MorvaleTrackMetal", metal);
            MetalValues m{ini.GetDouble(section.c_str(), "ConductorConductivity", 0),
                          length(ini.GetDouble(section.c_str(), "ConductorThickness", 0)),
                          ini.GetDouble(section.c_str(), "PlatingConductivity", 0),
                          length(ini.GetDouble(section.c_str(), "PlatingThickness", 0)), 0};
            // WriteIni stores an unplated metal with both numbers zero, so one number other than
            // zero is enough to mean plating.
            m.plating = m.platingConductivity != 0 || m.platingThickness != 0;
            // The first track layer is the top metal's, a later one the bottom's.
            const bool top = tracks++ == 0;
            (top ? v.topConductivity : v.bottomConductivity) = m.conductivity;
            (top ? v.topThickness : v.bottomThickness) = m.thickness;
            (top ? v.topPlating : v.bottomPlating) = m.plating;
            (top ? v.topPlatingConductivity : v.bottomPlatingConductivity) = m.platingConductivity;
            (top ? v.topPlatingThickness : v.bottomPlatingThickness) = m.platingThickness;
        } else if (type == "Dielectric") {
            v.dielectricThickness = length(ini.GetDouble(layer.c_str(), "Thickness", 0));
            v.dielectricConstant = ini.GetDouble(layer.c_str(), "Constant", 0);
            v.lossTangent = ini.GetDouble(layer.c_str(), "LossTangent", 0);
        } else if (type == "AirGap") {
            v.airGap = 1;
            v.airGapThickness = length(ini.GetDouble(layer.c_str(), "Thickness", 0));
        } else if (type == "GroundPlane") {
            v.groundPlane = 1;
        } else {
            error = 2;
        }
    }
    // Without a via metal the file says nothing about vias, and the earlier via values stay.
    if (const long via = ini.GetInteger(kSimulation, "ViaMetal1", 0); via != 0) {
        const std::string section = Section("MorvaleViaMetal", via);
        v.viaConductivity = ini.GetDouble(section.c_str(), "ConductorConductivity", 0);
        v.viaThickness = length(ini.GetDouble(section.c_str(), "ConductorThickness", 0));
    }
    return error;
}

// Removes the sections of the previous stack, then writes the present one. Each call stands to the
// left of "&& ok", so a failure is remembered but the remaining steps still run.
bool WriteIni(CIniFile& ini, const SimulationValues& v, const SimulationStack& s) {
    bool ok = true;
    // All five possible layers are cleared, as the earlier stack may have been deeper than the new
    // one.
    for (int i = 1; i <= kMaxPhysicalLayers; ++i) {
        const std::string layer = Section("MorvalePhysicalLayer", i);
        // The metal's number is known only from the layer section, so its section has to go before
        // the layer's own. A null key makes WritePrivateProfileString delete a whole section.
        if (ini.GetString(layer.c_str(), "LayerType") == "Track") {
            if (const long metal = ini.GetInteger(layer.c_str(), "TrackMetal1", 0); metal != 0)
                ok = WritePrivateProfileStringA(Section("MorvaleTrackMetal", metal).c_str(), nullptr, nullptr, ini.GetPath()) && ok;
        }
        ok = WritePrivateProfileStringA(layer.c_str(), nullptr, nullptr, ini.GetPath()) && ok;
    }
    if (const long via = ini.GetInteger(kSimulation, "ViaMetal1", 0); via != 0)
        ok = WritePrivateProfileStringA(Section("MorvaleViaMetal", via).c_str(), nullptr, nullptr, ini.GetPath()) && ok;

    auto metres = [&](double shown) { return LengthToMetres(shown, s.metric); };
    const bool via = WritesViaMetal(v, s);
    // Has to equal the number of sections that next() hands out below: 5 with both metals, ground
    // plane and air gap, 2 with one metal and no ground plane.
    int layers = 1 + (s.topMetal ? 1 : 0) + (s.bottomMetal ? 1 : 0) + (v.groundPlane && v.airGap ? 1 : 0) +
                 (v.groundPlane ? 1 : 0);
    ok = ini.WriteBool("MorvaleSettings", "StartImmediate", true) && ok;
    ok = ini.WriteDouble(kSimulation, "PrincipalFrequency", double(v.frequency) * HertzPerUnit(v.frequencyUnit)) && ok;
    ok = ini.WriteDouble(kSimulation, "CouplingRadius", metres(v.couplingRadius)) && ok;
    ok = ini.WriteInteger(kSimulation, "PhysicalLayerCount", layers) && ok;
    ok = ini.WriteInteger(kSimulation, "ViaMetalCount", via ? 1 : 0) && ok;
    // Without a via metal the old key has to go, because ReadIni follows any number it finds
    // there. The result of that removal does not count towards ok.
    if (via)
        ok = ini.WriteInteger(kSimulation, "ViaMetal1", kViaMetal) && ok;
    else
        WritePrivateProfileStringA(kSimulation, "ViaMetal1", nullptr, ini.GetPath());

    int number = 1;
    // Sections are numbered in the order of the calls, so the steps below have to stay in stack
    // order. Without top metal the dielectric becomes MorvalePhysicalLayer1.
    auto next = [&] { return Section("MorvalePhysicalLayer", number++); };
    auto track = [&](int metal) {
        const std::string layer = next();
        ok = ini.WriteString(layer.c_str(), "LayerType", "Track") && ok;
        ok = ini.WriteInteger(layer.c_str(), "MetalCount", 1) && ok;
        ok = ini.WriteInteger(layer.c_str(), "TrackMetal1", metal) && ok;
    };
    if (s.topMetal) track(kTopMetal);
    const std::string dielectric = next();
    ok = ini.WriteString(dielectric.c_str(), "LayerType", "Dielectric") && ok;
    ok = ini.WriteDouble(dielectric.c_str(), "Thickness", metres(v.dielectricThickness)) && ok;
    ok = ini.WriteDouble(dielectric.c_str(), "Constant", v.dielectricConstant) && ok;
    ok = ini.WriteDouble(dielectric.c_str(), "LossTangent", v.lossTangent) && ok;
    if (s.bottomMetal) track(kBottomMetal);
    // An air gap is written only together with a ground plane and just before it, as in the
    // control statements.
    if (v.groundPlane && v.airGap) {
        const std::string air = next();
        ok = ini.WriteString(air.c_str(), "LayerType", "AirGap") && ok;
        ok = ini.WriteDouble(air.c_str(), "Thickness", metres(v.airGapThickness)) && ok;
    }
    if (v.groundPlane) ok = ini.WriteString(next().c_str(), "LayerType", "GroundPlane") && ok;

    // Stores zeros for an unplated metal even if the dialog still holds plating numbers, since
    // ReadIni has only these two values to tell plating by.
    auto metal = [&](int n, double conductivity, double thickness, int plating, double platingConductivity,
                     double platingThickness) {
        const std::string section = Section("MorvaleTrackMetal", n);
        ok = ini.WriteDouble(section.c_str(), "ConductorConductivity", conductivity) && ok;
        ok = ini.WriteDouble(section.c_str(), "ConductorThickness", metres(thickness)) && ok;
        ok = ini.WriteDouble(section.c_str(), "PlatingConductivity", plating ? platingConductivity : 0) && ok;
        ok = ini.WriteDouble(section.c_str(), "PlatingThickness", plating ? metres(platingThickness) : 0) && ok;
    };
    if (s.topMetal)
        metal(kTopMetal, v.topConductivity, v.topThickness, v.topPlating, v.topPlatingConductivity, v.topPlatingThickness);
    if (s.bottomMetal)
        metal(kBottomMetal, v.bottomConductivity, v.bottomThickness, v.bottomPlating, v.bottomPlatingConductivity,
              v.bottomPlatingThickness);
    // Uses the number already stored under ViaMetal1, by which ReadIni finds this section.
    if (via) {
        const std::string section = Section("MorvaleViaMetal", kViaMetal);
        ok = ini.WriteDouble(section.c_str(), "ConductorThickness", metres(v.viaThickness)) && ok;
        ok = ini.WriteDouble(section.c_str(), "ConductorConductivity", v.viaConductivity) && ok;
    }
    // False means at least one step failed; the others may already have changed the file.
    return ok;
}

}  // namespace morvaleport
