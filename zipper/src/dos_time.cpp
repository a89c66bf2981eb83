/*
 * Packs a local calendar time into the two 16-bit DOS words, clamping years they cannot hold. A
 * time_t goes through localtime_r first, so its result depends on the time zone in force.
 */
#include "dos_time.h"

namespace zipper {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = kFirstYear + 127;

uint16_t PackDate(int year, int month, int day) {
    return static_cast<uint16_t>((year - kFirstYear) * 512 + month * 32 + day);
}

// Seconds are kept in steps of two, odd ones rounded down: 13:45:31 gives 26624 + 1440 + 15 =
// 28079.
uint16_t PackTime(int hour, int minute, int second) {
    return static_cast<uint16_t>(hour * 2048 + minute * 32 + second / 2);
}

}  // namespace

DosDateTime ToDosDateTime(const std::tm& local) {
    int year = local.tm_year + 1900;
    if (year < kFirstYear) return {PackTime(0, 0, 0), PackDate(kFirstYear, 1, 1)};
    if (year > kLastYear) return {PackTime(23, 59, 58), PackDate(kLastYear, 12, 31)};
    // A leap second (60) would spill into the minute field.
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return {PackTime(local.tm_hour, local.tm_min, second), PackDate(year, local.tm_mon + 1, local.tm_mday)};
}

std::optional<DosDateTime> LocalDosDateTime(std::time_t moment) {
    std::tm local{};
    if (!localtime_r(&moment, &local)) return std::nullopt;
    return ToDosDateTime(local);
}

}  // namespace zipper
