/*
 * Builds the parameter list's fields from a draft and turns an edit of any listed field back into
 * edits of the document model. groupedParameters reshapes the document's own fields: the gear
 * counts are shown as forward gears, and depending on byGear either the CARP gear records become
 * per-slot fields or the ZRK gear rows become per-column fields. parameterFields appends a ZRK
 * draft's paired-text fields behind the "txt:" prefix, and visibleParameterFields narrows that
 * list by filter words or to overrides only. applyEditorField routes a key by its shape to the
 * matching writer; the composite writers edit a copy and assign it only once every record has
 * applied. fieldListCache sits in front of visibleParameterFields so that the list is rebuilt only
 * when an input changes.
 */
#include "ui/editor/field_model.h"

#include "base/number.h"
#include "base/quote.h"
#include "formats/zrk/overrides.h"
#include "ui/editor/field_text.h"
#include "ui/locales.h"
#include "ui/modal.h"
#include "vehicle/conversions.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kelmor::ui {
namespace {

using vehicle::Field;

// A key shorter than the prefix yields the whole key, which cannot equal the longer prefix, so it
// never matches.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A ZRK gear row's key: "manual." or "auto." and a whole slot number.
std::optional<int> gearRowSlot(std::string_view key) {
  std::string_view rest;
  if (startsWith(key, "manual.")) {
    rest = key.substr(7);
  } else if (startsWith(key, "auto.")) {
    rest = key.substr(5);
  } else {
    return std::nullopt;
  }
  Result<int> slot = parseInt<int>(rest);
  // A signed number such as "manual.-1" or "manual.+2" is refused even when it parses, so only
  // unsigned slot numbers name a gear row.
  if (!slot || rest.front() == '+' || rest.front() == '-') return std::nullopt;
  return *slot;
}

bool inGearTables(std::string_view key) {
  // The records of both CARP gear tables, the union of the lists in gearTableRecords.
  static const std::set<std::string_view> records = {"5", "6", "7", "8", "9", "76", "77", "78"};
  return records.contains(key);
}

// The whole part of a gear count, as many slots as a CARP gear table holds.
int slotsOf(double count) {
  // NaN and non-positive counts give no slots. A count of 5.7 gives 5, and any count from 8 up
  // gives 8.
  if (!(count > 0)) return 0;
  return count >= 8 ? 8 : static_cast<int>(count);
}

std::string_view withoutTxt(std::string_view key) {
  return startsWith(key, kTxtPrefix) ? key.substr(kTxtPrefix.size()) : key;
}

// Returns the first field with the key, or null when none has it.
const Field* findField(const std::vector<Field>& fields, std::string_view key) {
  for (const Field& f : fields)
    if (f.Key == key) return &f;
  return nullptr;
}

// "txtgear.T.k" read strictly: two whole numbers, T a gear table, k a slot
// of the game's 8-slot tables.
Result<std::pair<int, int>> gearSlotKey(std::string_view key) {
  const std::string_view rest = key.substr(kTxtGearPrefix.size());
  const std::size_t dot = rest.find('.');
  const auto bad = [&] { return fail("invalid gear slot field {}", quote(key)); };
  if (dot == std::string_view::npos) return bad();
  Result<int> table = parseInt<int>(rest.substr(0, dot));
  Result<int> slot = parseInt<int>(rest.substr(dot + 1));
  // Only tables 0 and 1 and slots 0 to 7 pass. "txtgear.1.3" gives {1, 3}; "txtgear.2.0" and
  // "txtgear.0" are refused.
  if (!table || !slot || *table < 0 || *table > 1 || *slot < 0 || *slot > 7) return bad();
  return std::pair{*table, *slot};
}

Status applyGearSlot(vehicle::Document& doc, std::string_view key, const std::vector<double>& values) {
  const auto [table, slot] = TRY(gearSlotKey(key));
  const carp::Document* txt = std::as_const(doc).TXT();
  if (txt == nullptr) return fail("gear slot fields need a CARP text");
  // Value i of the edit goes to records[i], the same order in which groupedParameters reads a
  // slot's values. That makes five values for either table.
  const std::vector<std::int64_t>& records = gearTableRecords(table);
  if (values.size() != records.size()) return fail("a gear slot takes {} values", records.size());
  const std::map<int64_t, std::vector<double>> tables = std::as_const(doc).LegacyGearTables();
  const std::map<int64_t, std::vector<double>> stock = txt->StockFields();
  // The records are rewritten on a copy, so a refused value leaves the
  // draft as it was.
  vehicle::Document edited = doc;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::int64_t r = records[i];
    const double x = values[i];
    const std::vector<double>& slots = tables.at(r);
    // A record whose slot already holds the value is not rewritten, so changing one of the five
    // values rewrites one record.
    if (x == slots[static_cast<std::size_t>(slot)]) continue;
    const auto s = stock.find(r);
    // b is how many values the stock text gives the record, capped at the 8 slots, and 0 when the
    // stock text lacks the record.
    const std::size_t b = s == stock.end() ? 0 : std::min<std::size_t>(s->second.size(), 8);
    const std::vector<double> current = txt->Get(r);
    std::vector<double> next;
    // A record the stock text lacks is written as the whole slot row.
    if (b == 0) {
      next = slots;
    } else if (current.size() > b) {
      // Values beyond what the game reads stay where they are.
      next = slots;
      next.insert(next.end(), current.begin() + static_cast<std::ptrdiff_t>(b), current.end());
    } else {
      // Otherwise the record keeps its stock length, grown just enough to hold the edited slot.
      // With b = 5, editing slot 6 writes 7 values and editing slot 2 writes 5.
      next.assign(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(b, slot + 1)));
    }
    next[static_cast<std::size_t>(slot)] = x;
    // Each record is applied under its number as key. A refusal returns here, before doc is
    // assigned.
    TRY(edited.Apply(std::to_string(r), next));
  }
  doc = std::move(edited);
  return {};
}

Status applyColumn(vehicle::Document& doc, std::string_view key, const std::vector<double>& values) {
  const std::string_view rest = key.substr(kColumnPrefix.size());
  const std::size_t dot = rest.find('.');
  const auto bad = [&] { return fail("invalid gearbox column field {}", quote(key)); };
  if (dot == std::string_view::npos) return bad();
  // "column.auto.2" gives box "auto" and column 2. Any box other than "auto" reads the manual
  // rows.
  const std::string box(rest.substr(0, dot));
  Result<int> column = parseInt<int>(rest.substr(dot + 1));
  if (!column || *column < 0 || *column > 3) return bad();
  const zrk::Profile* p = std::as_const(doc).ZRK();
  if (p == nullptr) return fail("gearbox column fields need a ZRK profile");
  const std::vector<zrk::Gear>& rows = box == "auto" ? p->Automatic : p->Manual;
  if (values.size() != rows.size()) return fail("a gearbox column takes {} values", rows.size());
  vehicle::Document edited = doc;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const zrk::Gear& g = rows[i];
    // Each row is rebuilt from its four current values with only the chosen column replaced. For
    // example, column 1 with {0.9, 0.95} on two manual rows applies "manual.0" and "manual.1",
    // each with its efficiency replaced.
    std::vector<double> row = {g.VelocityRPM, g.Efficiency, static_cast<double>(g.ShiftBlip),
                               static_cast<double>(g.BrakeBlip)};
    row[static_cast<std::size_t>(*column)] = values[i];
    TRY(edited.Apply(box + "." + std::to_string(i), row));
  }
  doc = std::move(edited);
  return {};
}

}  // namespace

std::string gearSlotLabel(int slot) {
  // Slots from 2 up are forward gears counted from 1, so slot 3 gives forward gear 2.
  if (slot == 0) return "Reverse";
  if (slot == 1) return "Neutral";
  return fillFormat(kForwardGearLabel, {std::to_string(slot - 1)});
}

const std::vector<std::int64_t>& gearTableRecords(int table) {
  // Records 5 and 6 close both tables, which is why the last two value labels say "Shared". Any
  // table number other than 1 gives the manual list.
  static const std::vector<std::int64_t> manual = {7, 8, 9, 5, 6}, automatic = {76, 77, 78, 5, 6};
  return table == 1 ? automatic : manual;
}

const std::vector<std::string_view>& gearSlotValueLabels() {
  // Label i names the slot value taken from gearTableRecords(table)[i].
  static const std::vector<std::string_view> labels = {"RPM per (m/s)", "Gear ratio", "Efficiency",
                                                       "Shared shift blip (RPM)", "Shared brake blip (RPM)"};
  return labels;
}

const std::vector<std::string_view>& gearColumnLabels() {
  // The four values of a ZRK gear row, in the order that groupedParameters and applyColumn build
  // the row: VelocityRPM, Efficiency, ShiftBlip, BrakeBlip.
  static const std::vector<std::string_view> labels = {"RPM per (m/s)", "Efficiency", "Shift blip (RPM)",
                                                       "Brake blip (RPM)"};
  return labels;
}

std::optional<Field> accCurveField(const vehicle::Document& doc, bool prefix) {
  // When AIAcceleration fails, the result is no field rather than an error.
  Result<std::vector<double>> values = doc.AIAcceleration();
  if (!values) return std::nullopt;
  std::string key = prefix ? std::string(kTxtPrefix) + std::string(kAccKey) : std::string(kAccKey);
  return Field{std::move(key), std::string(kAccLabel), "AI", std::move(*values)};
}

std::vector<Field> groupedParameters(const vehicle::Document& doc, bool byGear) {
  std::vector<Field> out;
  if (std::optional<Field> acc = accCurveField(doc, false)) out.push_back(std::move(*acc));
  const bool txt = doc.TXT() != nullptr;
  std::vector<Field> fields = doc.Fields();
  // The gear counts as stored, before they are shown as forward gears.
  std::optional<double> manualCount, autoCount;
  out.reserve(out.size() + fields.size() + 16);
  for (Field& f : fields) {
    const bool manual = f.Key == "3" || f.Key == "manual.count";
    const bool automatic = f.Key == "75" || f.Key == "auto.count";
    // Only a count with exactly one value is reshaped. The first count record of each box, in
    // either branch, fixes the count that the slot fields below use.
    if ((manual || automatic) && f.Values.size() == 1) {
      if (manual && !manualCount) manualCount = f.Values[0];
      if (automatic && !autoCount) autoCount = f.Values[0];
      f.Label = manual ? "Manual forward gears" : "Automatic forward gears";
      // A stored count of 7 shows as 5 forward gears.
      f.Values[0] -= 2;  // the stored count holds reverse and neutral too
    } else if (std::optional<int> slot = gearRowSlot(f.Key)) {
      // In the by-parameter view a gear row is left out; its values reappear in the column fields
      // built below.
      if (!byGear) continue;
      f.Label = gearSlotLabel(*slot);
    } else if (txt && byGear && inGearTables(f.Key)) {
      // In the by-gear view of a CARP text, the gear records are dropped because the txtgear slot
      // fields below carry their values.
      continue;
    } else if (f.Key == "3" || f.Key == "75") {
      // A count record without exactly one value still lists, and gives no slots.
      if (f.Key == "3" && !manualCount) manualCount = std::nan("");
      if (f.Key == "75" && !autoCount) autoCount = std::nan("");
    }
    out.push_back(std::move(f));
  }

  // One field per slot of each table that has a count. A stored manual count of 7 gives slots 0 to
  // 6 (Reverse, Neutral, forward gears 1 to 5), each holding five values from records 7, 8, 9, 5
  // and 6 at that slot.
  if (txt && byGear) {
    const std::map<int64_t, std::vector<double>> tables = doc.LegacyGearTables();
    for (int table = 0; table < 2; ++table) {
      const std::optional<double> count = table == 0 ? manualCount : autoCount;
      if (!count) continue;
      const std::vector<std::int64_t>& records = gearTableRecords(table);
      const char* group = table == 0 ? "Manual transmission" : "Automatic transmission";
      for (int k = 0; k < slotsOf(*count); ++k) {
        Field f{std::string(kTxtGearPrefix) + std::to_string(table) + "." + std::to_string(k), gearSlotLabel(k), group,
                {}};
        for (std::int64_t r : records) f.Values.push_back(tables.at(r)[static_cast<std::size_t>(k)]);
        out.push_back(std::move(f));
      }
    }
  }

  // By parameter, each ZRK box gets four column fields, one value per gear row; six manual rows
  // give four fields of six values each.
  if (const zrk::Profile* p = doc.ZRK(); p != nullptr && !byGear) {
    for (const std::string_view box : {std::string_view("manual"), std::string_view("auto")}) {
      const std::vector<zrk::Gear>& rows = box == "manual" ? p->Manual : p->Automatic;
      // The columns take the group of the box's listed count field, so they are grouped with it;
      // the fixed name applies only when that field is absent.
      const Field* count = findField(out, std::string(box) + ".count");
      const std::string group = count ? count->Group : (box == "manual" ? "Manual transmission" : "Automatic transmission");
      for (int c = 0; c < 4; ++c) {
        Field f{std::string(kColumnPrefix) + std::string(box) + "." + std::to_string(c),
                std::string(gearColumnLabels()[static_cast<std::size_t>(c)]), group, {}};
        f.Values.reserve(rows.size());
        for (const zrk::Gear& g : rows) {
          const double row[4] = {g.VelocityRPM, g.Efficiency, static_cast<double>(g.ShiftBlip),
                                 static_cast<double>(g.BrakeBlip)};
          f.Values.push_back(row[c]);
        }
        out.push_back(std::move(f));
      }
    }
  }
  return out;
}

std::optional<std::int64_t> recordOf(std::string_view key) {
  key = withoutTxt(key);
  Result<std::int64_t> n = parseInt<std::int64_t>(key);
  // "+5" is refused, and a key that is not a number, such as "ai.acceleration", gives none.
  if (!n || key.front() == '+') return std::nullopt;
  return *n;
}

bool sharedTXTField(std::string_view key) {
  const std::optional<std::int64_t> n = recordOf(key);
  // A record counts as shared when overrideShape reports a nonzero count for it.
  return n && zrk::overrideShape(*n).count > 0;
}

bool ignoredByZRK(std::string_view key) {
  if (key == kAccKey) return true;
  const std::optional<std::int64_t> n = recordOf(key);
  return n && *n >= 67 && *n <= 74;
}

bool overriddenField(const vehicle::Document& draft, std::string_view key) {
  const std::optional<std::int64_t> n = recordOf(key);
  const zrk::Profile* p = draft.ZRK();
  return n && p != nullptr && p->Overrides.contains(*n);
}

std::vector<Field> pairedFields(const vehicle::Document& draft, const vehicle::Document* paired) {
  std::vector<Field> out;
  const zrk::Profile* p = draft.ZRK();
  if (p == nullptr) return out;
  std::set<std::int64_t> met;
  // With no paired text, every listed field comes from the overrides loop below.
  if (paired != nullptr) {
    for (Field& f : paired->Fields()) {
      if (!sharedTXTField(f.Key)) continue;
      const std::int64_t n = *recordOf(f.Key);
      met.insert(n);
      // The override's values replace the text's, so the field shows what the ZRK draft uses. met
      // lets the loop below skip this record.
      if (auto o = p->Overrides.find(n); o != p->Overrides.end()) f.Values = o->second;
      f.Key.insert(0, kTxtPrefix);
      out.push_back(std::move(f));
    }
  }
  // The remaining overrides follow in the order Overrides iterates, each labelled by its number
  // under the override group.
  for (const auto& [n, values] : p->Overrides) {
    if (met.contains(n)) continue;
    out.push_back({std::string(kTxtPrefix) + std::to_string(n), fillFormat(kRecordLabel, {std::to_string(n)}),
                   std::string(kOverrideGroup), values});
  }
  return out;
}

std::vector<Field> parameterFields(const vehicle::Document& draft, const vehicle::Document* paired, bool byGear) {
  std::vector<Field> out = groupedParameters(draft, byGear);
  // A draft that is not ZRK lists only its own fields.
  if (draft.ZRK() == nullptr) return out;
  if (paired != nullptr)
    if (std::optional<Field> acc = accCurveField(*paired, true)) out.push_back(std::move(*acc));
  std::vector<Field> txt = pairedFields(draft, paired);
  out.insert(out.end(), std::make_move_iterator(txt.begin()), std::make_move_iterator(txt.end()));
  return out;
}

std::vector<Field> visibleParameterFields(const vehicle::Document& draft, const vehicle::Document* paired,
                                          const fieldQuery& query) {
  std::vector<Field> out;
  // overridesOnly on a draft that is not ZRK falls through to the ordinary list.
  if (query.overridesOnly && draft.ZRK() != nullptr) {
    for (Field& f : pairedFields(draft, paired))
      if (overriddenField(draft, f.Key)) out.push_back(std::move(f));
    return out;
  }
  std::vector<Field> all = parameterFields(draft, paired, query.byGear);
  if (query.words.empty()) return all;
  // Without a translate function, the English group and label simply appear twice in the searched
  // text.
  const auto translate = [&](std::string_view s) { return query.translate ? query.translate(s) : std::string(s); };
  for (Field& f : all) {
    // Key "47" in group "Body" with label "Spoiler" is searched as "47 Body <translated group>
    // Spoiler <translated label>", so words in either language match.
    const std::string text = f.Key + " " + f.Group + " " + translate(f.Group) + " " + f.Label + " " + translate(f.Label);
    if (containsWords(text, query.words)) out.push_back(std::move(f));
  }
  return out;
}

Status applyEditorField(vehicle::Document& doc, std::string_view key, const std::vector<double>& values) {
  if (key == kAccKey) return doc.SetAIAcceleration(values);
  const bool manual = key == "3" || key == "manual.count";
  const bool automatic = key == "75" || key == "auto.count";
  if (manual || automatic) {
    // Empty values become NaN, which fails the range test. A fractional entry such as 5.5 fails
    // floor(v) == v.
    const double v = values.empty() ? std::nan("") : values[0];
    if (!(v >= 1 && v <= 253 && std::floor(v) == v)) return fail("enter a whole number of forward gears");
    return vehicle::ResizeForwardGears(doc, automatic, static_cast<int>(v));
  }
  // The composite prefixes are tested before doc.Apply, which receives every other key unchanged.
  if (startsWith(key, kTxtGearPrefix)) return applyGearSlot(doc, key, values);
  if (startsWith(key, kColumnPrefix)) return applyColumn(doc, key, values);
  return doc.Apply(key, values);
}

const std::vector<Field>& fieldListCache::visible(const vehicle::Document& draft, const vehicle::Document* paired,
                                                  const fieldQuery& query, uiLanguage language) {
  // A missing paired document counts as revision 0; hasPaired_ tells it apart from a paired
  // document at revision 0.
  const std::uint64_t pairedRevision = paired ? paired->Revision() : 0;
  // The translate function itself is not compared; language stands in for it in the cache check.
  if (valid_ && draft_ == draft.Revision() && hasPaired_ == (paired != nullptr) && paired_ == pairedRevision &&
      byGear_ == query.byGear && overridesOnly_ == query.overridesOnly && words_ == query.words &&
      language_ == language)
    return fields_;
  // The returned reference points into fields_ and stays valid until the next rebuild.
  fields_ = visibleParameterFields(draft, paired, query);
  valid_ = true;
  draft_ = draft.Revision();
  hasPaired_ = paired != nullptr;
  paired_ = pairedRevision;
  byGear_ = query.byGear;
  overridesOnly_ = query.overridesOnly;
  words_ = query.words;
  language_ = language;
  return fields_;
}

}  // namespace kelmor::ui
