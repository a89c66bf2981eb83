// The indexed net naming and gate counting give what the plain scans of
// the track and reference lists give, on random designs.
#include <gtest/gtest.h>

#include <random>

#include "part_list.h"
#include "translation.h"

namespace kortconv {
namespace {

// Vias are the same connection when they share a position, the other kinds when they share owner
// and pin.
bool Equal(const TConnection& a, const TConnection& b) {
    if (a.kind != b.kind) return false;
    return a.IsVia() ? a.x == b.x && a.y == b.y : a.owner == b.owner && a.pin == b.pin;
}

// The naming as a scan of every earlier track for a shared connection.
std::vector<std::string> ScannedNetNames(const kvfile::TSymbolHeader& design) {
    // An empty entry means "not named yet". The outer loop fills the names in track order, so only
    // earlier tracks can pass one on.
    std::vector<std::string> names(design.tracks.size());
    int counter = 1;
    for (std::size_t i = 0; i < design.tracks.size(); ++i) {
        // netOwner counts from 1, and 0 makes the track its own owner. Both the label and the
        // connections to compare are then taken from the owner, not from the track itself.
        const std::size_t owner = design.tracks[i].netOwner == 0 ? i : design.tracks[i].netOwner - 1u;
        const std::uint16_t label = design.tracks[owner].labelText;
        if (label != 0 && design.texts[label - 1u].IsNetLabel()) {
            // A label may be an empty text. The track then stays without a name, uses up no number
            // and is passed over as a source for later tracks.
            names[i] = design.texts[label - 1u].text;
            continue;
        }
        const std::vector<TConnection> mine = CollectConnections(design.tracks[owner]);
        // Stops at the first match, so the earliest named track that shares a connection wins.
        for (std::size_t t = 0; t < design.tracks.size() && names[i].empty(); ++t) {
            if (names[t].empty()) continue;
            for (const TConnection& theirs : CollectConnections(design.tracks[t]))
                for (const TConnection& own : mine)
                    if (names[i].empty() && Equal(theirs, own)) names[i] = names[t];
        }
        if (names[i].empty()) {
            char name[16];
            // The counter moves only when a name is made up, so the numbers run N0001, N0002
            // without gaps. The indexed naming has to use them in the same order.
            std::snprintf(name, sizeof name, "N%04d", counter++);
            names[i] = name;
        }
    }
    return names;
}

// Small ranges make clashes frequent: 9 by 9 positions, 5 owners with 4 pins each, and label texts
// L0 to L3 for six texts, so that different texts can carry the same name. A track may have no
// nodes, and its net owner may come later in the list.
kvfile::TSymbolHeader RandomDesign(std::mt19937& random, std::size_t tracks) {
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    kvfile::TSymbolHeader design;
    for (int i = 0; i < 6; ++i) {
        kvfile::TTextItem text;
        const bool label = pick(0, 2) != 0;
        text.kind = label ? 1 : 0;
        text.x = text.y = label ? -1000 : 0;
        text.text = pick(0, 5) == 0 ? "" : "L" + std::to_string(i % 4);
        design.texts.push_back(text);
    }
    for (std::size_t t = 0; t < tracks; ++t) {
        kvfile::TTrackHeader track;
        // Three tracks in four own their net; the others name a random track, or 0 for none.
        track.netOwner = static_cast<std::uint16_t>(pick(0, 3) == 0 ? pick(0, static_cast<int>(tracks)) : t + 1);
        track.labelText = static_cast<std::uint16_t>(pick(0, 3) == 0 ? pick(1, 6) : 0);
        const int nodes = pick(0, 6);
        for (int n = 0; n < nodes; ++n) {
            kvfile::TTrackNode node;
            node.x = pick(0, 8);
            node.y = pick(0, 8);
            node.flags = static_cast<std::uint16_t>(pick(0, 1) << 4);
            if (pick(0, 2) == 0) {
                node.owner = static_cast<std::uint16_t>(pick(1, 5));
                node.pin = static_cast<std::uint16_t>(pick(1, 4));
            }
            track.nodes.push_back(node);
        }
        design.tracks.push_back(std::move(track));
    }
    return design;
}

TEST(NamingEquivalenceTest, IndexedNamingMatchesTheScan) {
    std::mt19937 random(20261217);
    for (int round = 0; round < 300; ++round) {
        kvfile::TSymbolHeader design = RandomDesign(random, 1 + static_cast<std::size_t>(round % 60));
        // The scan has to run first, because FixUpNames writes its names into the same design.
        const std::vector<std::string> expected = ScannedNetNames(design);
        FixUpNames(design, 0);
        for (std::size_t i = 0; i < design.tracks.size(); ++i) ASSERT_EQ(design.tracks[i].netName, expected[i]) << "round " << round << " track " << i;
    }
}

TEST(NamingEquivalenceTest, GateCountsMatchTheScan) {
    std::mt19937 random(7);
    const std::string letters = "aAbB1_c";
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> references;
        for (int i = 0; i < 20; ++i) {
            // Few numbers and short endings give many references that share a prefix or are equal.
            std::string reference = "U" + std::to_string(random() % 3);
            for (int k = static_cast<int>(random() % 3); k > 0; --k) reference += letters[random() % letters.size()];
            references.push_back(reference);
        }
        GateRules rules(references);
        for (const std::string& reference : references) {
            if (reference.empty() || !std::isalpha(static_cast<unsigned char>(reference.back()))) continue;
            // With the references U1a, U1B, U1aB and U1_ the prefix of U1a is U1 and the count is
            // 3: the reference itself counts, as does U1aB, since only the character right after
            // the prefix must be a letter. Equal references count separately.
            const std::string prefix = reference.substr(0, reference.size() - 1);
            int count = 0;
            for (const std::string& other : references)
                if (other.compare(0, prefix.size(), prefix) == 0 && other.size() > prefix.size() &&
                    std::isalpha(static_cast<unsigned char>(other[prefix.size()])))
                    ++count;
            EXPECT_EQ(rules.GateOf(reference).second, count) << reference;
        }
    }
}

}  // namespace
}  // namespace kortconv
