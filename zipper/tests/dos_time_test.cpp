#include <gtest/gtest.h>

#include "dos_time.h"

namespace zipper {
namespace {

std::tm Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return tm;
}

TEST(DosTimeTest, PacksFieldsWithSecondsRoundedDown) {
    DosDateTime packed = ToDosDateTime(Local(2021, 6, 15, 13, 45, 31));
    // Seconds are held in steps of two, so 31 is stored as 15; minutes count in units of 32 and
    // hours in units of 2048.
    EXPECT_EQ(packed.time, 13 * 2048 + 45 * 32 + 15);
    EXPECT_EQ(packed.date, (2021 - 1980) * 512 + 6 * 32 + 15);
}

TEST(DosTimeTest, RangeEdgesAreKept) {
    EXPECT_EQ(ToDosDateTime(Local(1980, 1, 1, 0, 0, 0)), (DosDateTime{0, 1 * 32 + 1}));
    EXPECT_EQ(ToDosDateTime(Local(2107, 12, 31, 23, 59, 59)),
              (DosDateTime{23 * 2048 + 59 * 32 + 29, 127 * 512 + 12 * 32 + 31}));
}

TEST(DosTimeTest, TimesOutsideTheRangeAreClampedNotWrapped) {
    EXPECT_EQ(ToDosDateTime(Local(1975, 7, 4, 12, 30, 10)), (DosDateTime{0, 1 * 32 + 1}));
    EXPECT_EQ(ToDosDateTime(Local(2150, 3, 1, 8, 0, 0)),
              (DosDateTime{23 * 2048 + 59 * 32 + 29, 127 * 512 + 12 * 32 + 31}));
}

TEST(DosTimeTest, LeapSecondStaysInItsMinute) {
    // Halving 60 would give 30, so the expected 29 shows the second being held at the minute's
    // last step.
    EXPECT_EQ(ToDosDateTime(Local(2016, 12, 31, 23, 59, 60)).time, 23 * 2048 + 59 * 32 + 29);
}

}  // namespace
}  // namespace zipper
