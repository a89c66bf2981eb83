#pragma once
// Session and routes files as a router writes them, made by the tests from
// a description: the resolution, the via padstacks of library_out and, net
// by net, wires (path LAYER WIDTH x y ...) and vias (via NAME x y). Points
// and widths are given in design units and written in file units relative
// to the design's origin, rounded as a router rounds them.
#include <string>
#include <vector>

#include "afx/basics.h"

namespace dsntest {

struct SessionWire {
    std::string layer;
    long width = 0;
    std::vector<CPoint> points;
    // Further forms of the wire as they stand, such as "(type protect)".
    std::string extra;
};

struct SessionVia {
    std::string padstack;
    CPoint at;
    std::string extra;
};

struct SessionNet {
    std::string name;  // written as it stands (quote it in the name when it needs quotes)
    std::vector<SessionWire> wires;
    std::vector<SessionVia> vias;
};

struct SessionSpec {
    std::string unit = "mil";  // "inch", "mil", "cm", "mm" or "um"
    double resolution = 10000;
    CPoint origin;
    // Forms of library_out as they stand, such as "(padstack V (shape (circle Top 600)))".
    std::vector<std::string> padstacks;
    std::vector<SessionNet> nets;
    // Extra forms of the routes form, written before network_out.
    std::string routesExtra;
    bool routesFile = false;  // a routes file (top form "routes") instead of a session
};

// A length in design units as a whole number of file units.
long long FileUnits(long dsu, const std::string& unit, double resolution);
std::string WriteSession(const SessionSpec& spec);
// The text of every report the headless host has shown, joined: what a read told the user.
std::string ShownReports();
// A via padstack with a round shape on each named layer.
std::string ViaPadstack(const std::string& name, const std::vector<std::string>& layers);

}  // namespace dsntest
