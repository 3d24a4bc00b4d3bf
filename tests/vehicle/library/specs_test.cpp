#include "vehicle/library/scan.h"

#include "base/json_writer.h"
#include "support/game_tree_builder.h"
#include "support/library_cars.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace kelmor::library {
namespace {

using testsupport::GameTree;

// The headline figures of the test CARP car: 305 N·m at 3500 RPM, and
// power peaking at the 240 N·m sample of 6000 RPM.
vehicle::Specs carpSpecs() {
  vehicle::Specs s;
  s.MassKg = 1450;
  s.PeakNm = 305;
  s.PeakTorqueRPM = 3500;
  s.PeakKW = 6000 * 240 * std::numbers::pi / 30000;
  s.PeakPowerRPM = 6000;
  s.KWPerTonne = 1000 * s.PeakKW / 1450;
  s.Forward = 6;
  s.AutoForward = 4;
  s.Redline = 7200;
  return s;
}

vehicle::Specs zrkSpecs(const std::string& text) {
  return vehicle::EngineOf(*vehicle::Parse(vehicle::Kind::ZRK, text))->Specs();
}

TEST(LibrarySpecs, ScannedRowsCarryTheEngineFigures) {
  GameTree tree;
  const std::string withMass = testsupport::ValidZrk().add(2, {"1325"}, "CARP override").text();
  tree.archive("DATA/CARS/f40/car.viv", {{"carp.txt", carpText()},
                                         {"carp.zrk", zrkText()},
                                         {"carp1.txt", carpText()},
                                         {"carp1.zrk", withMass},
                                         {"carp2.txt", brokenCarpText()}});
  tree.file("DATA/EXCARS/a/carp.txt", testsupport::CarpCar().set(2, "1600").text());
  tree.file("DATA/EXCARS/a/carp.zrk", zrkText());

  ScanResult r = ScanGame(Context(), tree.root());
  ASSERT_TRUE(r.status) << r.status.error().message();
  const std::vector<Row>& rows = r.catalog.Rows;
  ASSERT_EQ(rows.size(), 7u);

  // The CARP text's figures, derived by hand.
  ASSERT_TRUE(rows[0].Specs);
  const vehicle::Specs txt = *rows[0].Specs;
  const vehicle::Specs expected = carpSpecs();
  EXPECT_EQ(txt.MassKg, expected.MassKg);
  EXPECT_EQ(txt.PeakNm, expected.PeakNm);
  EXPECT_EQ(txt.PeakTorqueRPM, expected.PeakTorqueRPM);
  EXPECT_DOUBLE_EQ(txt.PeakKW, expected.PeakKW);
  EXPECT_EQ(txt.PeakPowerRPM, expected.PeakPowerRPM);
  EXPECT_DOUBLE_EQ(txt.KWPerTonne, expected.KWPerTonne);
  EXPECT_EQ(txt.Forward, 6);
  EXPECT_EQ(txt.AutoForward, 4);
  EXPECT_EQ(txt.Redline, 7200);
  EXPECT_GT(txt.BandStartRPM, 0);
  EXPECT_GE(txt.BandEndRPM, txt.BandStartRPM);

  // A ZRK profile without a mass of its own takes its chassis's mass, in
  // the archive and beside a loose file.
  vehicle::Specs noMass = zrkSpecs(zrkText());
  ASSERT_EQ(noMass.MassKg, 0);
  ASSERT_GT(noMass.PeakKW, 0);
  for (const auto& [index, mass] : {std::pair{1, 1450.0}, {6, 1600.0}}) {
    ASSERT_TRUE(rows[index].Specs) << index;
    vehicle::Specs want = noMass;
    want.MassKg = mass;
    want.KWPerTonne = 1000 * noMass.PeakKW / mass;
    EXPECT_EQ(*rows[index].Specs, want) << index;
  }
  // Its own mass override wins over the chassis.
  ASSERT_TRUE(rows[3].Specs);
  EXPECT_EQ(*rows[3].Specs, zrkSpecs(withMass));
  EXPECT_EQ(rows[3].Specs->MassKg, 1325);

  // A configuration whose engine cannot be analysed is listed without.
  EXPECT_EQ(rows[4].Issue, "invalid legacy RPM range");
  EXPECT_FALSE(rows[4].Specs);
}

TEST(LibrarySpecs, RowJSONCarriesSpecsUnderTheFieldNames) {
  GameTree tree;
  const std::string viv = tree.archive("car/car.viv", {{"carp.txt", carpText()}, {"carp1.txt", brokenCarpText()}});
  Result<std::vector<Row>> rows = Inspect(viv);
  ASSERT_TRUE(rows) << rows.error().message();
  ASSERT_EQ(rows->size(), 2u);

  const std::string json = encodeJson((*rows)[0]).value();
  const std::size_t at = json.find(R"(,"specs":)");
  ASSERT_NE(at, std::string::npos) << json;
  EXPECT_LT(json.find(R"("hash":)"), at);  // between the hash and the rest
  EXPECT_NE(json.find(R"("specs":{"MassKg":1450,"PeakKW":)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("Forward":6,"AutoForward":4,"Redline":7200})"), std::string::npos) << json;

  // Left out when absent.
  EXPECT_EQ(encodeJson((*rows)[1]).value().find("specs"), std::string::npos);
}

}  // namespace
}  // namespace kelmor::library
