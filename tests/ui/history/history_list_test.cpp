/*
 * Checks the text helpers of the history list. They turn UTC dates into the local zone, build car
 * labels, decide how many car lines a row gets and how tall it is, and give the car lines and
 * hover list of one entry. ZoneGuard lets each case choose TZ and puts the process's own value
 * back afterwards.
 */
#include "ui/history/history_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kelmor::ui {
namespace {

// Sets TZ for the test and puts the caller's back afterwards.
class ZoneGuard {
 public:
  ZoneGuard() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  ~ZoneGuard() {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    // tzset makes the C library read TZ again; without it the new zone would not apply.
    tzset();
  }
  void set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  // Empty when TZ was unset, so the destructor unsets it rather than setting an empty zone.
  std::optional<std::string> saved_;
};

TEST(HistoryList, DatesInTheLocalTimeZone) {
  struct Case {
    const char* zone;
    const char* utc;
    const char* want;
  };
  // The zones are POSIX TZ strings, whose offset counts west of UTC. PST8 takes 03:00Z back eight
  // hours over the new year, and NZST-12 takes 12:30:05Z forward into 29 February. The half second
  // is dropped.
  const Case cases[] = {
      {"UTC0", "2024-05-17T07:03:41.5Z", "2024-05-17 07:03:41"},
      {"CEST-2", "2024-05-17T07:03:41Z", "2024-05-17 09:03:41"},
      {"PST8", "2024-01-01T03:00:00Z", "2023-12-31 19:00:00"},  // back over a year's end
      {"NZST-12", "2024-02-28T12:30:05Z", "2024-02-29 00:30:05"},
  };
  ZoneGuard guard;
  for (const Case& c : cases) {
    guard.set(c.zone);
    Result<Time> t = parseRFC3339(c.utc);
    ASSERT_TRUE(t) << c.utc;
    benchmark::HistoryEntry e;
    e.When = *t;
    EXPECT_EQ(historyDate(e), c.want) << c.zone;
  }
}

TEST(HistoryList, CarTextsAndRowMeasures) {
  const std::pair<benchmark::HistoryCar, const char*> cars[] = {
      {{"", "carp.txt", "/a/CAR.VIV::carp.txt"}, "carp.txt"},
      {{"carp.txt", "carp.txt", ""}, "carp.txt"},
      {{"Aster GT", "carp1.txt", ""}, "Aster GT / carp1.txt"},
  };
  for (const auto& [car, want] : cars) EXPECT_EQ(historyCarText(car), want);
  EXPECT_EQ(historyName(""), "Snapshot");
  EXPECT_EQ(historyName("Before the new gearbox"), "Before the new gearbox");

  const auto entries = [](std::vector<std::size_t> counts) {
    std::vector<benchmark::HistoryEntry> out;
    for (std::size_t n : counts) {
      out.emplace_back();
      out.back().Cars.resize(n);
    }
    return out;
  };
  struct Case {
    std::vector<std::size_t> cars;
    int lines, pitch;
  };
  // Lines follow the entry with the most cars, at least one and at most four. The pitches fit 15
  // pixels plus 16 per line, for example 15 + 3 × 16 = 63.
  const Case cases[] = {{{}, 1, 31}, {{0}, 1, 31}, {{2, 3}, 3, 63}, {{6, 3}, 4, 79}, {{5}, 4, 79}};
  for (const Case& c : cases) {
    const int m = historyCarLines(entries(c.cars));
    EXPECT_EQ(m, c.lines);
    EXPECT_EQ(historyRowPitch(m), c.pitch);
  }

  // Six cars in four lines: the fourth tells of the two not shown; the
  // hover text lists all six.
  benchmark::HistoryEntry six;
  for (int i = 1; i <= 6; ++i) six.Cars.push_back({"Car " + std::to_string(i), "carp.txt", ""});
  const std::vector<std::string> rows = historyCarRows(six, 4);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3], "Car 4 / carp.txt  ·  +2");
  EXPECT_EQ(historyCarList(six),
            "Car 1 / carp.txt\nCar 2 / carp.txt\nCar 3 / carp.txt\nCar 4 / carp.txt\nCar 5 / carp.txt\nCar 6 / carp.txt");
  six.Cars.resize(5);
  EXPECT_EQ(historyCarRows(six, 4).back(), "Car 4 / carp.txt  ·  +1");
  six.Cars.resize(2);
  EXPECT_EQ(historyCarRows(six, 3), (std::vector<std::string>{"Car 1 / carp.txt", "Car 2 / carp.txt"}));
}

}  // namespace
}  // namespace kelmor::ui
