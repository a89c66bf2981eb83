/*
 * Runs one input through two readers in turn, the design translation and the plain container
 * reading, and gives the shared buffer a fitting magic before each. The two reported error types
 * are swallowed; other exceptions reach the caller.
 */
#include "translation_harness.h"

#include <cstring>
#include <vector>

#include "kv_container.h"
#include "translation.h"

namespace kortconv::fuzz {

namespace {

void Prepare(std::vector<std::uint8_t>& bytes, const char* magic) {
    // The magic with its terminating zero fills bytes 0 to 8 and the little-endian length bytes 13
    // to 16; shorter inputs stay as they are.
    if (bytes.size() < 17) return;
    std::memcpy(bytes.data(), magic, 9);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[13 + i] = static_cast<std::uint8_t>(size >> (8 * i));
}

}  // namespace

bool ExerciseTranslation(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    // The low bit of the first byte picks the magic before Prepare overwrites that byte.
    Prepare(bytes, size > 0 && (data[0] & 1) ? "Kv_4_SCH" : "Kv_4_PCB");
    try {
        (void)TranslateDesignFile(bytes, "/fuzz/design.pcb");
    } catch (const kvfile::ContainerError&) {
    } catch (const TranslationError&) {
    }
    Prepare(bytes, "Kv_4LPCB");
    try {
        (void)kvfile::ReadContainer(bytes, {"Kv_4LPCB", "Kv_4LSCH", false});
    } catch (const kvfile::ContainerError&) {
    }
    return true;
}

}  // namespace kortconv::fuzz
