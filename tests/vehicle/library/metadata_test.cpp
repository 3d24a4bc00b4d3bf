/*
 * Checks how car metadata is derived. Serial, class and name come from front-end data files that
 * are read through a FileReader and tried one language after another. Names are decoded and
 * trimmed. Car IDs are derived from folder names under EXCARS, classes from TRAFFIC and PURSUIT
 * folders, and a fallback name from the path. Files are served from an in-memory map, so each case
 * decides exactly which fedata files exist.
 */
#include "vehicle/library/metadata.h"

#include "support/game_tree_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kelmor::library {
namespace {

using testsupport::FedataBytes;
using testsupport::Fedata;
using testsupport::FedataImage;

FileReader readerOf(const std::map<std::string, std::string>& files) {
  // The map is captured by copy, so the reader stays usable after the caller's map is gone. A name
  // that is not in the map fails with NotExist, as an absent file would.
  return [files](std::string_view name) -> Result<std::string> {
    auto it = files.find(std::string(name));
    if (it == files.end()) return fail(ErrorKind::NotExist, "no such file");
    return it->second;
  };
}

TEST(LibraryMetadata, FrontEndDataFallbacks) {
  // Each image breaks one rule: a size of 959, a format byte of 3, or different flags.
  FedataImage shortFile = Fedata(7, 0, "Short");
  shortFile.size = 959;
  FedataImage wrongFormat = Fedata(8, 0, "Wrong");
  wrongFormat.format = 3;
  FedataImage pursuit = Fedata(9, 2, "Interceptor");
  pursuit.flags = 0x12;
  FedataImage regularPursuit = Fedata(10, 9, "Patrol");
  regularPursuit.flags = 0x10;
  FedataImage notPursuit = Fedata(11, 3, "Hauler");
  notPursuit.flags = 0x21;

  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string name, cls;
    std::optional<std::uint16_t> serial;
  };
  // fedata.eng is tried first, and another language is used when it is missing or unusable. Serial
  // and class stay with the first usable file even when the name comes from a later one, e.g.
  // serial 45 and class A from eng with the name from ger. Class bytes 0 to 3 give AAA, AA, A and
  // B, and 4 gives no class. Flags with high nibble 1 make a pursuit car: "Pursuit A" with class
  // byte 2, or "Regular Pursuit" when the class byte (9) has no class.
  const Case cases[] = {
      {"none", {}, "", "", std::nullopt},
      {"english", {{"fedata.eng", FedataBytes(Fedata(42, 1, "Falcon GT"))}}, "Falcon GT", "AA", 42},
      {"too short english, usable german",
       {{"fedata.eng", FedataBytes(shortFile)}, {"fedata.ger", FedataBytes(Fedata(43, 3, "Falke"))}},
       "Falke", "B", 43},
      {"wrong format byte skipped",
       {{"fedata.eng", FedataBytes(wrongFormat)}, {"fedata.jpn", FedataBytes(Fedata(44, 0, "Hayabusa"))}},
       "Hayabusa", "AAA", 44},
      {"empty english name, german name",
       {{"fedata.eng", FedataBytes(Fedata(45, 2, ""))}, {"fedata.ger", FedataBytes(Fedata(46, 0, "Name"))}},
       "Name", "A", 45},
      {"blank name counts as empty",
       {{"fedata.eng", FedataBytes(Fedata(45, 2, "  \t "))}, {"fedata.fre", FedataBytes(Fedata(46, 0, "Nom"))}},
       "Nom", "A", 45},
      {"pursuit class", {{"fedata.eng", FedataBytes(pursuit)}}, "Interceptor", "Pursuit A", 9},
      {"pursuit without class", {{"fedata.eng", FedataBytes(regularPursuit)}}, "Patrol", "Regular Pursuit", 10},
      {"flags high nibble 2 is no pursuit", {{"fedata.eng", FedataBytes(notPursuit)}}, "Hauler", "B", 11},
      {"class byte out of range", {{"fedata.eng", FedataBytes(Fedata(12, 4, "X"))}}, "X", "", 12},
  };
  for (const Case& c : cases) {
    Metadata m = readMetadata(readerOf(c.files));
    EXPECT_EQ(m.Name, c.name) << c.what;
    EXPECT_EQ(m.Class, c.cls) << c.what;
    EXPECT_EQ(m.Serial, c.serial) << c.what;
  }
}

// Where the name is looked for, and how it is decoded.
TEST(LibraryMetadata, Names) {
  auto nameOf = [](const FedataImage& f) {
    return readMetadata(readerOf({{"fedata.eng", FedataBytes(f)}})).Name;
  };
  // Byte 0xEB is read as Windows-1252 ë, and the blank and tab around the name are removed.
  FedataImage f = Fedata(1, 0, "  Citro\xEBn DS\t");
  EXPECT_EQ(nameOf(f), "Citro\u00ebn DS");  // Windows-1252, trimmed
  f.name = "Citro\u00ebn DS";
  EXPECT_EQ(nameOf(f), "Citro\u00ebn DS");  // already UTF-8
  // 0x80 is not valid UTF-8, so it is decoded as the Windows-1252 euro sign.
  f.name = "\x80uro";
  EXPECT_EQ(nameOf(f), "\u20acuro");

  // The cut falls within the five blanks, and trimming then leaves only the 250 letters.
  f.name = std::string(250, 'a') + "     " + std::string(45, 'b');  // 300 bytes, cut inside the blanks
  EXPECT_EQ(nameOf(f), std::string(250, 'a'));

  f.name = "Gated";
  // Gate value 2 hides the name; 3 lets it through for the offset checks below.
  f.nameGate = 2;
  EXPECT_EQ(nameOf(f), "");
  f.nameGate = 3;
  f.nameOffset = 971;  // inside the fixed part
  EXPECT_EQ(nameOf(f), "");
  f.nameOffset = 972;
  f.size = 972;  // offset at the end of the file
  EXPECT_EQ(nameOf(f), "");
  // Only three name bytes fit before the end of the file, so the name is cut to "Gat".
  f.size = 975;  // runs to the end without a NUL
  EXPECT_EQ(nameOf(f), "Gat");
  f.size = 1000;
  f.nameOffset = 4000;  // beyond the file
  EXPECT_EQ(nameOf(f), "");

  // A file between 960 and 972 bytes gives serial and class, but no name.
  FedataImage small = Fedata(77, 1, "");
  // Size 965 lies between 960 and 972.
  small.size = 965;
  Metadata m = readMetadata(readerOf({{"fedata.eng", FedataBytes(small)}}));
  EXPECT_EQ(m.Serial, 77);
  EXPECT_EQ(m.Class, "AA");
  EXPECT_EQ(m.Name, "");
}

TEST(LibraryMetadata, ExtraFolderCarIDs) {
  struct Case {
    std::string path;
    std::uint32_t id;
  };
  // "a" gives 1010, and upper and lower case spell the same ID. TRAFFIC sets 0x20000000 over the
  // same low value (0x3F2 is 1010), and COPS sets 0x30000000 over 0x5AB for "ab". The "+++++" case
  // shows the base: 999 plus 40 times a sum of powers of 40, for up to five characters. Any other
  // layout, or a name outside the alphabet, gives 0.
  const Case cases[] = {
      {"/g/DATA/EXCARS/a/car.viv", 1010},
      {"/g/data/excars/A/carp.txt", 1010},
      {"/g/DATA/EXCARS/TRAFFIC/a/car.viv", 0x200003F2},
      {"/g/DATA/EXCARS/COPS/ab/car.viv", 0x300005AB},
      {"/g/DATA/excars/cops/AB/car.viv", 0x300005AB},
      {"/g/DATA/EXCARS/+++++/car.viv", 40 * (1 + 40 + 1600 + 64000 + 2560000) + 999},
      {"/g/DATA/EXCARS/abcdef/car.viv", 0},   // six characters
      {"/g/DATA/EXCARS/a b/car.viv", 0},      // outside the alphabet
      {"/g/DATA/EXCARS/\xc3\xa4/car.viv", 0},
      {"/g/DATA/CARS/a/car.viv", 0},
      {"/g/DATA/EXCARS/car.viv", 0},          // directly in EXCARS: the car folder is EXCARS
      {"/g/DATA/EXCARS/TRAFFIC/car.viv", 0},
      {"/g/DATA/TRAFFIC/a/car.viv", 0},        // kind bits need EXCARS above
      {"car.viv", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(extraFolderID(c.path), c.id) << c.path;
}

TEST(LibraryMetadata, FolderClassAndFallbackName) {
  // Only TRAFFIC directly under a CARS folder gives a class, and PURSUIT under it gives Regular
  // Pursuit. Case does not matter, and backslashes also separate folders.
  const std::pair<std::string, std::string> classes[] = {
      {"/g/DATA/CARS/TRAFFIC/bus", "Traffic"},
      {"/g/data/cars/traffic/pursuit/cop", "Regular Pursuit"},
      {"/g/DATA/CARS/TRAFFIC", "Traffic"},
      {"/g/DATA/CARS/TRAFFIC/PURSUIT", "Regular Pursuit"},
      {"/g/DATA/CARS/f40", ""},
      {"/g/DATA/EXCARS/TRAFFIC/a", ""},
      {"traffic/pursuit", ""},  // the first element is never the traffic folder
      {"cars/traffic", "Traffic"},
      {"x\\cars\\traffic\\pursuit", "Regular Pursuit"},
  };
  for (const auto& [folder, cls] : classes) EXPECT_EQ(folderClass(folder), cls) << folder;

  // The car's folder name is used, but when that folder is CARS or Traffic the name keeps more of
  // the path.
  EXPECT_EQ(fallbackCarName("/g/DATA/CARS/f40/carp.txt"), "f40");
  EXPECT_EQ(fallbackCarName("/g/DATA/CARS/carp.txt"), "DATA/CARS/carp.txt");
  EXPECT_EQ(fallbackCarName("/g/DATA/CARS/Traffic/car.viv"), "CARS/Traffic/car.viv");
}

}  // namespace
}  // namespace kelmor::library
