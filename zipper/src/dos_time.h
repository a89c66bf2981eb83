#pragma once
// The MS-DOS date and time of the zip headers.
#include <cstdint>
#include <ctime>
#include <optional>

namespace zipper {

struct DosDateTime {
    uint16_t time = 0;  // hour * 2048 + minute * 32 + second / 2
    uint16_t date = 0;  // (year - 1980) * 512 + month * 32 + day
    friend bool operator==(const DosDateTime&, const DosDateTime&) = default;
};

// The form cannot hold years before 1980 or after 2107: earlier times become
// 1980-01-01 00:00:00, later ones 2107-12-31 23:59:58, instead of wrapping
// round to a wrong date.
DosDateTime ToDosDateTime(const std::tm& local);

// A moment in local time as DOS date and time; empty when the moment cannot
// be converted.
std::optional<DosDateTime> LocalDosDateTime(std::time_t moment);

}  // namespace zipper
