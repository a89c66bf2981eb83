#pragma once
// The simulation's physical settings and their two file forms: the ini file
// of the current tool and the control statements of its first version
// (also the form of the defaults file beside the tool's program).
#include <string>

#include "afx/string.h"

class CIniFile;

namespace morvaleport {

enum FrequencyUnit { UnitMHz = 0, UnitkHz = 1, UnitHz = 2 };

// Values in the units shown to the user: the frequency as a whole number of
// the chosen unit, lengths in millimetres or thou.
struct SimulationValues {
    long frequency = 100;
    int frequencyUnit = UnitMHz;
    double couplingRadius = 0;
    double dielectricThickness = 0;
    double dielectricConstant = 5.0;
    double lossTangent = 0;
    double topConductivity = 58000000;
    double topThickness = 0;
    int topPlating = 0;
    double topPlatingConductivity = 0;
    double topPlatingThickness = 0;
    double bottomConductivity = 58000000;
    double bottomThickness = 0;
    int bottomPlating = 0;
    double bottomPlatingConductivity = 0;
    double bottomPlatingThickness = 0;
    double viaConductivity = 58000000;
    double viaThickness = 0;
    int groundPlane = 1;
    int airGap = 1;
    double airGapThickness = 0;
};

// What the stack holds besides the values: which metals exist and the length unit.
struct SimulationStack {
    bool metric = true;
    bool topMetal = true;
    bool bottomMetal = true;
};

// Rounds to seven decimal places (halves up), as the lengths read from files are.
double RoundSeven(double value);
// Metres to the shown unit and back.
double LengthFromMetres(double metres, bool metric);
double LengthToMetres(double shown, bool metric);
// The factor of a frequency unit to hertz.
double HertzPerUnit(int unit);
// A frequency in hertz shown in a unit, rounded half away from zero and kept
// within the range of the shown number.
long FrequencyFromHertz(double hertz, int unit);
// "%e" of the C run-time in one form on every system: six decimals and a
// signed exponent of at least two digits.
std::string ExponentText(double value);

// The built-in defaults in the stack's length unit and the given frequency unit.
SimulationValues BuiltInDefaults(bool metric, int frequencyUnit);

// Whether the via metal is part of the stack.
bool WritesViaMetal(const SimulationValues& v, const SimulationStack& stack);

// The control-statement text of the values.
std::string ControlStatements(const SimulationValues& v, const SimulationStack& stack);
// Reads control statements into v (lengths in the stack's unit); the
// frequency is shown in v.frequencyUnit.
void ReadControlStatements(const std::string& text, SimulationValues& v, const SimulationStack& stack);

// Reads the ini form: 0 when it read, else the last error found (1 a bad
// layer count, 2 an unknown layer type, 3 a track layer without a metal).
int ReadIni(const CIniFile& ini, SimulationValues& v, const SimulationStack& stack);
// Deletes the old stack's sections and writes the values in the ini form.
bool WriteIni(CIniFile& ini, const SimulationValues& v, const SimulationStack& stack);

}  // namespace morvaleport
