/*
 * Tests how vehicle documents are recognised, parsed, written back, copied and versioned. Identify
 * decides from a bare file name whether it is a configuration and reads its level and Kind. Parse
 * turns text of a given Kind into a Document, which can then be edited with Apply and written out
 * again with Bytes. Clone, Validate, MassValues and Revision are checked against those edits.
 * Copies and moves must behave as independent values.
 */
#include "vehicle/document.h"
#include "vehicle/templates.h"

#include "support/carp_builder.h"
#include "support/carp_car.h"
#include "support/zrk_builder.h"

#include <gtest/gtest.h>

namespace kelmor::vehicle {
namespace {

using testsupport::CarpCar;

// Identify accepts only the bare stem "carp", optionally followed by one level digit from 1 to 3,
// then ".txt" or ".zrk" in any letter case. For example, "CARP3.ZRK" gives true, 3 and ZRK. A
// path, a prefix, a trailing suffix, level 0 or 4, or two digits each give false, 0 and
// Kind::None.
TEST(VehicleIdentify, TellsConfigurationsByTheirWholeName) {
  struct Case {
    const char* name;
    bool config;
    int level;
    Kind kind;
  };
  const Case cases[] = {
      {"carp.txt", true, 0, Kind::TXT},
      {"CARP2.TXT", true, 2, Kind::TXT},
      {"carp.zrk", true, 0, Kind::ZRK},
      {"CARP3.ZRK", true, 3, Kind::ZRK},
      {"Carp1.Txt", true, 1, Kind::TXT},
      {"carp0.txt", false, 0, Kind::None},
      {"carp4.txt", false, 0, Kind::None},
      {"carp01.txt", false, 0, Kind::None},
      {"mycarp.txt", false, 0, Kind::None},
      {"carp.txt.bak", false, 0, Kind::None},
      {"carp.TXT.bak", false, 0, Kind::None},
      {"carp.json", false, 0, Kind::None},
      {"cars/carp.txt", false, 0, Kind::None},
      {"cars\\carp1.zrk", false, 0, Kind::None},
      {"carp.d/txt", false, 0, Kind::None},
      {"carp", false, 0, Kind::None},
      {"", false, 0, Kind::None},
      {"carp..txt", false, 0, Kind::None},
  };
  // Each expectation streams the name, so a failing case reports which input broke.
  for (const Case& c : cases) {
    Identification id = Identify(c.name);
    EXPECT_EQ(id.IsConfiguration, c.config) << c.name;
    EXPECT_EQ(id.Level, c.level) << c.name;
    EXPECT_EQ(id.Kind, c.kind) << c.name;
  }
}

// Unlike Identify, ParseKind is case-sensitive and exact. The string_view of length 4 with a
// trailing NUL shows that the comparison covers the full length, not a C-string prefix.
TEST(VehicleKind, NamesAreExactlyTheExtensions) {
  struct Case {
    std::string_view name;
    std::optional<Kind> kind;
  };
  const Case cases[] = {
      {"txt", Kind::TXT},     {"zrk", Kind::ZRK},
      {"TXT", std::nullopt},  {"Zrk", std::nullopt},
      {"", std::nullopt},     {"tx", std::nullopt},
      {"txt ", std::nullopt}, {".txt", std::nullopt},
      {"json", std::nullopt}, {std::string_view("zrk\0", 4), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseKind(c.name), c.kind) << c.name;
    // Valid kinds must round-trip: KindName of the parsed Kind gives back the same text.
    if (c.kind) {
      EXPECT_EQ(KindName(*c.kind), c.name);
    }
  }
  EXPECT_EQ(KindName(Kind::None), "");
  // Ordered as their names: None, then TXT before ZRK.
  EXPECT_LT(Kind::None, Kind::TXT);
  EXPECT_LT(Kind::TXT, Kind::ZRK);
}

// Parse picks the reader by Kind, and only the matching accessor, TXT() or ZRK(), is non-null.
TEST(VehicleParse, ReadsByKindAndRefusesOtherKinds) {
  auto t = Parse(vehicle::Kind::TXT, CarpCar().text());
  ASSERT_TRUE(t) << t.error().message();
  EXPECT_NE(t->TXT(), nullptr);
  EXPECT_EQ(t->Kind(), vehicle::Kind::TXT);

  auto z = Parse(vehicle::Kind::ZRK, testsupport::ValidZrk().text());
  ASSERT_TRUE(z) << z.error().message();
  EXPECT_NE(z->ZRK(), nullptr);
  EXPECT_EQ(z->Kind(), vehicle::Kind::ZRK);

  // A default-constructed Document reports Kind::TXT even though it holds nothing.
  EXPECT_EQ(Document().Kind(), vehicle::Kind::TXT);
  EXPECT_TRUE(Document().IsEmpty());

  // The kind of a name that is no configuration reads nothing.
  auto other = Parse(Kind::None, CarpCar().text());
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().message(), "unknown format \"\"");

  // The formats' own errors come back unchanged.
  auto bad = Parse(vehicle::Kind::TXT, "");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "empty CARP");
  auto badZRK = Parse(vehicle::Kind::ZRK, "");
  ASSERT_FALSE(badZRK);
  EXPECT_EQ(badZRK.error().message(), "invalid ZRK text size or NUL byte");
}

// Each awkward text must come back from Bytes byte-for-byte identical to the input that was
// parsed.
TEST(VehicleBytes, GivesTheFileBackAndRefusesTheEmptyDocument) {
  for (const auto& [name, text] : testsupport::AwkwardCarpTexts()) {
    auto doc = Parse(vehicle::Kind::TXT, text);
    ASSERT_TRUE(doc) << name << ": " << doc.error().message();
    auto bytes = doc->Bytes();
    ASSERT_TRUE(bytes) << name;
    EXPECT_EQ(*bytes, text) << name;
  }
  auto empty = Document().Bytes();
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message(), "empty document");
}

// The text parses within the size limit. The limit is checked again when Bytes writes, after Apply
// has lengthened the value line.
TEST(VehicleBytes, RefusesACARPTextThatGrewBeyondSixteenMebibytes) {
  // A label line that nearly fills the limit, then a value that writes longer.
  std::string text = std::string(MaxDocumentSize - 20, 'x') + " (2)\r\n1\r\n";
  ASSERT_LE(text.size(), MaxDocumentSize);
  auto doc = Parse(vehicle::Kind::TXT, text);
  ASSERT_TRUE(doc) << doc.error().message();
  ASSERT_TRUE(doc->Bytes());
  // Apply does not enforce the size limit; only the later Bytes call refuses.
  ASSERT_TRUE(doc->Apply("2", {1234567.125}));
  auto bytes = doc->Bytes();
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error().message(), "CARP exceeds size limit");
}

// Each Document kind is cloned, and the clone is edited while the source bytes and hash must stay
// unchanged.
TEST(VehicleClone, IsIndependentOfItsSource) {
  for (Document doc :
       {*Parse(vehicle::Kind::TXT, CarpCar().text()), *Parse(vehicle::Kind::ZRK, testsupport::ValidZrk().text())}) {
    const std::string bytes = *doc.Bytes();
    const std::string hash = Hash(bytes);
    auto clone = doc.Clone();
    ASSERT_TRUE(clone) << clone.error().message();
    EXPECT_EQ(clone->Kind(), doc.Kind());
    EXPECT_EQ(*clone->Bytes(), bytes);
    // A non-null TXT() selects the TXT record "2"; otherwise the ZRK field "idle" is edited.
    ASSERT_TRUE(clone->Apply(doc.TXT() ? "2" : "idle", {950}));
    EXPECT_NE(*clone->Bytes(), bytes);
    EXPECT_EQ(*doc.Bytes(), bytes);
    EXPECT_EQ(Hash(*doc.Bytes()), hash);
  }
  auto empty = Document().Clone();
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message(), "empty document");
}

// Documents are values here: an edited copy never reaches the original.
TEST(VehicleDocument, CopiesAreIndependentValues) {
  Document original = *Parse(vehicle::Kind::TXT, CarpCar().text());
  const std::string bytes = *original.Bytes();
  Document copy = original;
  ASSERT_TRUE(copy.Apply("2", {999}));
  EXPECT_EQ(*original.Bytes(), bytes);
  EXPECT_NE(*copy.Bytes(), bytes);
}

// Apply accepts an out-of-range idle value without complaint. Clone then fails with exactly the
// message Validate gives for the same document.
TEST(VehicleClone, FailsForAProfileThatCannotBeWritten) {
  Document doc = *Parse(vehicle::Kind::ZRK, testsupport::ValidZrk().text());
  ASSERT_TRUE(doc.Apply("idle", {8000}));  // above the redline: no cross-check here
  auto clone = doc.Clone();
  ASSERT_FALSE(clone);
  EXPECT_EQ(clone.error().message(), "invalid engine RPM, sample count, speed or acceleration limit");
  Status valid = doc.Validate();
  ASSERT_FALSE(valid);
  EXPECT_EQ(valid.error().message(), clone.error().message());
}

// These are the standard SHA-256 digests of the empty string and "abc", written as lowercase hex.
TEST(VehicleHash, IsTheLowerCaseHexSHA256) {
  EXPECT_EQ(Hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace kelmor::vehicle

namespace kelmor::vehicle {
namespace {

// The mass comes from a ZRK profile's override first, then from the CARP
// text: the document's own, or the chassis that travels with a profile.
TEST(VehicleMassValues, OverrideThenOwnTextThenChassis) {
  // Record 2 carries the mass: 1234 in the document's own text and 987 in the separate chassis.
  // Override 2 is erased from the profile so it starts without one.
  const Document txt = *Parse(Kind::TXT, testsupport::CarpCar().set(2, "1234").text());
  const carp::Document chassis = *carp::Parse(testsupport::CarpCar().set(2, "987").text());
  Document zrk = *Parse(Kind::ZRK, testsupport::ValidZrk().text());
  zrk.ZRK()->Overrides.erase(2);

  // A TXT document's own record wins over the chassis, so both calls give 1234.
  EXPECT_EQ(MassValues(txt), std::vector<double>{1234});
  EXPECT_EQ(MassValues(txt, &chassis), std::vector<double>{1234}) << "a text's own record comes first";
  // A profile with no override and no chassis yields an empty list; given the chassis it yields
  // 987, until SetOverride makes 1500 win.
  EXPECT_EQ(MassValues(zrk), std::vector<double>{});
  EXPECT_EQ(MassValues(zrk, &chassis), std::vector<double>{987});
  ASSERT_TRUE(zrk.ZRK()->SetOverride(2, {1500}));
  EXPECT_EQ(MassValues(zrk, &chassis), std::vector<double>{1500});
  // An empty Document falls back to the chassis alone.
  EXPECT_EQ(MassValues(Document(), &chassis), std::vector<double>{987});
  EXPECT_EQ(MassValues(Document()), std::vector<double>{});
}

}  // namespace
}  // namespace kelmor::vehicle

namespace kelmor::vehicle {
namespace {

// The revision stands for the content: kept by copies and by reading, new
// after every change, and never shared by a moved-from document.
TEST(VehicleRevision, ChangesWithTheContentOnly) {
  // Only an empty Document has revision 0. Two separate parses of the same text get different
  // revisions.
  EXPECT_EQ(Document().Revision(), 0u);
  Document a = *Parse(vehicle::Kind::TXT, CarpCar().text());
  Document b = *Parse(vehicle::Kind::TXT, CarpCar().text());
  EXPECT_NE(a.Revision(), 0u);
  EXPECT_NE(a.Revision(), b.Revision());  // parsed apart: nothing proves them equal

  // Reading through a const reference, via TXT, Fields or Validate, must leave the revision
  // unchanged.
  const std::uint64_t first = a.Revision();
  const Document& reader = a;
  (void)reader.TXT();
  (void)reader.Fields();
  (void)reader.Validate();
  EXPECT_EQ(a.Revision(), first);
  Document copy = a;
  EXPECT_EQ(copy.Revision(), first);

  // An edit gives the original a new revision, while the copy keeps the old one.
  ASSERT_TRUE(a.Apply("2", {1500}));
  EXPECT_NE(a.Revision(), first);
  EXPECT_EQ(copy.Revision(), first);  // the copy still holds the old content
  const std::uint64_t edited = a.Revision();
  (void)a.TXT();  // mutable access may change anything
  // The earlier non-const TXT() call counts as a possible change, so the revision moves on.
  EXPECT_NE(a.Revision(), edited);

  // Move construction and move assignment carry the revision over. The moved-from document must
  // report a different revision.
  Document moved = std::move(copy);
  EXPECT_EQ(moved.Revision(), first);
  EXPECT_NE(copy.Revision(), first);  // NOLINT: the moved-from document must not claim its old content
  Document assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Revision(), first);
  EXPECT_NE(moved.Revision(), first);  // NOLINT
}

}  // namespace
}  // namespace kelmor::vehicle
