// The editor's field model on small documents built in code.
#include "ui/editor/field_model.h"

#include "support/carp_car.h"
#include "base/text.h"
#include "ui/locales.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelmor::ui {
namespace {

using testsupport::CarpCar;
using vehicle::Document;
using vehicle::Field;

// Parses the sample car's text as a CARP document; a parse failure is recorded as a test failure
// and an empty Document is returned, so the caller goes on and fails on its own checks.
Document carp(const CarpCar& car = CarpCar()) {
  Result<Document> d = vehicle::Parse(vehicle::Kind::TXT, car.text());
  EXPECT_TRUE(d) << d.error().message();
  return d ? std::move(*d) : Document();
}

// A ZRK profile with 6 manual and 4 automatic forward gears.
Document zrkDoc() { return vehicle::EmptyExtended(6, 4).document; }

// Linear search returning the first field with that key, or nullptr; the pointer points into the
// passed vector and is valid only while that vector lives.
const Field* find(const std::vector<Field>& fields, std::string_view key) {
  for (const Field& f : fields)
    if (f.Key == key) return &f;
  return nullptr;
}

// Collects the matching keys in list order; an empty prefix would match every field.
std::vector<std::string> keysWithPrefix(const std::vector<Field>& fields, std::string_view prefix) {
  std::vector<std::string> out;
  for (const Field& f : fields)
    if (f.Key.starts_with(prefix)) out.push_back(f.Key);
  return out;
}

// With grouping by gear, record 3 becomes one composite field per gear slot, keyed
// txtgear.0.<slot>, and the records those slots are read from drop out of the list.
TEST(FieldModel, CarpByGearListsOneFieldPerGearSlot) {
  const struct {
    const char* manualCount;
    int slots;
    double shown;
  } cases[] = {{"6", 6, 4}, {"10", 8, 8}, {"3", 3, 1}, {"2", 2, 0}};
  // From the cases, the count field shows record 3 minus two (6 gives 4, 3 gives 1, 2 gives 0),
  // while the number of slots follows the record only up to 8, so "10" gives 8 slots yet shows 8.
  for (const auto& c : cases) {
    const Document doc = carp(CarpCar().set(3, c.manualCount));
    const std::vector<Field> fields = groupedParameters(doc, true);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.front().Key, "ai.acceleration");
    // In every case the AI curve comes first and carries 112 points.
    EXPECT_EQ(fields.front().Values.size(), 112u);
    EXPECT_EQ(fields.front().Group, "AI");
    const Field* count = find(fields, "3");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->Label, "Manual forward gears");
    // The count is a single value that leaves out the two slots labelled Reverse and Neutral.
    EXPECT_EQ(count->Values, std::vector<double>{c.shown}) << c.manualCount;
    const std::vector<std::string> slots = keysWithPrefix(fields, "txtgear.0.");
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(c.slots)) << c.manualCount;
    const auto tables = doc.LegacyGearTables();
    for (int k = 0; k < c.slots; ++k) {
      const Field* f = find(fields, "txtgear.0." + std::to_string(k));
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->Label, gearSlotLabel(k));
      EXPECT_EQ(f->Group, "Manual transmission");
      // A slot's five values are the k-th entries of tables 7, 8, 9, 5 and 6 in that order; the
      // apply tests below rely on index 1 mapping to record 8 and index 2 to record 9.
      const std::vector<double> want = {tables.at(7)[k], tables.at(8)[k], tables.at(9)[k], tables.at(5)[k],
                                        tables.at(6)[k]};
      EXPECT_EQ(f->Values, want) << f->Key;
    }
    // These records feed the slots, so grouping by gear shows none of them as a row of its own.
    for (const char* gone : {"5", "6", "7", "8", "9", "76", "77", "78"}) EXPECT_EQ(find(fields, gone), nullptr) << gone;
    // The automatic gearbox: record 75 is 6, so four forward gears.
    EXPECT_EQ(keysWithPrefix(fields, "txtgear.1.").size(), 6u);
    // Record 75 stays as a field of its own, labelled as the automatic count.
    EXPECT_EQ(find(fields, "75")->Label, "Automatic forward gears");
  }
  // Slot 0 is reverse, slot 1 is neutral and slot k from 2 on is forward gear k−1, so slot 5 reads
  // "Forward gear 4".
  EXPECT_EQ(gearSlotLabel(0), "Reverse");
  EXPECT_EQ(gearSlotLabel(1), "Neutral");
  EXPECT_EQ(gearSlotLabel(5), "Forward gear 4");
}

// Grouping by parameter lists the raw records that by-gear mode hides, each with exactly the
// values the text stores, and it builds no slot fields.
TEST(FieldModel, CarpByParameterListsEveryRecord) {
  const Document doc = carp(CarpCar().set(3, "6"));
  const std::vector<Field> fields = groupedParameters(doc, false);
  for (const char* own : {"5", "6", "7", "8", "9", "76", "77", "78"}) {
    const Field* f = find(fields, own);
    ASSERT_NE(f, nullptr) << own;
    // std::stoll turns the key into the record ID, and the field must equal Get on that ID
    // unchanged.
    EXPECT_EQ(f->Values, doc.TXT()->Get(std::stoll(own))) << own;
  }
  EXPECT_TRUE(keysWithPrefix(fields, "txtgear.").empty());
  // The count still shows record 3 minus two in this mode: "6" shows 4.
  EXPECT_EQ(find(fields, "3")->Values, std::vector<double>{4});
  // Without the count record there are no slots by gear either.
  EXPECT_TRUE(keysWithPrefix(groupedParameters(carp(CarpCar().drop(3)), true), "txtgear.0.").empty());
}

// A ZRK gearbox shows either as four columns across all gear rows (by parameter) or as one field
// per gear row (by gear); the AI curve only ever comes from a paired text.
TEST(FieldModel, ZrkGearboxByGearAndByParameter) {
  const Document doc = zrkDoc();
  const zrk::Profile& p = *doc.ZRK();
  const std::vector<Field> byParameter = groupedParameters(doc, false);
  // A ZRK document gets no AI curve field of its own.
  EXPECT_EQ(find(byParameter, "ai.acceleration"), nullptr);
  EXPECT_EQ(find(byParameter, "manual.count")->Label, "Manual forward gears");
  EXPECT_EQ(find(byParameter, "manual.count")->Values, std::vector<double>{6});
  EXPECT_EQ(find(byParameter, "auto.count")->Values, std::vector<double>{4});
  EXPECT_EQ(find(byParameter, "manual.0"), nullptr);
  // Column c holds one value per gear row, so its length equals the profile's row count, and it
  // sits in the same group as the count field.
  for (int c = 0; c < 4; ++c) {
    const Field* f = find(byParameter, "column.manual." + std::to_string(c));
    ASSERT_NE(f, nullptr) << c;
    EXPECT_EQ(f->Values.size(), p.Manual.size());
    EXPECT_EQ(f->Label, gearColumnLabels()[c]);
    EXPECT_EQ(f->Group, find(byParameter, "manual.count")->Group);
    EXPECT_EQ(find(byParameter, "column.auto." + std::to_string(c))->Values.size(), p.Automatic.size());
  }
  // Column 0 reads VelocityRPM and automatic column 2 reads ShiftBlip, both indexed by gear row.
  EXPECT_EQ(find(byParameter, "column.manual.0")->Values[3], p.Manual[3].VelocityRPM);
  EXPECT_EQ(find(byParameter, "column.auto.2")->Values[2], p.Automatic[2].ShiftBlip);

  const std::vector<Field> byGear = groupedParameters(doc, true);
  // By gear no column fields are built; the manual.<i> and auto.<i> rows take the CARP slot
  // labels, so manual.4 is forward gear 3.
  EXPECT_TRUE(keysWithPrefix(byGear, "column.").empty());
  EXPECT_EQ(find(byGear, "manual.0")->Label, "Reverse");
  EXPECT_EQ(find(byGear, "manual.4")->Label, "Forward gear 3");
  EXPECT_EQ(find(byGear, "auto.1")->Label, "Neutral");
}

// sharedTXTField accepts a bare record number or one with the txt: prefix, but not signed numbers,
// names or the empty key; ignoredByZRK is true only for 67, 74 and the AI curve key in these
// cases.
TEST(FieldModel, RecordRules) {
  const struct {
    const char* key;
    bool shared, ignored;
  } cases[] = {
      {"2", true, false},    {"3", false, false},  {"5", false, false},   {"7", false, false},  {"8", true, false},
      {"10", false, false},  {"12", false, false}, {"15", false, false},  {"30", true, false},  {"txt:30", true, false},
      {"67", true, true},    {"74", true, true},   {"75", false, false},  {"76", false, false}, {"77", true, false},
      {"78", false, false},  {"80", true, false},  {"81", false, false},  {"-1", false, false}, {"+30", false, false},
      {"ai.acceleration", false, true},            {"redline", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sharedTXTField(c.key), c.shared) << c.key;
    EXPECT_EQ(ignoredByZRK(c.key), c.ignored) << c.key;
  }
  // overriddenField is true only on a ZRK document holding an override for that ID, with or
  // without the txt: prefix; a CARP document answers false for the same key.
  Document z = zrkDoc();
  ASSERT_TRUE(z.ZRK()->SetOverride(30, {4.5}));
  EXPECT_TRUE(overriddenField(z, "30"));
  EXPECT_TRUE(overriddenField(z, "txt:30"));
  EXPECT_FALSE(overriddenField(z, "31"));
  EXPECT_FALSE(overriddenField(carp(), "30"));
}

// pairedFields merges the paired text with the overrides: an overridable record present in the
// text keeps its own group and shows the override's value, while overrides whose record is missing
// from the text are appended under "ZRK overrides" with a generic label.
TEST(FieldModel, PairedFieldsShowOverridesInTheRecordsOwnGroup) {
  Document z = zrkDoc();
  ASSERT_TRUE(z.ZRK()->SetOverride(30, {4.5}));
  ASSERT_TRUE(z.ZRK()->SetOverride(31, {0.002}));
  ASSERT_TRUE(z.ZRK()->SetOverride(27, {20}));
  // Records 27 and 31 are dropped from the text, so their overrides have no home group and must
  // land in the trailing section.
  const Document paired = carp(CarpCar().drop(27).drop(31));
  const std::vector<Field> fields = pairedFields(z, &paired);
  const Field* grip = find(fields, "txt:30");
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip->Values, std::vector<double>{4.5});
  EXPECT_EQ(grip->Group, "Chassis / assists");
  const Field* mass = find(fields, "txt:2");
  ASSERT_NE(mass, nullptr);
  // Without an override, the text's own value is shown.
  EXPECT_EQ(mass->Values, paired.TXT()->Get(2));
  EXPECT_EQ(find(fields, "txt:10"), nullptr);  // not overridable
  ASSERT_GE(fields.size(), 2u);
  // The two homeless overrides end the list in ascending ID order, 27 then 31.
  const Field& a = fields[fields.size() - 2];
  const Field& b = fields.back();
  EXPECT_EQ(a.Key, "txt:27");
  EXPECT_EQ(a.Label, "CARP record (27)");
  EXPECT_EQ(a.Group, "ZRK overrides");
  EXPECT_EQ(b.Key, "txt:31");
  EXPECT_EQ(b.Values, std::vector<double>{0.002});

  // An unreadable paired text leaves only the overrides.
  const std::vector<Field> alone = pairedFields(z, nullptr);
  // With no paired text every override, even 30, becomes a generic entry, listed here in ascending
  // ID order.
  std::vector<std::string> keys;
  for (const Field& f : alone) keys.push_back(f.Key + " " + f.Label);
  EXPECT_EQ(keys, (std::vector<std::string>{"txt:27 CARP record (27)", "txt:30 CARP record (30)", "txt:31 CARP record (31)"}));

  // The list of a ZRK draft: its own fields, the paired AI curve, then these.
  const std::vector<Field> all = parameterFields(z, &paired, true);
  // The paired AI curve appears under the txt: prefix only when a paired text is given.
  EXPECT_NE(find(all, "txt:ai.acceleration"), nullptr);
  EXPECT_NE(find(all, "redline"), nullptr);
  EXPECT_EQ(all.back().Key, "txt:31");
  EXPECT_EQ(find(parameterFields(z, nullptr, true), "txt:ai.acceleration"), nullptr);
}

// On a ZRK draft overridesOnly replaces the word filter with the list of overrides, while a CARP
// draft ignores the mode; words match the group and label, optionally after translation.
TEST(FieldModel, VisibleFieldsFilterByWordsUnlessOverridesOnly) {
  Document z = zrkDoc();
  ASSERT_TRUE(z.ZRK()->SetOverride(30, {4.5}));
  const Document paired = carp();
  const auto keys = [](const std::vector<Field>& fields) {
    std::vector<std::string> out;
    for (const Field& f : fields) out.push_back(f.Key);
    return out;
  };
  fieldQuery q;
  q.overridesOnly = true;
  q.words = "engine";
  // The word "engine" is ignored here: the single override is the whole list.
  EXPECT_EQ(keys(visibleParameterFields(z, &paired, q)), std::vector<std::string>{"txt:30"});
  // A CARP draft has no overrides mode: the words apply.
  const Document c = carp();
  for (const Field& f : visibleParameterFields(c, nullptr, q)) EXPECT_EQ(f.Group, "Engine") << f.Key;

  q.overridesOnly = false;
  // The two words together leave only the redline row.
  q.words = "redline rpm";
  EXPECT_EQ(keys(visibleParameterFields(z, &paired, q)), std::vector<std::string>{"redline"});
  // An empty filter keeps everything parameterFields lists.
  q.words = "";
  EXPECT_EQ(visibleParameterFields(z, &paired, q).size(), parameterFields(z, &paired, true).size());
  // Words match the translated group and label too.
  q.words = "мотор";
  // Matching uses the translated group, and the lowercase Cyrillic word matches the capitalised
  // translation, so case is ignored beyond ASCII; the returned fields keep the untranslated group.
  q.translate = [](std::string_view s) { return s == "Engine" ? std::string("Мотор") : std::string(s); };
  const std::vector<Field> translated = visibleParameterFields(c, nullptr, q);
  ASSERT_FALSE(translated.empty());
  for (const Field& f : translated) EXPECT_EQ(f.Group, "Engine");
  // Without the translator the Cyrillic word matches nothing.
  q.translate = nullptr;
  EXPECT_TRUE(visibleParameterFields(c, nullptr, q).empty());
}

// Serialized bytes of the document; comparing them before and after shows that a refused edit
// changed nothing.
std::string bytes(const Document& d) { return *d.Bytes(); }

// Each case sets one count field; a non-empty error means the edit must be refused with exactly
// that message and with the bytes unchanged.
TEST(FieldModel, ApplyGearCounts) {
  const struct {
    bool zrk;
    const char* key;
    double value;
    const char* error;  // empty: accepted
  } cases[] = {
      {false, "3", 4, ""},
      {false, "3", 7, "forward gear count must be 1–6"},
      {false, "75", 2.5, "enter a whole number of forward gears"},
      {false, "3", 0, "enter a whole number of forward gears"},
      {false, "3", -1, "enter a whole number of forward gears"},
      {false, "3", std::nan(""), "enter a whole number of forward gears"},
      {true, "manual.count", 254, "enter a whole number of forward gears"},
      {true, "auto.count", std::numeric_limits<double>::infinity(), "enter a whole number of forward gears"},
      {true, "manual.count", 9, ""},
      {true, "auto.count", 253, ""},
  };
  // From the cases, CARP counts take whole numbers 1–6: zero, negatives, fractions and NaN get the
  // whole-number message, while 7 gets the range message; ZRK counts take 9 and 253 but refuse 254
  // and infinity.
  for (const auto& c : cases) {
    Document d = c.zrk ? zrkDoc() : carp();
    const std::string before = bytes(d);
    Status s = applyEditorField(d, c.key, {c.value});
    if (*c.error) {
      ASSERT_FALSE(s) << c.key << " " << c.value;
      EXPECT_EQ(s.error().message(), c.error);
      EXPECT_EQ(bytes(d), before);
      continue;
    }
    ASSERT_TRUE(s) << s.error().message();
    const std::vector<Field> fields = groupedParameters(d, false);
    // An accepted count reads back unchanged from the by-parameter list, so CARP's 4 is shown as
    // 4.
    EXPECT_EQ(find(fields, c.key)->Values, std::vector<double>{c.value}) << c.key;
  }
  // A default Document refuses the edit even for a valid key.
  Document empty;
  EXPECT_FALSE(applyEditorField(empty, "3", {}));
}

// Editing one slot rewrites only the record whose entry changed, and writing back the same values
// leaves the bytes identical.
TEST(FieldModel, ApplyGearSlotRewritesOnlyChangedRecords) {
  const Document base = carp(CarpCar().set(3, "6"));
  const Field slot = *find(groupedParameters(base, true), "txtgear.0.3");
  std::vector<double> values = slot.Values;
  values[1] = 1.234;  // the gear ratio
  Document d = base;
  ASSERT_TRUE(applyEditorField(d, "txtgear.0.3", values));
  // Every record but 8 must keep its values.
  for (const carp::Field& f : base.TXT()->Fields()) {
    if (f.ID == 8) continue;
    EXPECT_EQ(d.TXT()->Get(f.ID), base.TXT()->Get(f.ID)) << f.ID;
  }
  // Only slot 3's entry of record 8 changes.
  std::vector<double> ratios = base.TXT()->Get(8);
  ratios[3] = 1.234;
  EXPECT_EQ(d.TXT()->Get(8), ratios);
  EXPECT_EQ(find(groupedParameters(d, true), "txtgear.0.3")->Values, values);
  // Unchanged values change nothing at all.
  Document same = base;
  ASSERT_TRUE(applyEditorField(same, "txtgear.0.3", slot.Values));
  EXPECT_EQ(bytes(same), bytes(base));
}

TEST(FieldModel, ApplyGearSlotFillsShortRecordsFromTheTables) {
  // A record shorter than the slot: the game's table fills it up to the slot.
  const Document base = carp(CarpCar().set(3, "6").set(9, "1,0,1"));
  Document d = base;
  std::vector<double> values = find(groupedParameters(base, true), "txtgear.0.5")->Values;
  values[2] = 0.9;  // efficiency of forward gear 4
  ASSERT_TRUE(applyEditorField(d, "txtgear.0.5", values));
  // Expected: the first six entries of table 9 with slot 5 replaced by 0.9, so the record grows
  // from 3 to 6 entries.
  const std::vector<double> table = base.LegacyGearTables().at(9);
  std::vector<double> want(table.begin(), table.begin() + 6);
  want[5] = 0.9;
  EXPECT_EQ(d.TXT()->Get(9), want);
}

// A column write sets that column in every manual gear row and leaves the automatic rows equal to
// those of a fresh profile.
TEST(FieldModel, ApplyColumnRewritesEveryGearRow) {
  Document d = zrkDoc();
  const std::size_t rows = d.ZRK()->Manual.size();
  std::vector<double> efficiency(rows, 0.5);
  ASSERT_TRUE(applyEditorField(d, "column.manual.1", efficiency));
  // Column 1 maps to Efficiency, stored as float; 0.5 is exact in float, so the equality holds.
  for (const zrk::Gear& g : d.ZRK()->Manual) EXPECT_EQ(g.Efficiency, 0.5f);
  EXPECT_EQ(d.ZRK()->Automatic, zrkDoc().ZRK()->Automatic);
}

// Malformed keys, wrong value counts and keys meant for the other document kind must each fail
// with their exact message and leave the bytes untouched.
TEST(FieldModel, BadCompositeKeysChangeNothing) {
  const struct {
    bool zrk;
    const char* key;
    std::size_t values;
    const char* error;
  } cases[] = {
      {false, "txtgear.x.y", 5, "invalid gear slot field \"txtgear.x.y\""},
      {false, "txtgear.0", 5, "invalid gear slot field \"txtgear.0\""},
      {false, "txtgear.2.0", 5, "invalid gear slot field \"txtgear.2.0\""},
      {false, "txtgear.0.8", 5, "invalid gear slot field \"txtgear.0.8\""},
      {false, "txtgear.0.-1", 5, "invalid gear slot field \"txtgear.0.-1\""},
      {false, "txtgear.0.2", 4, "a gear slot takes 5 values"},
      {true, "txtgear.0.2", 5, "gear slot fields need a CARP text"},
      {true, "column.foo.9", 8, "invalid gearbox column field \"column.foo.9\""},
      {true, "column.manual.x", 8, "invalid gearbox column field \"column.manual.x\""},
      {true, "column.manual", 8, "invalid gearbox column field \"column.manual\""},
      {true, "column.manual.1", 3, "a gearbox column takes 8 values"},
      {false, "column.manual.1", 8, "gearbox column fields need a ZRK profile"},
  };
  // From the cases, a slot key needs gearbox 0 or 1, a slot from 0 to 7, five values and a CARP
  // text; a column key needs a known gearbox name, a numeric index, one value per row (8 on this
  // profile) and a ZRK profile.
  for (const auto& c : cases) {
    Document d = c.zrk ? zrkDoc() : carp();
    const std::string before = bytes(d);
    Status s = applyEditorField(d, c.key, std::vector<double>(c.values, 1.0));
    ASSERT_FALSE(s) << c.key;
    EXPECT_EQ(s.error().message(), c.error) << c.key;
    EXPECT_EQ(bytes(d), before) << c.key;
  }
  // A refused value half way through a column leaves the earlier rows alone.
  Document d = zrkDoc();
  const std::string before = bytes(d);
  std::vector<double> blips(d.ZRK()->Manual.size(), 100);
  blips[5] = 0.5;  // blips are whole numbers
  // The fractional blip sits in row 5, after rows that are valid, yet the bytes must come out
  // unchanged.
  EXPECT_FALSE(applyEditorField(d, "column.manual.2", blips));
  EXPECT_EQ(bytes(d), before);
}

// Numeric keys write the record directly; the AI curve key writes the acceleration table and
// refuses any count other than 112.
TEST(FieldModel, ApplyPlainKeysAndTheAiCurve) {
  Document d = carp();
  ASSERT_TRUE(applyEditorField(d, "2", {1234}));
  EXPECT_EQ(d.TXT()->Get(2), std::vector<double>{1234});
  std::vector<double> acc(112, 3);
  ASSERT_TRUE(applyEditorField(d, "ai.acceleration", acc));
  EXPECT_EQ(*d.AIAcceleration(), acc);
  Status s = applyEditorField(d, "ai.acceleration", {1, 2});
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "AI acceleration table requires 112 values");
}

// The cache hands back the same vector while nothing changes and rebuilds it when the content,
// grouping, words or paired text change; documents with equal content share one list.
TEST(FieldModel, CacheFollowsTheDocumentsAndTheQuery) {
  Document d = carp();
  fieldListCache cache;
  fieldQuery q;
  const std::vector<Field>* first = &cache.visible(d, nullptr, q, uiLanguage::english);
  const std::size_t n = first->size();
  // Equal addresses prove that the second call reused the cached list.
  EXPECT_EQ(&cache.visible(d, nullptr, q, uiLanguage::english), first);
  ASSERT_TRUE(applyEditorField(d, "2", {999}));
  // After an edit the cache shows the new value although the same Document object is passed.
  EXPECT_EQ(find(cache.visible(d, nullptr, q, uiLanguage::english), "2")->Values, std::vector<double>{999});
  q.byGear = false;
  // Switching to by-parameter changes the row count and brings back record 8, which by-gear mode
  // hides.
  EXPECT_NE(cache.visible(d, nullptr, q, uiLanguage::english).size(), n);
  EXPECT_NE(find(cache.visible(d, nullptr, q, uiLanguage::english), "8"), nullptr);
  q.words = "mass";
  for (const Field& f : cache.visible(d, nullptr, q, uiLanguage::english))
    EXPECT_NE(toLower(f.Group + " " + f.Label).find("mass"), std::string::npos) << f.Key;
  // A copy holds the same content: the list stays.
  const Document copy = d;
  const std::size_t shown = cache.visible(d, nullptr, q, uiLanguage::english).size();
  EXPECT_EQ(cache.visible(copy, nullptr, q, uiLanguage::english).size(), shown);
  Document z = zrkDoc();
  const Document paired = carp();
  // With the query reset, a paired text adds its fields to the ZRK draft's list, so the cache must
  // tell the two calls apart.
  q = {};
  const std::size_t without = cache.visible(z, nullptr, q, uiLanguage::english).size();
  EXPECT_GT(cache.visible(z, &paired, q, uiLanguage::english).size(), without);
}

}  // namespace
}  // namespace kelmor::ui
