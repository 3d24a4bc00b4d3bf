/*
 * Tests how the vehicle report chooses and draws car portraits. `VehicleRoster` reduces library
 * rows to one per vehicle, and `loadPortraits` turns the roster into names and PNG pictures
 * through a renderer. Here the renderer is either a counting fake or the real preview path over a
 * built archive. The portraits then go to HTML as data URLs, to Typst as numbered files through a
 * caller-supplied writer, and into a PDF grid that advances the document's cursor and breaks
 * pages. PDF failures from bad pictures surface only when the document is output.
 */
#include "reports/avatars.h"

#include "base/png.h"
#include "pdf_fixture.h"
#include "support/fce_builder.h"
#include "support/pdf_probe.h"
#include "support/temp_dir.h"
#include "support/tga_builder.h"
#include "support/viv_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace kelmor::reports {
namespace {

using ::testing::HasSubstr;

// The vehicle ID defaults to empty so that cases can exercise the fallback key of file and car
// name.
library::Row row(std::string car, std::string path, std::string entry, int level, std::string vehicleID = "") {
  library::Row r;
  r.Car = std::move(car);
  r.Source.Path = std::move(path);
  r.Source.Entry = std::move(entry);
  r.Level = level;
  r.VehicleID = std::move(vehicleID);
  return r;
}

// Car name, level and entry of each roster row, to compare in one line.
std::vector<std::string> brief(const std::vector<library::Row>& rows) {
  // Each row becomes car/level/entry; loose files show an empty entry after the last slash.
  std::vector<std::string> out;
  for (const library::Row& r : rows) out.push_back(r.Car + "/" + std::to_string(r.Level) + "/" + r.Source.Entry);
  return out;
}

TEST(VehicleRoster, KeepsOneRowPerVehiclePreferringArchivesThenLowLevels) {
  using Want = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<library::Row> rows;
    Want want;
  };
  // The second and third cases hold the same two rows in swapped order and keep different ones, so
  // the result depends on row order. In the last case, the row with an empty car name is dropped
  // even though it has a vehicle ID.
  const Case cases[] = {
      {"lowest level takes the first place",
       {row("Vector", "/c/vec/CAR.VIV", "carp2.txt", 2, "v1"), row("Other", "/c/o/CAR.VIV", "carp.txt", 0, "v2"),
        row("Vector", "/c/vec/CAR.VIV", "carp.txt", 0, "v1")},
       {"Vector/0/carp.txt", "Other/0/carp.txt"}},
      {"an archive entry beats a loose file of a lower level",
       {row("Vector", "/c/vec/carp.txt", "", 0, "v1"), row("Vector", "/c/vec/CAR.VIV", "carp3.txt", 3, "v1")},
       {"Vector/3/carp3.txt"}},
      {"a loose file replaces an archive entry only by its lower level",
       {row("Vector", "/c/vec/CAR.VIV", "carp3.txt", 3, "v1"), row("Vector", "/c/vec/carp.txt", "", 0, "v1")},
       {"Vector/0/"}},
      {"a tie keeps the first row",
       {row("Vector", "/c/a/CAR.VIV", "carp1.txt", 1, "v1"), row("Vector", "/c/b/CAR.VIV", "carp1.zrk", 1, "v1")},
       {"Vector/1/carp1.txt"}},
      {"without vehicle IDs the file and car name decide",
       {row("Vector", "/c/a.txt", "", 0), row("Vector", "/c/b.txt", "", 0), row("Vector", "/c/a.txt", "", 1)},
       {"Vector/0/", "Vector/0/"}},
      {"an empty car name starts no vehicle",
       {row("", "/c/x/CAR.VIV", "carp.txt", 0, "v9"), row("Vector", "/c/vec/CAR.VIV", "carp.txt", 0, "v1")},
       {"Vector/0/carp.txt"}},
  };
  for (const Case& c : cases) EXPECT_EQ(brief(VehicleRoster(c.rows)), c.want) << c.name;
  // The same loose file under two car names counts as two vehicles.
  EXPECT_EQ(VehicleRoster({row("A", "/a.txt", "", 0), row("B", "/a.txt", "", 0)}).size(), 2u);
}

// A renderer that counts its calls and fails for the paths it is told.
struct FakeRenderer {
  // Calls are counted before the failure check, so failed renders count too.
  int calls = 0;
  std::set<std::string> failing;
  std::function<void()> onCall;
  PortraitRenderer renderer() {
    return [this](const avatar::Key& key) -> Result<Image> {
      ++calls;
      if (onCall) onCall();
      if (failing.count(key.Path)) return fail("no vehicle model source");
      Image p;
      p.Mode = Alpha::Premultiplied;
      p.Width = 4;
      p.Height = 2;
      // A 4 × 2 picture takes 4 bytes per pixel, so 32 bytes, all set to 200.
      p.Pix.assign(4 * 2 * 4, 200);
      return p;
    };
  }
};

// Each vehicle gets its own archive path and vehicle ID, so the roster keeps every row.
ReportData reportOf(int vehicles, bool avatars) {
  ReportData r;
  r.Options.VehicleAvatars = avatars;
  for (int i = 0; i < vehicles; ++i) {
    std::string n = std::to_string(i);
    r.Vehicles.push_back(row("Car " + n, "/cars/" + n + "/CAR.VIV", "carp.txt", 0, "v" + n));
  }
  return r;
}

TEST(LoadPortraits, TheFirstTwentyFourSuccessfulPicturesAndNamesForTheRest) {
  ReportData report = reportOf(30, true);
  FakeRenderer fake;
  // Two failures fall within the first 24 attempts, so loading has to go further to reach its
  // limit of pictures.
  fake.failing = {"/cars/2/CAR.VIV", "/cars/5/CAR.VIV"};
  std::vector<portrait> got = loadPortraits(Context(), report, fake.renderer());
  ASSERT_EQ(got.size(), 30u);
  int pictures = 0;
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(got[i].Name, "Car " + std::to_string(i));
    // Vehicles 0 to 25 are tried: 26 attempts minus 2 failures gives 24 pictures. Every later
    // vehicle gets its name only.
    const bool want = i < 26 && i != 2 && i != 5;  // two failures do not use up the 24
    EXPECT_EQ(!got[i].PNG.empty(), want) << i;
    if (!got[i].PNG.empty()) {
      ++pictures;
      // A successful render comes back PNG-encoded, so it starts with the standard PNG signature.
      EXPECT_EQ(got[i].PNG.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
  }
  EXPECT_EQ(pictures, MaxPortraits);
  EXPECT_EQ(fake.calls, 26);  // no load after the 24th picture
}

TEST(LoadPortraits, NamesAloneWithoutAvatarsOrPathsAndAnEarlyEndOnCancel) {
  FakeRenderer fake;
  // With avatars turned off, every vehicle still gets its name, but the renderer is never called.
  std::vector<portrait> names = loadPortraits(Context(), reportOf(5, false), fake.renderer());
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(fake.calls, 0);
  for (const portrait& p : names) EXPECT_TRUE(p.PNG.empty());

  ReportData pathless = reportOf(0, true);
  // A row without a source path cannot be rendered, so it gets a name and no render call.
  pathless.Vehicles.push_back(row("Telemetry car", "", "", 0, "t"));
  EXPECT_EQ(loadPortraits(Context(), pathless, fake.renderer()).size(), 1u);
  EXPECT_EQ(fake.calls, 0);

  Context ctx;
  FakeRenderer cancelling;
  // The cancel happens inside the third render. That render still completes, and loading stops
  // before the fourth vehicle.
  cancelling.onCall = [&] {
    if (cancelling.calls == 3) ctx.cancel();
  };
  std::vector<portrait> early = loadPortraits(ctx, reportOf(10, true), cancelling.renderer());
  EXPECT_EQ(early.size(), 3u);  // the third vehicle is finished, the fourth never begun
}

TEST(LoadPortraits, RendersARealArchiveThroughThePreviewPictures) {
  testsupport::TempDir dir("portraits");
  testsupport::FceModel model;
  // One box-shaped part and a 4 × 4 solid texture, packed into a `CAR.VIV` archive, are enough for
  // the real preview renderer.
  model.parts = {testsupport::FceBox(":HB", {1, 0.6f, 2.2f})};
  std::vector<std::uint8_t> fce = testsupport::FceBytes(model);
  std::vector<std::uint8_t> tga = testsupport::TgaBytes(testsupport::TgaSolid(4, 4, {200, 0, 0, 255}));
  std::string archive =
      dir.Write("CAR.VIV", testsupport::VivBytes(testsupport::VivLayout(
                               {{"car.fce", std::string(fce.begin(), fce.end())},
                                {"car00.tga", std::string(tga.begin(), tga.end())}})))
          .string();
  ReportData report = reportOf(0, true);
  report.Vehicles.push_back(row("Real", archive, "carp.txt", 0, "r"));
  // Without a renderer argument, `loadPortraits` renders through the real preview pictures.
  std::vector<portrait> got = loadPortraits(Context(), report);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_GE(got[0].PNG.size(), 24u);
  // PNG stores the width and height as big-endian 32-bit numbers in the IHDR chunk, at bytes 16
  // and 20.
  auto be32 = [&](std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(got[0].PNG.data()) + at;
    return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  };
  EXPECT_EQ(got[0].PNG.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(16), avatar::PictureWidth);
  EXPECT_EQ(be32(20), avatar::PictureHeight);
}

TEST(PortraitWriters, DataUrlsAndNumberedTypstFiles) {
  const std::vector<portrait> portraits = {{"No picture", ""}, {"Also none", ""}, {"Third", "PNGDATA"}};
  std::vector<htmlPortrait> html = htmlPortraits(portraits);
  ASSERT_EQ(html.size(), 3u);
  // A portrait with no picture keeps its place and name but gets an empty URL.
  EXPECT_EQ(html[0].URL, "");
  EXPECT_EQ(html[2].Name, "Third");
  EXPECT_EQ(html[2].URL, "data:image/png;base64,UE5HREFUQQ==");

  std::map<std::string, std::string> files;
  // File names use the 1-based position padded to two digits, so the third portrait becomes
  // `vehicle-03.png`. Portraits without pictures get an empty `File` and no write.
  auto result = typstPortraits(portraits, [&](const std::string& name, const WriteFunc& content) {
    return content([&](std::span<const std::uint8_t> b) -> Status {
      files[name].append(reinterpret_cast<const char*>(b.data()), b.size());
      return {};
    });
  });
  ASSERT_TRUE(result) << result.error().message();
  ASSERT_EQ(result->size(), 3u);
  EXPECT_EQ((*result)[0].File, "");
  EXPECT_EQ((*result)[2].File, "vehicle-03.png");
  EXPECT_EQ((*result)[2].Name, "Third");
  EXPECT_EQ(files, (std::map<std::string, std::string>{{"vehicle-03.png", "PNGDATA"}}));

  int calls = 0;
  // Writing stops at the first failure and returns its error, so the second picture is never
  // written.
  auto failed = typstPortraits({{"A", "x"}, {"B", "y"}}, [&](const std::string&, const WriteFunc&) -> Status {
    ++calls;
    return fail("disk full");
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "disk full");
  EXPECT_EQ(calls, 1);
}

std::string tinyPNG() {
  // An 8 × 4 premultiplied raster in a single colour, encoded to PNG for the grid tests.
  Image raster(8, 4, Alpha::Premultiplied);
  raster.Fill({24, 103, 173, 255});
  return *EncodePNG(raster);
}

pdf::Document gridDocument() { return testing::reportPage(); }

std::string output(pdf::Document& doc) {
  testsupport::ByteSink sink;
  Status s = doc.output(sink.writer());
  EXPECT_TRUE(s) << s.error().message();
  return sink.text();
}

TEST(PdfPortraits, NinePortraitsMakeThreeGridRowsWithCutNames) {
  pdf::Document doc = gridDocument();
  std::vector<portrait> portraits;
  for (int i = 0; i < 9; ++i) portraits.push_back({"Car " + std::to_string(i), i == 4 ? "" : tinyPNG()});
  portraits[1].Name = "Automobili Lamborghini Countach Quattrovalvole Anniversary";
  doc.setY(30);
  pdfPortraits(doc, portraits, 210, 297);
  // Each grid row advances `y` by 22, so three rows take it from 30 to 96. `x` returns to the left
  // margin at 12.
  EXPECT_DOUBLE_EQ(doc.y(), 30 + 3 * 22);
  EXPECT_DOUBLE_EQ(doc.x(), 12);
  testsupport::PdfProbe probe(output(doc));
  EXPECT_EQ(probe.check().status, 0);
  EXPECT_EQ(probe.pages(), 1);
  std::string images = probe.images();
  // The image listing has two header lines, so the line count minus two gives the embedded images.
  // That is 8, because portrait 4 has no picture.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n') - 2, 8) << images;
  std::string text = probe.text();
  EXPECT_THAT(text, HasSubstr("Car 0"));
  EXPECT_THAT(text, HasSubstr("Car 8"));
  EXPECT_THAT(text, HasSubstr("Automobili Lamborghini"));
  // A name too long for its cell is cut and ends with an ellipsis, so the name's tail never
  // reaches the page.
  EXPECT_THAT(text, HasSubstr("…"));
  EXPECT_THAT(text, Not(HasSubstr("Anniversary")));
}

TEST(PdfPortraits, AGridRowThatWouldEndBelowTheBottomStartsANewPage) {
  pdf::Document doc = gridDocument();
  std::vector<portrait> portraits(9, portrait{"Car", ""});
  doc.setY(297 - 14 - 22 - 10);  // room for one grid row only
  pdfPortraits(doc, portraits, 210, 297);
  EXPECT_EQ(doc.pageNo(), 2);
  // The new page starts at `y` = 14, and the two remaining rows take it to 14 + 2 × 22 = 58.
  EXPECT_DOUBLE_EQ(doc.y(), 14 + 2 * 22);  // rows two and three on the new page

  pdf::Document none = gridDocument();
  // An empty list leaves the document as it was: no rows, no page and no font change.
  pdfPortraits(none, {}, 210, 297);
  EXPECT_DOUBLE_EQ(none.y(), 14);
  EXPECT_DOUBLE_EQ(none.fontSizePt(), 12);  // not even the font size is touched
}

TEST(PdfPortraits, APictureTheDocumentCannotDecodeFailsIt) {
  pdf::Document doc = gridDocument();
  // `pdfPortraits` accepts any bytes, and the bad PNG only fails when the document is output. The
  // image is named by the portrait's index.
  pdfPortraits(doc, {{"Broken", "\x89PNG but not really"}}, 210, 297);
  Status s = doc.output([](std::span<const std::uint8_t>) -> Status { return fail("written"); });
  ASSERT_FALSE(s);
  EXPECT_THAT(s.error().message(), HasSubstr("invalid PNG image \"vehicle-portrait-0\""));
}

}  // namespace
}  // namespace kelmor::reports
