/*
 * Tests how a vehicle Document becomes the simulator's parameter image and the legacy helpers
 * built on CARP records. A TXT document maps its own CARP records onto typed image fields, filling
 * missing records from stock defaults. A ZRK document needs a paired chassis: its overrides go
 * onto a copy of that chassis, and it brings its own engine profile. Physics and Validate must
 * report the same message for the same fault. Later tests cover gear tables, the torque warning,
 * the drag sample offset, and blank legacy and extended documents.
 */
#include "vehicle/document.h"
#include "vehicle/drag_sample.h"
#include "vehicle/templates.h"

#include "support/carp_car.h"
#include "support/zrk_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelmor::vehicle {
namespace {

using testsupport::CarpCar;
namespace param = sim::param;

// On a parse failure a test failure is recorded and an empty Document returned, so the caller's
// checks still run.
Document txt(const std::string& text) {
  auto doc = Parse(vehicle::Kind::TXT, text);
  EXPECT_TRUE(doc) << doc.error().message();
  return doc ? std::move(*doc) : Document();
}

carp::Document chassis(const CarpCar& car = CarpCar()) {
  auto doc = carp::Parse(car.text());
  EXPECT_TRUE(doc) << doc.error().message();
  return std::move(*doc);
}

Document zrkDoc(const testsupport::ZrkSketch& sketch = testsupport::ValidZrk()) {
  auto doc = Parse(vehicle::Kind::ZRK, sketch.text());
  EXPECT_TRUE(doc) << doc.error().message();
  return doc ? std::move(*doc) : Document();
}

// An empty string stands for success, so errors compare as plain strings.
std::string errorOf(const Result<sim::PhysicsParameters>& r) { return r ? "" : r.error().message(); }

TEST(VehiclePhysics, BuildsTheImageOfAValidCarByTheLayout) {
  auto image = txt(CarpCar().text()).Physics();
  ASSERT_TRUE(image) << image.error().message();
  EXPECT_FALSE(image->HasEngineProfile());
  EXPECT_EQ(image->Int(param::SerialNumber), 7);
  EXPECT_EQ(image->Float(param::Mass), 1450);
  EXPECT_EQ(image->Int(param::AutomaticGearCount), 6);
  EXPECT_EQ(image->Int(param::ShiftRPMBlip[2]), 275);
  EXPECT_EQ(image->Float(param::ManualRPMPerMPS[7]), 100);
  EXPECT_EQ(image->Float(param::EngineTorque[20]), 80);
  // The image keeps floats, so 2.55 is compared at float precision.
  EXPECT_EQ(image->Float(param::Wheelbase), 2.55f);  // stored in single precision
  EXPECT_EQ(image->Byte(param::ABSEnabled), 1);
  EXPECT_EQ(image->Byte(param::ThrottleFallCurve[7]), 24);
  EXPECT_EQ(image->Int(param::RearTireSize[0]), 245);
  EXPECT_EQ(image->Float(param::ACC7[13]), 0.25);
  // These three bytes are not written by any record here; they must stay zero.
  for (int pad = 393; pad <= 395; ++pad) EXPECT_EQ(image->Native[pad], 0) << pad;
}

TEST(VehiclePhysics, FillsMissingMultiValueRecordsFromTheStockDefaults) {
  // Without record 10 the engine runs on the 21 stock torque values.
  auto noTorque = txt(CarpCar().drop(10).text()).Physics();
  ASSERT_TRUE(noTorque) << noTorque.error().message();
  EXPECT_EQ(noTorque->Float(param::EngineTorque[0]), 10);
  EXPECT_EQ(noTorque->Float(param::EngineTorque[10]), 100);
  EXPECT_EQ(noTorque->Float(param::EngineTorque[20]), 30);

  // Record 71's stock default has only 12 values; the last two stay zero.
  auto noACC4 = txt(CarpCar().drop(71).text()).Physics();
  ASSERT_TRUE(noACC4) << noACC4.error().message();
  EXPECT_EQ(noACC4->Float(param::ACC4[0]), 5.39f);
  EXPECT_EQ(noACC4->Float(param::ACC4[11]), 1.77f);
  EXPECT_EQ(noACC4->Float(param::ACC4[12]), 0);
  EXPECT_EQ(noACC4->Float(param::ACC4[13]), 0);

  // Record 72 has no stock default: it stays zero.
  auto noACC5 = txt(CarpCar().drop(72).text()).Physics();
  ASSERT_TRUE(noACC5) << noACC5.error().message();
  for (int i = 0; i < 14; ++i) EXPECT_EQ(noACC5->Float(param::ACC5[i]), 0) << i;
}

TEST(VehiclePhysics, CutsLongRecordsAndZeroFillsShortOnes) {
  std::string thirty;
  // Thirty values, 100 to 129: only the first 21 fit, so slot 20 holds 120.
  for (int i = 0; i < 30; ++i) thirty += (i ? "," : "") + std::to_string(100 + i);
  auto image = txt(CarpCar().set(10, thirty).set(22, "5,6,7").text()).Physics();
  ASSERT_TRUE(image) << image.error().message();
  EXPECT_EQ(image->Float(param::EngineTorque[20]), 120);
  EXPECT_EQ(image->Float(param::ManualFinalDrive), 3.7f);  // sample 21 did not spill into record 11
  // Record 22 gave three values; the slots after them are zero.
  EXPECT_EQ(image->Float(param::BrakeRiseCurve[2]), 7);
  EXPECT_EQ(image->Float(param::BrakeRiseCurve[3]), 0);
}

TEST(VehiclePhysics, OnlyTheFirstValueLineCountsForAnUneditedRecord) {
  CarpCar car;
  // The record's value runs onto a second line.
  car.set(22, "1,2,3,4,5,6,7,8\r\n9,9,9,9,9,9,9,9");
  auto image = txt(car.text()).Physics();
  ASSERT_TRUE(image) << image.error().message();
  EXPECT_EQ(image->Float(param::BrakeRiseCurve[7]), 8);
  // The 9s of the second line reach neither record 22's last slots nor the next record.
  EXPECT_EQ(image->Float(param::BrakeFallCurve[0]), 32);
}

TEST(VehiclePhysics, RefusesRecordsTheImageCannotHold) {
  struct Case {
    const char* name;
    CarpCar car;
    std::string message;
  };
  // Bytes must be integers in 0..255. int32 must be integral and fit, so 2^31 fails. 1e-50 becomes
  // 0 in a float. Idle must be non-negative and below the redline. Reverse needs a negative value
  // with efficiency and neutral must be zero. Slots up to the gear count must be set, and equal
  // forward gears fail at the later slot.
  const Case cases[] = {
      {"record 37 missing", CarpCar().drop(37), "CARP record 37 has 0 values, expected 1"},
      {"two values in a single-value record", CarpCar().set(11, "3.7,4"), "CARP record 11 has 2 values, expected 1"},
      {"byte above 255", CarpCar().set(17, "256"), "CARP record 17 needs byte"},
      {"byte with a fraction", CarpCar().set(20, "16,16,16.5,16,16,16,16,16"), "CARP record 20 needs byte"},
      {"int32 with a fraction", CarpCar().set(3, "6.5"), "CARP record 3 needs int32"},
      {"int32 beyond 32 bits", CarpCar().set(41, "2147483648"), "CARP record 41 needs int32"},
      {"negative mass", CarpCar().set(2, "-1"), "CARP mass, wheelbase and grip must be positive"},
      {"zero wheelbase", CarpCar().set(24, "0"), "CARP mass, wheelbase and grip must be positive"},
      {"mass rounding to zero in single precision", CarpCar().set(2, "1e-50"),
       "CARP mass, wheelbase and grip must be positive"},
      {"idle at the redline", CarpCar().set(12, "7200"), "invalid legacy RPM range"},
      {"negative idle", CarpCar().set(12, "-1"), "invalid legacy RPM range"},
      {"no drag calibration speed", CarpCar().set(14, "0"), "invalid CARP mass or maximum velocity"},
      {"nine manual slots", CarpCar().set(3, "9"), "invalid gear count in record 3"},
      {"two automatic slots", CarpCar().set(75, "2"), "invalid gear count in record 75"},
      {"equal forward gears", CarpCar().set(7, "-300,0,350,350,0,0,0,0").set(3, "4"), "invalid mode 0 gear slot 3"},
      {"automatic neutral not zero", CarpCar().set(76, "-250,0.5,380,240,170,130,0,0"), "invalid mode 1 gear slot 1"},
      {"reverse without efficiency", CarpCar().set(9, "0,0,0.95,0.95,0.95,0.95,0.95,0.95"),
       "invalid mode 0 gear slot 0"},
      {"forward reverse", CarpCar().set(7, "250,0,400,260,190,150,120,100"), "invalid mode 0 gear slot 0"},
      {"slot past the count unset", CarpCar().set(75, "8"), "invalid mode 1 gear slot 6"},
  };
  for (const Case& c : cases) {
    Document doc = txt(c.car.text());
    EXPECT_EQ(errorOf(doc.Physics()), c.message) << c.name;
    Status valid = doc.Validate();
    // Validate must give exactly the message Physics does.
    EXPECT_EQ(valid ? "" : valid.error().message(), c.message) << c.name;
  }
}

TEST(VehiclePhysics, NeutralNeedsNoEfficiencyAndUnusedSlotsAreIgnored) {
  // Only 4 manual slots: the zero slots behind them are not checked.
  auto image = txt(CarpCar().set(3, "4").set(7, "-250,0,400,260,0,0,0,0").text()).Physics();
  EXPECT_TRUE(image) << image.error().message();
}

TEST(VehiclePhysics, ATXTDocumentTakesNoChassis) {
  carp::Document other = chassis();
  // A TXT document carries its chassis in its own text, so one passed in is refused.
  EXPECT_EQ(errorOf(txt(CarpCar().text()).Physics(&other)), "Legacy uses its own chassis");
}

TEST(VehiclePhysics, AZRKDocumentNeedsItsChassis) {
  EXPECT_EQ(errorOf(zrkDoc().Physics()), "the paired Legacy CARP is required");
  // A default Document's Validate reports the same missing-chassis message.
  Status valid = Document().Validate();
  EXPECT_EQ(valid ? "" : valid.error().message(), "the paired Legacy CARP is required");
}

TEST(VehiclePhysics, AZRKDocumentGetsItsChassisOverridesAndEngineImage) {
  // Record 17 is a byte; an override of 0 turns ABS off.
  Document doc = zrkDoc(testsupport::ValidZrk().add(2, {"1234"}, "CARP override").add(17, {"0"}, "CARP override"));
  const carp::Document pair = chassis();
  const std::string before = pair.Bytes();

  auto image = doc.Physics(&pair);
  ASSERT_TRUE(image) << image.error().message();
  EXPECT_EQ(image->Float(param::Mass), 1234);
  EXPECT_EQ(image->Byte(param::ABSEnabled), 0);
  EXPECT_EQ(image->Float(param::Wheelbase), 2.55f);  // from the chassis
  ASSERT_TRUE(image->HasEngineProfile());
  EXPECT_EQ(image->EngineCutoffRPM(), 7200);
  // The overrides go onto a copy; the chassis passed in stays byte for byte.
  EXPECT_EQ(pair.Bytes(), before);  // the chassis never sees the overrides

  auto effective = doc.EffectiveLegacy(&pair);
  ASSERT_TRUE(effective && effective->has_value());
  EXPECT_EQ((*effective)->Get(2), std::vector<double>{1234});
  EXPECT_EQ(pair.Bytes(), before);
}

TEST(VehiclePhysics, TheOverridesGoOntoAChassisThatReadsAsItsWrittenForm) {
  // The overrides are applied to a copy of the chassis, which must read as
  // the chassis written out and parsed again would: also after edits, one
  // of them to a record that an empty record before it shadows.
  carp::Document edited = chassis(CarpCar().set(22, ""));
  // Record 23 is set to its own value while the emptied record 22 before it shadows it.
  ASSERT_TRUE(edited.Set(23, chassis().Get(23)));
  ASSERT_TRUE(edited.Set(24, {2.7}));
  ASSERT_TRUE(edited.Set(10, std::vector<double>(25, 180)));
  auto reparsed = carp::Parse(edited.Bytes());
  ASSERT_TRUE(reparsed) << reparsed.error().message();
  const std::string before = edited.Bytes();

  Document doc = zrkDoc(testsupport::ValidZrk().add(2, {"1234"}, "CARP override").add(24, {"2.9"}, "CARP override"));
  auto fromCopy = doc.Physics(&edited);
  auto fromText = doc.Physics(&*reparsed);
  ASSERT_TRUE(fromCopy && fromText) << errorOf(fromCopy) << errorOf(fromText);
  // Equal compares the two whole images.
  EXPECT_TRUE(fromCopy->Equal(*fromText));
  EXPECT_EQ(fromCopy->Float(param::Mass), 1234);
  EXPECT_EQ(fromCopy->Float(param::Wheelbase), 2.9f);

  auto copy = doc.EffectiveLegacy(&edited);
  auto text = doc.EffectiveLegacy(&*reparsed);
  ASSERT_TRUE(copy && text && copy->has_value() && text->has_value());
  // The effective chassis from the edited copy and from its reparsed text must write the same
  // bytes and stock fields.
  EXPECT_EQ((*copy)->Bytes(), (*text)->Bytes());
  EXPECT_EQ((*copy)->StockFields(), (*text)->StockFields());
  EXPECT_EQ(edited.Bytes(), before);  // the chassis never sees the overrides
}

TEST(VehiclePhysics, AZRKDocumentSkipsTheLegacyEngineCheck) {
  // A chassis whose own gearbox the legacy check refuses still carries a
  // ZRK engine, which brings its own gearboxes.
  const carp::Document pair = chassis(CarpCar().set(3, "9"));
  auto image = zrkDoc().Physics(&pair);
  EXPECT_TRUE(image) << image.error().message();
}

TEST(VehiclePhysics, PassesChassisAndOverrideErrorsOn) {
  const carp::Document noMass = chassis(CarpCar().drop(37));
  // Chassis errors come through unchanged.
  EXPECT_EQ(errorOf(zrkDoc().Physics(&noMass)), "CARP record 37 has 0 values, expected 1");

  // An override of a record the chassis does not have.
  const carp::Document noWear = chassis(CarpCar().drop(38));
  Document doc = zrkDoc(testsupport::ValidZrk().add(38, {"1.2"}, "CARP override"));
  // An override cannot add a record the chassis lacks.
  EXPECT_EQ(errorOf(doc.Physics(&noWear)), "unknown record 38");
}

TEST(VehicleEffectiveLegacy, IsTheChassisWhenThereIsNothingToApply) {
  const carp::Document pair = chassis();
  for (const Document& doc : {zrkDoc(), txt(CarpCar().text())}) {
    auto effective = doc.EffectiveLegacy(&pair);
    ASSERT_TRUE(effective && effective->has_value());
    EXPECT_EQ((*effective)->Bytes(), pair.Bytes());
  }
  // With no chassis there is nothing to apply the overrides to: success, but no value.
  auto none = zrkDoc(testsupport::ValidZrk().add(2, {"1234"}, "CARP override")).EffectiveLegacy(nullptr);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
}

TEST(VehicleCARPRecord, LooksInTheOverridesThenTheOwnTextThenTheChassis) {
  const carp::Document pair = chassis(CarpCar().set(24, "2.7"));
  Document zrk = zrkDoc(testsupport::ValidZrk().add(2, {"1234"}, "CARP override"));
  // An override is found first, then the chassis's record.
  EXPECT_EQ(zrk.CARPRecord(&pair, 2), std::vector<double>{1234});
  EXPECT_EQ(zrk.CARPRecord(&pair, 24), std::vector<double>{2.7});
  // Without a chassis a record that is not overridden is empty.
  EXPECT_TRUE(zrk.CARPRecord(nullptr, 24).empty());
  // A default Document has no text of its own and reads the chassis.
  EXPECT_EQ(Document().CARPRecord(&pair, 24), std::vector<double>{2.7});

  // A TXT document reads its own text, every value line of it.
  Document own = txt(CarpCar().set(24, "2.5").set(22, "1,2,3,4,5,6,7,8\r\n9").text());
  EXPECT_EQ(own.CARPRecord(&pair, 24), std::vector<double>{2.5});
  // Unlike Physics, CARPRecord reads every value line: 8 + 1 = 9 values.
  EXPECT_EQ(own.CARPRecord(nullptr, 22).size(), 9u);
  EXPECT_TRUE(own.CARPRecord(nullptr, 999).empty());
}

TEST(VehicleLegacyGearTables, GivesEightValuesForEachGearRecord) {
  // Record 5 is dropped but has a stock default, and record 7 has none. Record 8 is too long and
  // record 77 too short.
  Document doc = txt(CarpCar().drop(5).drop(7).set(8, "1,2,3,4,5,6,7,8,9,10").set(77, "1,2").text());
  auto tables = doc.LegacyGearTables();
  ASSERT_EQ(tables.size(), 8u);
  // Each of the eight gear records is cut or zero-filled to 8 values.
  for (const auto& [record, values] : tables) EXPECT_EQ(values.size(), 8u) << record;
  EXPECT_EQ(tables[5], (std::vector<double>{300, 0, 275, 250, 200, 175, 150, 0}));  // stock default
  EXPECT_EQ(tables[7], std::vector<double>(8, 0.0));                                // no stock default
  EXPECT_EQ(tables[8], (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(tables[77], (std::vector<double>{1, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tables[78], (std::vector<double>{0.9, 0, 0.9, 0.9, 0.9, 0.9, 0, 0}));
  // A ZRK document has no legacy gear tables.
  EXPECT_TRUE(zrkDoc().LegacyGearTables().empty());
}

TEST(VehicleLegacyTorqueWarning, ReportsSamplesThePhysicsDoesNotRead) {
  std::string thirty, twentyOne;
  for (int i = 0; i < 30; ++i) thirty += (i ? "," : "") + std::to_string(100 + i);
  for (int i = 0; i < 21; ++i) twentyOne += (i ? "," : "") + std::to_string(100 + i);
  // The warning appears only past the 21 samples the stock physics reads.
  EXPECT_EQ(txt(CarpCar().set(10, thirty).text()).LegacyTorqueWarning(),
            "Torque curve (record 10): 30 samples in the file. Stock TXT physics uses only the first 21; "
            "conversion to ZRK preserves all samples.");
  EXPECT_EQ(txt(CarpCar().set(10, twentyOne).text()).LegacyTorqueWarning(), "");
  EXPECT_EQ(txt(CarpCar().drop(10).text()).LegacyTorqueWarning(), "");
  EXPECT_EQ(zrkDoc().LegacyTorqueWarning(), "");
}

TEST(VehicleLegacyDragSampleOffset, FindsTheTorqueSampleTheCalibrationReads) {
  struct Case {
    double speed, rpmPerMPS;
    int offset;
  };
  // The cases fit speed times RPM per m/s, rounded to a float, then rounded and divided by 500 RPM
  // and truncated. The offset is then 280 plus 4 per sample: 6500 gives sample 13, 280 + 52 = 332.
  const Case cases[] = {
      {65, 100, 332},        // 6500 RPM: sample 13
      {85, 150, 380},        // 12750 RPM: sample 25, past the 21 torque samples
      {1, 499.5, 284},       // 499.5 rounds to 500 before the division
      {1, 499.49999, 284},   // the product is rounded to single precision first (499.5)
      {1, -499, 280},        // a small negative product truncates to sample 0
      {1, 105499, 1120},     // the last sample inside the image
  };
  for (const Case& c : cases) {
    auto offset = LegacyDragSampleOffset(c.speed, c.rpmPerMPS);
    ASSERT_TRUE(offset) << c.speed << " x " << c.rpmPerMPS << ": " << offset.error().message();
    EXPECT_EQ(*offset, c.offset) << c.speed << " x " << c.rpmPerMPS;
  }
  struct Bad {
    double speed, rpmPerMPS;
    const char* index;
  };
  // Sample 211 is one past the last accepted, -1 is below zero, and NaN and infinite products are
  // printed as such in the message.
  const Bad bad[] = {
      {1, 105500, "211"},
      {1, -500, "-1"},
      {std::numeric_limits<double>::quiet_NaN(), 100, "NaN"},
      {1e300, 1e300, "+Inf"},
  };
  for (const Bad& b : bad) {
    auto offset = LegacyDragSampleOffset(b.speed, b.rpmPerMPS);
    ASSERT_FALSE(offset) << b.speed << " x " << b.rpmPerMPS;
    EXPECT_EQ(offset.error().message(), std::string("stock drag calibration lookup (index ") + b.index +
                                            ") is outside this car's parameter image");
  }
}

TEST(VehicleEmptyLegacy, IsAValidBlankCarWithEightSlotGearboxesAndNoTorque) {
  auto doc = EmptyLegacy();
  ASSERT_TRUE(doc) << doc.error().message();
  ASSERT_NE(doc->TXT(), nullptr);
  Status valid = doc->Validate();
  EXPECT_TRUE(valid) << valid.error().message();
  auto image = doc->Physics();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Int(param::ManualGearCount), 8);
  EXPECT_EQ(image->Int(param::AutomaticGearCount), 8);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(image->Float(param::EngineTorque[i]), 0) << i;
  EXPECT_EQ(image->Float(param::FrontBrakeShare), 0.55f);

  const std::string text = *doc->Bytes();
  // Lines end in CRLF, and record 75 is written straight after record 3.
  EXPECT_TRUE(text.starts_with("Parameter (0)\r\n0\r\nCar Classification (1)\r\n0\r\nMass (2)\r\n1500\r\n"
                               "Manual gear count (3)\r\n8\r\nAutomatic gear count (75)\r\n8\r\n"))
      << text.substr(0, 120);
  EXPECT_NE(text.find("Manual gear ratios (8)\r\n-3,0,3.5,2.4,1.7,1.3,1.05,0.85\r\n"), std::string::npos);
  EXPECT_NE(text.find("Parameter (31)\r\n0.001\r\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("Parameter (74)\r\n0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"));
  // The blank document has 81 fields.
  EXPECT_EQ(doc->Fields().size(), 81u);
}

TEST(VehicleEmptyExtended, BuildsBothGearboxesAndValidates) {
  // The counts are forward gears: the manual table of 8 is reverse, neutral and 6 forward, and the
  // automatic one is 2 + 4.
  ValidatedDocument made = EmptyExtended(6, 4);
  ASSERT_TRUE(made.status) << made.status.error().message();
  const zrk::Profile* p = made.document.ZRK();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Manual.size(), 8u);
  ASSERT_EQ(p->Automatic.size(), 6u);
  EXPECT_EQ(p->Manual[0], (zrk::Gear{-180, 1, 0, 0}));
  EXPECT_EQ(p->Manual[1], (zrk::Gear{0, 0, 0, 0}));
  // Gear n runs at 160 / n, so gear 3 is 160 / 3.
  const float forward[] = {160.0f, 80.0f, 160.0f / 3, 40.0f, 32.0f, 160.0f / 6};
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(p->Manual[static_cast<std::size_t>(j) + 2].VelocityRPM, forward[j]) << "gear " << j + 1;
    EXPECT_EQ(p->Manual[static_cast<std::size_t>(j) + 2].Efficiency, 1.0f);
  }
  // Automatic slot 5 is the fourth forward gear: 160 / 4 = 40.
  EXPECT_EQ(p->Automatic[5].VelocityRPM, 40.0f);
  EXPECT_EQ(p->Idle, 1000);
  EXPECT_EQ(p->Redline, 6500);
  EXPECT_FALSE(p->CutoffRPM.has_value());
  EXPECT_EQ(p->Calibration, 30.0f);
  EXPECT_EQ(p->SpeedCap, 65.0f);
  EXPECT_EQ(p->DriveCap, 0.0f);
  EXPECT_EQ(p->Step, 500);
  EXPECT_EQ(p->Torque, std::vector<float>(14, 0.0f));
  EXPECT_TRUE(p->Overrides.empty());

  EXPECT_TRUE(EmptyExtended(1, 1).status);
  EXPECT_TRUE(EmptyExtended(253, 253).status);
  // Each count must lie in 1..253; a refusal also leaves the document empty.
  for (auto [manual, automatic] : {std::pair{0, 5}, {6, 254}, {-1, 3}}) {
    ValidatedDocument bad = EmptyExtended(manual, automatic);
    ASSERT_FALSE(bad.status) << manual << "," << automatic;
    EXPECT_EQ(bad.status.error().message(), "forward gear counts must be 1..253");
    EXPECT_TRUE(bad.document.IsEmpty());
  }
}

}  // namespace
}  // namespace kelmor::vehicle
