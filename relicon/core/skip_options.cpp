/*
 * Finds two switches in one section of the settings file and turns their stored texts into flags;
 * a missing section or entry leaves its switch off.
 */
#include "skip_options.h"

#include <charconv>
#include <cstdint>

#include "settingsfile/settings_file.h"

namespace relicon {

namespace {

constexpr char kOpenKey[] = "HKEY_CURRENT_USER\\software\\tamberlode\\vlmdesk\\IO-Tools\\Open";

}  // namespace

long SkipValue(const std::optional<std::string>& stored) {
    if (!stored) return 0;
    std::int32_t value = 0;
    const char* begin = stored->data();
    const char* end = begin + stored->size();
    // The whole text must be a number within 32 bits: "1" gives 1, while "1x", "+1", " 1" and
    // "2147483648" all give 0.
    const auto [stop, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && stop == end ? value : 0;
}

TSkipOptions ReadSkipOptions() {
    const host::SettingsSections sections = host::ReadSettingsFile(host::DefaultSettingsFile());
    std::optional<std::string> flip;
    std::optional<std::string> mirror;
    if (auto open = sections.find(kOpenKey); open != sections.end()) {
        if (auto value = open->second.find("velmSkipFlip"); value != open->second.end()) flip = value->second;
        if (auto value = open->second.find("velmSkipMirror"); value != open->second.end()) mirror = value->second;
    }
    return {SkipValue(flip) != 0, SkipValue(mirror) != 0};
}

}  // namespace relicon
