/*
 * Tests for Prepare and PrepareVariant, which turn a library row and simulation conditions into an
 * Input. That Input holds the document bytes, a hash recomputed from those bytes, and, for a ZRK
 * profile, the paired chassis's source, bytes and hash. It also holds conditions whose half size
 * and model serial come from car data unless the caller gave them. A failed read, a failed parse
 * or a missing chassis is not thrown: it becomes the Input's Issue, and Run turns that issue into
 * an "error" record without calling the simulator. Each test builds files in a GameTree, makes a
 * row with rowOf, then checks the prepared fields.
 */
#include "benchmark/prepare.h"

#include "benchmark/fixtures.h"
#include "benchmark/run.h"
#include "support/carp_car.h"
#include "support/game_tree_builder.h"
#include "support/zrk_builder.h"
#include "vehicle/document.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace kelmor::benchmark {
namespace {

using testing::rowOf;
using testsupport::CarpCar;
using testsupport::FceBytes;
using testsupport::GameTree;

// Built once and shared by every test, both as file contents and as the bytes the prepared Raw
// must equal.
const std::string carp = CarpCar().text();
const std::string zrk = testsupport::ValidZrk().text();

TEST(BenchmarkPrepare, LooseCarpTakesItsBytesHashAndCarDataDefaults) {
  GameTree tree;
  library::Row row = rowOf(tree.file("cars/k/carp.txt", carp));
  // A wrong hash on the row shows that Prepare hashes the bytes it read instead of keeping the
  // row's value.
  row.Hash = "stale";
  simulation::Conditions conditions;
  conditions.Material = 3;

  const Input in = Prepare(row, conditions);
  EXPECT_EQ(in.Issue, "");
  EXPECT_EQ(in.Raw, carp);
  EXPECT_EQ(in.Row.Hash, vehicle::Hash(carp));
  EXPECT_EQ(in.Row.Source, row.Source);
  EXPECT_EQ(in.Chassis.Path, "");
  EXPECT_EQ(in.ChassisRaw, "");
  EXPECT_EQ(in.ChassisHash, "");
  // A loose file has no car model, so the half size comes from the
  // wheelbase (2.55 m) and the serial from record 0, as Resolve does.
  EXPECT_EQ(in.Conditions.Material, 3);
  // Seconds ends at 90 even though the test never sets it.
  EXPECT_EQ(in.Conditions.Seconds, 90);
  EXPECT_EQ(in.Conditions.HalfSize, (std::array<float, 3>{0.88f, 0.55f, 2.04f}));
  EXPECT_EQ(in.Conditions.ModelSerial, 7u);
}

TEST(BenchmarkPrepare, ArchiveRowTakesHalfSizeAndSerialUnlessTheConditionsGiveThem) {
  GameTree tree;
  testsupport::FedataImage fedata;
  fedata.serial = 42;
  fedata.name = "Kestrel";
  // The archive holds the CARP text, an FCE model built with half extents 0.9, 0.6 and 2.3, and
  // FEDATA carrying serial 42.
  const std::string viv = tree.archive("cars/k/car.viv", {{"carp.txt", carp},
                                                          {"car.fce", FceBytes(0.9f, 0.6f, 2.3f)},
                                                          {"fedata.eng", testsupport::FedataBytes(fedata)}});
  const library::Row row = rowOf(viv, "carp.txt");
  // Confirms that rowOf read the serial from FEDATA, so the serial checks below test only the
  // choice Prepare makes.
  ASSERT_EQ(row.Serial, 42);

  // With empty conditions, the half size comes from the FCE extents and the serial from the row.
  Input in = Prepare(row, {});
  EXPECT_EQ(in.Issue, "");
  EXPECT_EQ(in.Conditions.HalfSize, (std::array<float, 3>{0.9f, 0.6f, 2.3f}));
  EXPECT_EQ(in.Conditions.ModelSerial, 42u);

  simulation::Conditions given;
  given.HalfSize = {1, 0, 0};  // not all zero: kept as it is
  // A serial the caller gives wins over the row's 42.
  given.ModelSerial = 5;
  in = Prepare(row, given);
  EXPECT_EQ(in.Conditions.HalfSize, (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(in.Conditions.ModelSerial, 5u);
}

TEST(BenchmarkPrepare, UnreadableOrUnparsableDocumentsBecomeTheIssue) {
  GameTree tree;
  const std::string path = tree.file("cars/k/carp.txt", carp);
  library::Row row = rowOf(path);
  // Deleting the file after the row exists makes Prepare's read fail; the assert ensures the
  // removal happened.
  ASSERT_EQ(::remove(path.c_str()), 0);
  simulation::Conditions conditions;
  conditions.Seconds = 12;

  Input in = Prepare(row, conditions);
  EXPECT_NE(in.Issue, "");
  EXPECT_NE(in.Issue.find(path), std::string::npos) << in.Issue;
  EXPECT_EQ(in.Raw, "");
  EXPECT_EQ(in.Row.Hash, row.Hash) << "nothing else is done";
  EXPECT_EQ(in.Conditions.Seconds, 12) << "the conditions as given";

  const std::string broken = "not a ZRK text";
  library::Row zrkRow = row;
  zrkRow.Kind = vehicle::Kind::ZRK;
  in = PrepareVariant(zrkRow, broken, "", conditions);
  // The expected text comes from calling the parser on the same bytes, so the issue is the parse
  // error word for word.
  EXPECT_EQ(in.Issue, vehicle::Parse(vehicle::Kind::ZRK, broken).error().message());
  EXPECT_EQ(in.Raw, broken);

  // The issue is what the job fails with, as its only diagnostic.
  testing::StandIn standIn;
  const Record r = benchmark::Run(Context(), "", testing::jobOf(in), standIn.simulator());
  EXPECT_EQ(r.Run.Status, "error");
  EXPECT_EQ(r.Run.Diagnostics, std::vector<std::string>{in.Issue});
  EXPECT_EQ(standIn.calls(), 0);
}

TEST(BenchmarkPrepare, ZrkTakesItsPairedChassisOrEditedChassisBytes) {
  GameTree tree;
  // The chassis sits beside the profile in the same folder under the same base name, which is how
  // the profile is paired.
  const std::string chassisPath = tree.file("cars/z/carp.txt", carp);
  const library::Row row = rowOf(tree.file("cars/z/carp.zrk", zrk));
  ASSERT_EQ(row.Kind, vehicle::Kind::ZRK);

  Input in = Prepare(row, {});
  EXPECT_EQ(in.Issue, "");
  EXPECT_EQ(in.Raw, zrk);
  // A loose chassis has an empty archive member in its source.
  EXPECT_EQ(in.Chassis, (library::Source{chassisPath, ""}));
  EXPECT_EQ(in.ChassisRaw, carp);
  EXPECT_EQ(in.ChassisHash, vehicle::Hash(carp));
  EXPECT_EQ(in.Conditions.HalfSize[2], 2.04f) << "the wheelbase of the chassis";
  ASSERT_TRUE(in.Row.Specs);
  EXPECT_EQ(in.Row.Specs->MassKg, 1450) << "the profile has no mass, the chassis has";

  // The edited text differs from the paired file in two records: the chassis source stays the
  // paired file, while the bytes, hash, half size and mass follow the edit.
  const std::string edited = CarpCar().set(24, "3").set(2, "1234").text();
  in = PrepareVariant(row, zrk, edited, {});
  EXPECT_EQ(in.Issue, "");
  EXPECT_EQ(in.Chassis, (library::Source{chassisPath, ""}));
  EXPECT_EQ(in.ChassisRaw, edited);
  EXPECT_EQ(in.ChassisHash, vehicle::Hash(edited));
  EXPECT_EQ(in.Conditions.HalfSize[2], 2.4f);
  ASSERT_TRUE(in.Row.Specs);
  EXPECT_EQ(in.Row.Specs->MassKg, 1234) << "the edited chassis's mass";
}

TEST(BenchmarkPrepare, ZrkWithoutItsChassisNamesTheChassis) {
  GameTree tree;
  // The archive holds only the profile, so its chassis member carp.txt cannot be found.
  const std::string viv = tree.archive("cars/z/car.viv", {{"carp.zrk", zrk}});
  const library::Row row = rowOf(viv, "carp.zrk");
  const Input in = PrepareVariant(row, zrk, "", {});
  // The issue is "chassis <archive>::carp.txt: " followed by a cause; the next line checks that a
  // cause follows.
  const std::string prefix = "chassis " + viv + "::carp.txt: ";
  EXPECT_EQ(in.Issue.substr(0, prefix.size()), prefix) << in.Issue;
  EXPECT_GT(in.Issue.size(), prefix.size());
  EXPECT_EQ(in.Chassis, (library::Source{viv, "carp.txt"}));

  testing::StandIn standIn;
  const Record r = benchmark::Run(Context(), "", testing::jobOf(in), standIn.simulator());
  EXPECT_EQ(r.Run.Status, "error");
  EXPECT_EQ(r.Run.Diagnostics, std::vector<std::string>{in.Issue});

  // A loose profile whose CARP text is missing cannot even be paired.
  const std::string loose = tree.file("cars/y/carp.zrk", zrk);
  const std::string pairedPath = tree.file("cars/y/carp.txt", carp);
  const library::Row looseRow = rowOf(loose);
  // The row was made while the chassis existed; removing it afterwards makes the pairing fail
  // inside PrepareVariant.
  ASSERT_EQ(::remove(pairedPath.c_str()), 0);
  const Input unpaired = PrepareVariant(looseRow, zrk, "", {});
  // Pairing failed, so the chassis path is empty and the issue begins "chassis : ".
  EXPECT_EQ(unpaired.Issue, "chassis : same-level chassis carp.txt not found in " + tree.path("cars/y"));

  // Edited chassis bytes that are no CARP text.
  const Input bad = PrepareVariant(looseRow, zrk, "\x01\x02", {});
  // Even with the pairing failed, the edited bytes are parsed and rejected, and they are still
  // kept in ChassisRaw.
  EXPECT_EQ(bad.Issue.rfind("chassis : ", 0), 0u) << bad.Issue;
  EXPECT_EQ(bad.ChassisRaw, "\x01\x02");
}

}  // namespace
}  // namespace kelmor::benchmark
