/*
 * Tests the avatar picture for a car. Each test writes a VIV archive of synthetic FCE models and
 * TGA skins into a scratch folder, builds a Key and draws it with Load. Pictures are checked by
 * the pixel at (72, 36) on the box's top face, or by comparing whole pixel buffers between keys.
 * The tests also cover how For turns a source path or library row into a Key, the fallback from
 * upgrade levels to the base car, and the message each failure reports.
 */
#include "vehicle/avatar/avatar.h"

#include "support/temp_dir.h"
#include "support/fce_builder.h"
#include "support/tga_builder.h"
#include "support/viv_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kelmor::avatar {
namespace {

namespace fs = std::filesystem;
using testsupport::FceBox;
using testsupport::FceBytes;
using testsupport::FceModel;
using testsupport::TgaBytes;
using testsupport::TgaSolid;
using Bytes4 = std::array<std::uint8_t, 4>;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A scratch folder that also writes car archives.
class TempDir : public testsupport::TempDir {
 public:
  TempDir() : testsupport::TempDir("avatar") {}
  // Writes the entries into a VIV archive and returns its path; the name parameter lets one folder
  // hold several archives.
  std::string Archive(const Entries& entries, const std::string& name = "CAR.VIV") const {
    return Write(name, testsupport::VivBytes(testsupport::VivLayout(entries)));
  }
};

std::string str(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// Models told apart by their outline: a long low box and a tall short one.
std::string longBox() {
  FceModel m;
  // Named :HB so the mesh shows it as the body; the long and tall boxes differ only in their
  // sizes.
  m.parts = {FceBox(":HB", {1, 0.6f, 2.2f})};
  return str(FceBytes(m));
}
std::string tallBox() {
  FceModel m;
  m.parts = {FceBox(":HB", {1, 1.5f, 1})};
  return str(FceBytes(m));
}
std::string skin(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return str(TgaBytes(TgaSolid(4, 4, {r, g, b, 255}))); }
const std::string red = skin(200, 0, 0);
const std::string green = skin(0, 200, 0);

std::string brokenSkin() {
  testsupport::TgaImage img;
  // Image type 10 is run-length encoded; the single packet covers more pixels than the image
  // holds, and Load is expected to draw as if there were no skin.
  img.imageType = 10;
  img.width = 2;
  img.height = 2;
  img.packets = {{0x84, {{200, 0, 0, 255}}}};  // five pixels of four
  return str(TgaBytes(img));
}

// Sets Top, so the picture is the view from above that the pixel checks rely on.
Key topKey(std::string path, int level) { return Key{std::move(path), level, false, 0, true}; }

// Seen from above the box's top face has intensity 1.00025: a channel c
// becomes c + 8.
const Bytes4 redTop{208, 8, 8, 255};
const Bytes4 greenTop{8, 208, 8, 255};
const Bytes4 untexturedTop{114, 165, 218, 255};

Image load(const Key& key) {
  auto p = Load(key);
  // A failed load is reported here and yields an empty Image, so the caller's checks fail on their
  // own.
  EXPECT_TRUE(p) << p.error().message();
  return p ? *p : Image{};
}

TEST(AvatarKey, ForNamesTheArchiveOrTheFolderOfALooseFile) {
  // An archive path is kept as it is; a loose file gives its folder with the third field set; an
  // empty path gives the empty Key whatever the entry name.
  EXPECT_EQ(For("/games/cars/x/CAR.VIV", "carp2.txt", 2), (Key{"/games/cars/x/CAR.VIV", 2, false, 0, false}));
  EXPECT_EQ(For("/games/cars/x/carp1.zrk", "", 1), (Key{"/games/cars/x", 1, true, 0, false}));
  EXPECT_EQ(For("", "", 3), Key{});
  EXPECT_EQ(For("", "carp.txt", 0), Key{});

  library::Row row;
  row.Source = {"/games/cars/x/CAR.VIV", "carp3.zrk"};
  row.Level = 3;
  EXPECT_EQ(For(row), (Key{"/games/cars/x/CAR.VIV", 3, false, 0, false}));
  row.Source = {"/games/cars/x/CARP.TXT", ""};
  row.Level = 0;
  EXPECT_EQ(For(row), (Key{"/games/cars/x", 0, true, 0, false}));
  EXPECT_EQ(For(library::Row{}), Key{});
}

TEST(AvatarLoad, DrawsTheKeyLevelsModelAndSkin) {
  TempDir dir;
  const std::string path = dir.Archive({{"carp.txt", "x"}, {"car.fce", longBox()}, {"car00.tga", red},
                                        {"CAR2.FCE", longBox()}, {"car200.tga", green}});
  const Image base = load(topKey(path, 0));
  ASSERT_EQ(base.Width, PictureWidth);
  ASSERT_EQ(base.Height, PictureHeight);
  EXPECT_EQ(base.At(72, 36), redTop);
  EXPECT_EQ(load(topKey(path, 2)).At(72, 36), greenTop);  // entry names match without regard to case
}

TEST(AvatarLoad, MissingUpgradeModelFallsBackToTheBaseCarAndItsSkin) {
  TempDir dir;
  const std::string path =
      dir.Archive({{"car.fce", longBox()}, {"car00.tga", red}, {"car200.tga", green}, {"car3.fce", "broken"}});
  const Image base = load(topKey(path, 0));
  // Level 2 has no car2.fce, so the base model is drawn with car00.tga even though car200.tga
  // exists; the unparseable car3.fce at level 3 falls back the same way.
  EXPECT_EQ(load(topKey(path, 2)).Pix, base.Pix);  // not the level 2 skin
  EXPECT_EQ(load(topKey(path, 3)).Pix, base.Pix);  // a broken upgrade model is no better than none
}

TEST(AvatarLoad, UpgradeWithoutItsOwnSkinUsesTheBaseSkin) {
  TempDir dir;
  const std::string path = dir.Archive({{"car.fce", longBox()}, {"car00.tga", green}, {"car1.fce", tallBox()}});
  const Image level1 = load(topKey(path, 1));
  EXPECT_EQ(level1.At(72, 36), greenTop);
  // The tall box, not the base car: compare with an archive whose level 1
  // skin is the same green.
  TempDir other;
  const std::string same =
      other.Archive({{"car.fce", longBox()}, {"car1.fce", tallBox()}, {"car100.tga", green}});
  // Matching an archive whose level 1 skin is the same green shows that the tall box was drawn,
  // and differing from level 0 rules out the long base box.
  EXPECT_EQ(load(topKey(same, 1)).Pix, level1.Pix);
  EXPECT_NE(load(topKey(path, 0)).Pix, level1.Pix);
}

TEST(AvatarLoad, BrokenOrMissingSkinDrawsTheModelColours) {
  TempDir dir;
  const std::string broken = dir.Archive({{"car.fce", longBox()}, {"car00.tga", brokenSkin()}}, "a.viv");
  const std::string none = dir.Archive({{"car.fce", longBox()}}, "b.viv");
  EXPECT_EQ(load(topKey(broken, 0)).At(72, 36), untexturedTop);
  EXPECT_EQ(load(topKey(none, 0)).At(72, 36), untexturedTop);
  // The untextured body takes the palette paint too.
  Key painted = topKey(none, 0);
  painted.Paint = 1;
  // Paint 1 recolours the untextured body, moving the top face off the default colour.
  EXPECT_EQ(load(painted).At(72, 36), (Bytes4{240, 49, 49, 255}));
}

TEST(AvatarLoad, StandaloneFindsTheFolderArchiveWithoutRegardToCase) {
  TempDir dir;
  fs::create_directory(dir.Path() / "CAR.VIV");  // a folder of that name comes first in name order and is passed over
  dir.Archive({{"car.fce", longBox()}, {"car00.tga", red}}, "car.viv");
  // For on a loose carp.txt gives a standalone Key for its folder; Load then finds car.viv there
  // as CAR.VIV.
  Key key = For((dir.Path() / "carp.txt").string(), "", 0);
  key.Top = true;
  EXPECT_EQ(load(key).At(72, 36), redTop);

  TempDir empty;
  empty.Write("carp.txt", {'x'});
  auto missing = Load(Key{empty.Path().string(), 0, true, 0, false});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "no neighboring CAR.VIV");

  // A folder that does not exist reports NotExist, unlike an existing folder that lacks the
  // archive.
  auto gone = Load(Key{(empty.Path() / "nowhere").string(), 0, true, 0, false});
  ASSERT_FALSE(gone);
  EXPECT_TRUE(gone.error().is(ErrorKind::NotExist)) << gone.error().message();
}

TEST(AvatarLoad, ReportsWhyNoPictureCouldBeDrawn) {
  TempDir dir;
  const std::string noModel = dir.Archive({{"carp.txt", "x"}, {"car00.tga", red}}, "none.viv");
  const std::string badModel = dir.Archive({{"car.fce", "short"}}, "bad.viv");
  const std::string notArchive = dir.Write("plain.viv", {'n', 'o', 't', ' ', 'B', 'I', 'G', 'F', 0, 0, 0, 0, 0, 0, 0, 0});
  struct Case {
    Key key;
    std::string message;
  };
  // Levels -1 and 4 lie outside 0 to 3, so no model is tried. At level 2, car2.fce is missing, and
  // the error shown comes from car.fce, the base model tried last. The five-byte model fails as
  // geometry at level 1 too, through that fallback.
  const Case cases[] = {
      {Key{}, "no vehicle model source"},
      {Key{noModel, -1}, "no vehicle model source"},
      {Key{noModel, 4}, "no vehicle model source"},
      {Key{noModel, 2}, "entry \"car.fce\": file does not exist"},  // the base car's error, tried last
      {Key{badModel, 0}, "invalid FCE4 preview geometry"},
      {Key{badModel, 1}, "invalid FCE4 preview geometry"},
      {Key{notArchive, 0}, "invalid BIGF header"},
  };
  for (const Case& c : cases) {
    auto p = Load(c.key);
    ASSERT_FALSE(p) << c.key.Path << " " << c.key.Level;
    EXPECT_EQ(p.error().message(), c.message) << c.key.Path << " " << c.key.Level;
  }
  auto p = Load(Key{noModel, 0});
  ASSERT_FALSE(p);
  // The missing base model keeps the NotExist kind, not only its message.
  EXPECT_TRUE(p.error().is(ErrorKind::NotExist));
}

}  // namespace
}  // namespace kelmor::avatar
