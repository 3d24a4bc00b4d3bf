/*
 * Checks the committed sample car tree in three ways. WriteSamples, writing into a temporary
 * folder, must reproduce the committed samples folder byte for byte. ScanGame over that folder
 * must list every SampleCar at each of its levels with specs that match the SampleCars table. Each
 * archive's model and skin must load through the size and avatar readers. treeOf reads a whole
 * folder into a map keyed by relative path, so the two trees can be compared in both directions.
 */
#include "sample_cars.h"

#include "support/temp_dir.h"
#include "vehicle/avatar/avatar.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/slots.h"
#include "vehicle/library/source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace kelmor::samples {
namespace {

const std::string samplesRoot = KELMOR_SOURCE_DIR "/samples";

// Every regular file below a folder by its "/"-separated relative path.
std::map<std::string, std::string> treeOf(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  // Only regular files are read. Folders and other entries do not count, so an empty folder makes
  // no difference between the trees.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // generic_string gives "/" separators on every platform, so the keys of the two trees and the
    // "README.md" key match. Binary reading keeps the bytes unchanged for the comparison.
    files[e.path().lexically_relative(root).generic_string()] = bytes.str();
  }
  return files;
}

TEST(Samples, TheToolWritesTheCommittedFilesAgain) {
  testsupport::TempDir dir("samples");
  // WriteSamples returns one entry per written file, as the last check of this test shows.
  auto written = WriteSamples(Context(), dir.path());
  ASSERT_TRUE(written) << written.error().message();
  const std::map<std::string, std::string> fresh = treeOf(dir.Path());
  std::map<std::string, std::string> committed = treeOf(samplesRoot);
  // README.md is the only committed file that make_samples does not write, so it is left out
  // before the comparison.
  committed.erase("README.md");  // the one file people write
  ASSERT_FALSE(fresh.empty());
  // This loop catches files that are written but not committed. The loop below catches files that
  // are committed but no longer written.
  for (const auto& [path, bytes] : fresh) {
    auto it = committed.find(path);
    if (it == committed.end()) {
      ADD_FAILURE() << "samples/" << path << " is not committed; run make_samples";
      continue;
    }
    // The comparison is wrapped in EXPECT_TRUE, so a mismatch prints the path instead of both
    // files' bytes.
    EXPECT_TRUE(it->second == bytes) << "samples/" << path << " differs from what make_samples writes now";
  }
  for (const auto& [path, bytes] : committed) {
    EXPECT_TRUE(fresh.count(path)) << "samples/" << path << " is not made by make_samples";
  }
  EXPECT_EQ(written->size(), fresh.size());
}

TEST(Samples, ScanListsEveryCarWithoutAProblem) {
  library::ScanResult r = library::ScanGame(Context(), samplesRoot);
  ASSERT_TRUE(r.status) << r.status.error().message();
  // The streamed message calls front(), which is only evaluated when the check fails, and then the
  // list is not empty.
  EXPECT_TRUE(r.catalog.Diagnostics.empty()) << r.catalog.Diagnostics.front().Path << ": "
                                             << r.catalog.Diagnostics.front().Message;
  // Every car at every level it has, TXT and ZRK.
  std::size_t expected = 0;
  // Each car appears as a TXT row and a ZRK row for its base level and for every upgrade: a car
  // with two upgrades gives six rows.
  for (const SampleCar& car : SampleCars()) expected += 2 * (1 + car.upgrades.size());
  ASSERT_EQ(r.catalog.Rows.size(), expected);

  std::set<std::string> cars;
  for (const library::Row& row : r.catalog.Rows) {
    const std::string where = row.Source.String();
    EXPECT_EQ(row.Issue, "") << where;
    EXPECT_FALSE(row.Hash.empty()) << where;
    ASSERT_TRUE(row.Specs) << where;
    ASSERT_TRUE(row.Serial) << where;
    const SampleCar* car = nullptr;
    for (const SampleCar& c : SampleCars()) {
      if (c.name == row.Car) car = &c;
    }
    ASSERT_NE(car, nullptr) << where << ": " << row.Car;
    cars.insert(row.Car);
    EXPECT_EQ(*row.Serial, car->serial) << where;
    // classByte indexes the four class names and must stay below 4.
    EXPECT_EQ(row.Class, (std::array<const char*, 4>{"AAA", "AA", "A", "B"}[car->classByte])) << where;
    EXPECT_EQ(row.Specs->MassKg, car->massKg) << where;
    // Level 0 uses the base power. Level n uses upgrades[n − 1] as a multiplier, and at() throws
    // for a level beyond the list. The tolerance is 1 % of the expected power.
    const double power = car->powerKW * (row.Level == 0 ? 1 : car->upgrades.at(row.Level - 1));
    EXPECT_NEAR(row.Specs->PeakKW, power, power * 0.01) << where;
    EXPECT_EQ(row.Specs->Redline, car->redline) << where;
    EXPECT_EQ(row.Specs->Forward, car->forward[0]) << where;
    EXPECT_EQ(row.Specs->AutoForward, car->forward[1]) << where;
    // The loose car lives in the extra car folder and has a car ID there.
    EXPECT_EQ(row.CarID != 0, car->loose) << where;
    // A loose car has no archive entry in its source and a non-zero CarID, while an archived car
    // has neither.
    EXPECT_EQ(row.Source.Entry.empty(), car->loose) << where;
  }
  EXPECT_EQ(cars.size(), SampleCars().size());
}

TEST(Samples, ArchivesCarryAModelAndSkinTheReadersTake) {
  for (const SampleCar& car : SampleCars()) {
    // Loose cars have no CAR.VIV, so only archived cars are read here.
    if (car.loose) continue;
    const std::string archive = samplesRoot + "/DATA/CARS/" + car.folder + "/CAR.VIV";
    // The loop includes upgrades.size(), so the base level and every upgrade level are read.
    for (int level = 0; level <= static_cast<int>(car.upgrades.size()); ++level) {
      auto half = library::HalfSize(archive, library::Name(level, vehicle::Kind::TXT), level);
      ASSERT_TRUE(half) << car.folder << " level " << level << ": " << half.error().message();
      EXPECT_EQ(*half, car.half) << car.folder;
      // The avatar is built from the same archive entry whose half size was just checked.
      auto picture = avatar::Load(avatar::For(archive, library::Name(level, vehicle::Kind::TXT), level));
      ASSERT_TRUE(picture) << car.folder << " level " << level << ": " << picture.error().message();
      // The box is drawn in the skin's colour: the middle of the picture is
      // opaque and shaded from that colour, never from the default grey body.
      const auto px = picture->At(avatar::PictureWidth / 2, avatar::PictureHeight / 2);
      EXPECT_EQ(px[3], 255) << car.folder;
      // Channel indices of the skin's strongest and weakest colour. On a tie the lower index wins.
      const int strongest = car.rgb[0] >= car.rgb[1] && car.rgb[0] >= car.rgb[2] ? 0 : car.rgb[1] >= car.rgb[2] ? 1 : 2;
      const int weakest = car.rgb[0] <= car.rgb[1] && car.rgb[0] <= car.rgb[2] ? 0 : car.rgb[1] <= car.rgb[2] ? 1 : 2;
      // Only skins with a clear colour spread (more than 60 between the strongest and weakest
      // channel) are checked for the channel order.
      if (car.rgb[strongest] - car.rgb[weakest] > 60) {
        EXPECT_GT(px[strongest], px[weakest]) << car.folder;
      }
    }
  }
}

}  // namespace
}  // namespace kelmor::samples
