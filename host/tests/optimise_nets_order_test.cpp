// Re-planning large nets where distances tie everywhere: the links, the
// ends of each and the order they are made in stay exactly as they have
// always been, whatever search finds them. Each expectation is the
// fingerprint of the full link list that the plain search over every
// outside node gave.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layoutkit/nets.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

// A net's nodes: pads first, then junctions, in net order; tracks join
// pairs of them by their place in that order.
struct NetShape {
    std::vector<CPoint> pads;
    std::vector<CPoint> junctions;
    std::vector<std::pair<std::size_t, std::size_t>> tracks;
};

// Pads on a lattice of cells x cells places, drawn by a fixed generator:
// with more pads than places, places repeat and distances tie all over.
NetShape Lattice(unsigned seed, int pads, int cells, int pitch, int trackedPairs) {
    std::mt19937 random(seed);
    NetShape shape;
    for (int i = 0; i < pads; ++i) {
        const int x = static_cast<int>(random() % static_cast<unsigned>(cells));
        const int y = static_cast<int>(random() % static_cast<unsigned>(cells));
        shape.pads.emplace_back(x * pitch, y * pitch);
    }
    for (int i = 0; i < trackedPairs; ++i) {
        const std::size_t a = random() % static_cast<unsigned>(pads);
        const std::size_t z = random() % static_cast<unsigned>(pads);
        if (a != z) shape.tracks.emplace_back(a, z);
    }
    return shape;
}

// Rows of pads, each row one group of tracks that runs through a junction
// between every second pair, rows shifted by half a pitch in turn: the
// shape of a power net routed row by row.
NetShape Rows(int rows, int perRow, int pitch, int gap) {
    NetShape shape;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < perRow; ++k) shape.pads.emplace_back(k * pitch + (r % 2) * pitch / 2, r * gap);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k + 1 < perRow; ++k) {
            const std::size_t a = static_cast<std::size_t>(r * perRow + k);
            if (k % 2 == 0) {
                shape.tracks.emplace_back(a, a + 1);
                continue;
            }
            const std::size_t junction = shape.pads.size() + shape.junctions.size();
            shape.junctions.emplace_back((shape.pads[a].x + shape.pads[a + 1].x) / 2, r * gap + pitch / 4);
            shape.tracks.emplace_back(a, junction);
            shape.tracks.emplace_back(junction, a + 1);
        }
    return shape;
}

// Pads one pitch apart on a line, in a shuffled net order, so that most
// pads have two nearest neighbours.
NetShape Line(unsigned seed, int pads, int pitch, int trackedPairs) {
    std::vector<int> order(static_cast<std::size_t>(pads));
    for (int i = 0; i < pads; ++i) order[static_cast<std::size_t>(i)] = i;
    std::mt19937 random(seed);
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random() % i]);
    NetShape shape;
    for (int at : order) shape.pads.emplace_back(at * pitch, 0);
    for (int i = 0; i < trackedPairs; ++i) {
        const std::size_t a = random() % static_cast<unsigned>(pads);
        shape.tracks.emplace_back(a, (a + 1 + random() % 3) % static_cast<unsigned>(pads));
    }
    return shape;
}

// The net's connections after re-planning, in net order, each as its ends'
// places in the node order, "=" for a track and "-" for an unrouted link;
// folded into a 64-bit FNV-1a fingerprint with the count in front.
std::string PlannedLinks(const NetShape& shape) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("ONE", 1, 10000);
    b.Part("P", "ONE");
    CNet* net = b.Design().AddNet("N");
    std::vector<CNode*> nodes;
    for (std::size_t i = 0; i < shape.pads.size(); ++i) {
        const std::string reference = "U" + std::to_string(i);
        CComponentInstance* instance = b.Place(reference.c_str(), "P", shape.pads[i]);
        nodes.push_back(net->AddNode(instance->GetSymbolInstance(0)->FindPad(1)));
    }
    for (const CPoint& place : shape.junctions) {
        CJunction local(b.Design().GetDefaults()->GetJunctionStyle(), place);
        nodes.push_back(net->AddNode(&local));
    }
    for (auto [a, z] : shape.tracks)
        if (!net->FindConnection(nodes[a], nodes[z]))
            net->AddConnection(nodes[a], nodes[z])->Route(b.m_pTrackStyle)->SetLayer(b.Layer("Top"));
    std::unordered_map<const CNode*, std::size_t> index;
    for (std::size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = i;

    COptimiseNets(&b.Design(), nullptr, false, false, -1, -1).Net(net);

    std::uint64_t hash = 14695981039346656037ull;
    int count = 0;
    auto fold = [&hash](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    };
    POSITION pos = nullptr;
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos), ++count)
        fold(std::to_string(index.at(c->GetStartNode())) + (c->IsTrack() ? "=" : "-") +
             std::to_string(index.at(c->GetEndNode())) + ";");
    char text[40];
    std::snprintf(text, sizeof text, "%d:%016llx", count, static_cast<unsigned long long>(hash));
    return text;
}

struct OrderCase {
    const char* name;
    NetShape shape;
    const char* links;
};

TEST(OptimiseNetsOrderTest, LargeTieRichNetsKeepTheirLinksAndOrder) {
    const OrderCase cases[] = {
        {"many pads on few places, some tracked", Lattice(1, 900, 12, 25400, 200), "899:1ee95e5d29303bc0"},
        {"unrouted pads on a fine lattice", Lattice(7, 2500, 45, 100, 0), "2499:62aa7a31bb288dd4"},
        {"every pad a group of its own on a coarse lattice", Lattice(11, 400, 6, 1000, 0), "399:37727b436340a6d9"},
        {"rows routed as groups", Rows(30, 40, 2540, 5080), "1769:71848ece969b9b4b"},
        {"rows far apart", Rows(12, 25, 1000, 100000), "443:496190df30124f38"},
        {"a shuffled line", Line(3, 1500, 2540, 300), "1499:706eabcb3d114315"},
    };
    for (const OrderCase& c : cases) EXPECT_EQ(PlannedLinks(c.shape), c.links) << c.name;
}

}  // namespace
