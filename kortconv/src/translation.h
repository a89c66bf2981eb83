#pragma once
// Translation of a professional design file's model into transfer text:
// the naming of nets, symbols and references, the part list and the
// record writer.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kv_container.h"

namespace kortconv {

// A design the translator cannot write faithfully (an index that points
// outside its list); the message says which.
class TranslationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest net name, reference and pin-name token: longer ones are cut,
// which keeps the records that name them within the importer's line.
inline constexpr std::size_t kMaxNetName = 31;
inline constexpr std::size_t kMaxReference = 11;
inline constexpr std::size_t kMaxToken = 31;

inline constexpr const char* kDesignMagic = "Kv_4_PCB";
inline constexpr const char* kSchematicMagic = "Kv_4_SCH";

struct TConnection {
    int owner = 0;
    int pin = 0;
    int kind = 0;  // 0 a pin, 1 a via
    int x = 0;
    int y = 0;

    bool IsVia() const { return kind == 1; }
    // Pins are equal by owner and pin, vias by their place.
    std::uint64_t Key() const;
};

std::vector<TConnection> CollectConnections(const kvfile::TTrackHeader& track);

// Definitions get usable names; the design's tracks get their net names.
void FixUpNames(kvfile::TSymbolHeader& symbol, std::size_t position);

// Definition and net names as tokens of the transfer text that read back
// as the same, distinct names (the exporter's rule for names with blanks).
void GiveTransferNames(kvfile::TContainer& model);

// CR, LF and NUL inside names and texts become blanks, so that no text
// can end a record early or start one of its own.
void CleanTexts(kvfile::TContainer& model);

// The value of "R=", "N=" or "D=" in an attribute text: up to the next
// '/', blanks (and the transfer text's other white space) turned into '_';
// empty when the key is absent.
std::string AttributeValue(std::string_view text, std::string_view key);

struct CPart {
    std::string name;
    std::string package;
    std::string symbol;
    int pinNameIndex = 0;
    int gate = 1;
    int gateCount = 1;
};

// The whole transfer text (before scrambling) of a model read from the
// file at path; throws TranslationError.
std::string WriteTransferText(kvfile::TContainer& model, const std::string& path);

// Reads a professional design file image and translates it; throws
// kvfile::ContainerError or TranslationError.
std::string TranslateDesignFile(std::span<const std::uint8_t> bytes, const std::string& path);

// The bytes as stored: the transfer scrambler run over the whole text.
std::string Scramble(std::string text);

}  // namespace kortconv
