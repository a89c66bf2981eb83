// The part search: its parts, their order and the part each component is
// given stay those of the plain search, which tries one package at a time;
// on chains of packages that differ in their trailing '_' it stays fast.
#include <gtest/gtest.h>

#include <set>
#include <random>

#include "part_list.h"

namespace kortconv {
namespace {

// The search as a walk: the first part of the written name decides; a
// part of another symbol sends the new one on, to its symbol's name as
// package first, then one '_' more per step.
class WalkedPartList {
public:
    std::size_t Add(CPart part) {
        bool symbolTried = part.package == part.symbol;
        for (;;) {
            const std::string written = part.name + "-" + part.package;
            const CPart* blocker = nullptr;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (parts[i].name + "-" + parts[i].package != written) continue;
                if (parts[i].symbol != part.symbol) {
                    blocker = &parts[i];
                    break;
                }
                if (parts[i].gate == part.gate) return i;
            }
            if (!blocker) break;
            if (!symbolTried) {
                part.package = part.symbol;
                symbolTried = true;
            } else {
                part.package += '_';
            }
        }
        parts.push_back(part);
        return parts.size() - 1;
    }
    std::vector<CPart> parts;
};

bool SamePart(const CPart& a, const CPart& b) {
    return a.name == b.name && a.package == b.package && a.symbol == b.symbol && a.gate == b.gate && a.gateCount == b.gateCount &&
           a.pinNameIndex == b.pinNameIndex;
}

TEST(PartListTest, PartsAndTheirOrderMatchTheWalk) {
    std::mt19937 random(39);
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::vector<std::string> names = {"X", "Y", "X_", "X-S"};
    const std::vector<std::string> packages = {"S", "S_", "S__", "T", "T_", "DSC", ""};
    const std::vector<std::string> symbols = {"S", "T", "S_", "U", "T__"};
    for (int round = 0; round < 400; ++round) {
        PartList list;
        WalkedPartList walked;
        std::vector<std::pair<CPart, std::size_t>> asked;
        for (int i = 0; i < 40; ++i) {
            CPart part{pick(names), pick(packages), pick(symbols), static_cast<int>(random() % 3), 1 + static_cast<int>(random() % 3), 3};
            asked.emplace_back(part, walked.Add(part));
            list.AddPart(part);
        }
        ASSERT_EQ(list.Parts().size(), walked.parts.size()) << "round " << round;
        for (std::size_t i = 0; i < walked.parts.size(); ++i)
            ASSERT_TRUE(SamePart(list.Parts()[i], walked.parts[i])) << "round " << round << " part " << i << ": "
                                                                    << list.Parts()[i].name << "-" << list.Parts()[i].package;
        // The first asking of a name, package and symbol finds its own part.
        std::set<std::string> first;
        for (const auto& [part, index] : asked) {
            if (!first.insert(part.name + "-" + part.package + '\0' + part.symbol).second) continue;
            const CPart* found = list.FindPart(part.name, part.package, part.symbol);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found, &list.Parts()[index]) << "round " << round;
        }
    }
}

// Parts X-S, X-S_, X-S__, ... of one symbol and components X/S of another:
// each component's search once built every key of the chain anew.
TEST(PartListTest, ComponentsBeyondAChainOfPackagesTakeThePlaceAfterIt) {
    constexpr int kChain = 3000;
    constexpr int kComponents = 2000;
    PartList list;
    for (int i = 0; i < kChain; ++i) list.AddPart({"X", "S" + std::string(static_cast<std::size_t>(i), '_'), "A", 0, 1, 1});
    for (int i = 0; i < kComponents; ++i) list.AddPart({"X", "S", "S", 0, 1 + i % 2, 2});
    ASSERT_EQ(list.Parts().size(), static_cast<std::size_t>(kChain + 2));
    for (int gate = 1; gate <= 2; ++gate) {
        const CPart& part = list.Parts()[static_cast<std::size_t>(kChain + gate - 1)];
        EXPECT_EQ(part.package, "S" + std::string(kChain, '_'));
        EXPECT_EQ(part.gate, gate);
    }
    EXPECT_EQ(list.FindPart("X", "S", "S"), &list.Parts()[kChain]);
}

}  // namespace
}  // namespace kortconv
