#pragma once
// A library of one symbol, the smallest that the indexer reads whole.
#include <cstdint>
#include <vector>

#include "kv_fixture.h"

inline std::vector<std::uint8_t> SmallLibrary() {
    kvfile::fixture::FFile file;
    file.magic = "Kv_4LSCH";
    kvfile::fixture::FSymbol symbol;
    symbol.name = "NAND2";
    symbol.symbolNumber = 12;
    file.symbols.push_back(symbol);
    return kvfile::fixture::Build(file).bytes;
}
