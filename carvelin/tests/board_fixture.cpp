/*
 * Fills in a BmFile whose coordinates are chosen so that tracks meet pads exactly, which lets the
 * tests predict the nets and the copper.
 */
#include "board_fixture.h"

namespace carvelin::testing {

BmFile TwoResistorBoard() {
    BmFile file;
    DefSpec res;
    res.name = "RES400";
    // The outline stays open, with three nodes and two segments.
    res.tracks = {{{{{-20, -20, 2, 0}, {212, -20, 2, 0}, {212, 20, 2, 0}}}}};
    res.pads = {{.x = 0, .y = 0, .p = 0, .o = 30, .i = 10}, {.x = 192, .y = 0, .p = 0, .o = 30, .i = 10}};
    file.defs = {res};
    file.refs = {{.x = 1000, .y = 1000, .definition = 1, .name = "R1", .value = "10k"},
                 {.x = 2000, .y = 1000, .definition = 1, .placement = 1, .name = "R2"}};
    file.nets = {{.name = "N1", .par = 0x0A, .par2 = 0x321, .nodes = {{1, 2}, {2, 1}}},
                 {.name = "GND", .par = 0x14, .nodes = {{1, 1}}}};
    // R1's second pad lies at 1000 + 192 = 1192, where the first track starts. R2's first pad is
    // at its origin, so the quarter turn leaves it at (2000, 1000), where that track ends.
    file.tracks = {
        {{1192, 1000, 2, 1}, {1500, 1000, 2, 1}, {2000, 1000, 2, 1}},
        {{100, 100, 1, 1}, {300, 100, 1, 1}},
        {{100, 500, 2, 1}, {200, 500, 2, 1}, {300, 500, 3, 1}, {400, 500, 3, 1}},
        {{1000, 1000, 1, 8}, {1100, 1200, 1, 8}, {1192, 1000, 1, 8}},
    };
    file.pads = {{.x = 3000, .y = 3000, .styleIndex = 2, .type = 1}};
    // An x of 8191 is the largest that fits below the three layer bits; at 480 units an inch it is
    // just over 17 inches.
    file.texts = {{.x = 500, .y = 500, .attribute = 2, .text = "HELLO"},
                  {.x = 8191, .y = 500, .attribute = 7, .text = "FAR"}};
    return file;
}

}  // namespace carvelin::testing
