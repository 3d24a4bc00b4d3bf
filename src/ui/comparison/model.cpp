/*
 * Computes each derived view of the comparison from the model and the editor snapshot.
 * comparisonRows builds the display order, and comparisonBaseline, comparisonNeighbor and
 * comparisonListingOf each rebuild it rather than keep a copy. comparisonListingOf expands rows
 * into lines through comparisonDrivers, appends the extra cards, puts the main pair or a pinned
 * first line ahead, and sorts the rest by lineOrder. movedLineOrder, the chart indexes and the
 * colours all work from that listing. importedComparison works the other way round, building a
 * model from benchmark records, and comparisonLineColors writes to the model only through its
 * stable colours.
 */
#include "ui/comparison/model.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kelmor::ui {
namespace {

simulation::Strategy automaticDriver() { return simulation::Strategy{.Mode = std::string(simulation::ModeAuto)}; }

std::int64_t rowIndex(const std::vector<library::Row>& rows, std::string_view id) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].ID == id) return std::int64_t(i);
  return -1;
}

// Searches from the end, so with a repeated ID the last entry is found; the i-- > 0 test lets the
// unsigned index stop after 0.
std::int64_t lastRowIndex(const std::vector<library::Row>& rows, std::string_view id) {
  for (std::size_t i = rows.size(); i-- > 0;)
    if (rows[i].ID == id) return std::int64_t(i);
  return -1;
}

}  // namespace

bool comparisonEditor::inGroup(std::string_view id) const {
  // True for the editor ID itself, that ID followed by "#saved", or followed by anything starting
  // with "#snapshot". For editor ID "x", "x#snapshot3" matches but "xy" does not, and with no
  // editor open nothing matches.
  if (!open() || !id.starts_with(row.ID)) return false;
  const std::string_view rest = id.substr(row.ID.size());
  return rest.empty() || rest == "#saved" || rest.starts_with("#snapshot");
}

workspace::ComparisonSetup storedSetup(const comparisonModel& m, int aiMode) {
  // Copies only the set-up fields; rows, drivers, styles and records are left out, and workers and
  // strategy are narrowed to int.
  workspace::ComparisonSetup s;
  s.Tests = m.tests;
  s.Conditions = m.conditions;
  s.Workers = int(m.workers);
  s.Transmission = int(m.strategy);
  s.Manual = m.manual;
  s.AI = m.ai;
  s.AIPairs = m.aiPairs;
  s.AIMode = aiMode;
  return s;
}

std::string draftCarName(std::string_view draftLabel, std::string_view car) {
  // For example, label "Draft CARP" and car "Z" give "Draft CARP* · Z".
  std::string out(draftLabel);
  out += "* · ";
  out += car;
  return out;
}

comparisonModel importedComparison(const comparisonModel& previous, const std::vector<benchmark::Record>& records,
                                   const workspace::Preset& preset,
                                   const std::optional<workspace::ComparisonSetup>& saved,
                                   const comparisonEditor& editor) {
  comparisonModel m;
  m.active = true;
  // Only an AI driver whose mode is exactly ModeAI carries over; otherwise the default AI settings
  // stay.
  if (previous.ai.Mode == simulation::ModeAI) m.ai = previous.ai;
  m.aiPairs = previous.aiPairs;
  m.results = records;
  m.conditions = preset.Conditions;
  m.workers = preset.Workers;
  m.useEditor = true;

  // Records repeat for each test, so these sets keep the first row per ID and one driver per line
  // key.
  std::set<std::string> seenIDs;
  std::set<comparisonLineKey> seenLines;
  bool markedAI = false, markedAutomatic = false, markedManual = false;
  for (const benchmark::Record& r : records) {
    const library::Row& row = r.Job.Input.Row;
    // Records whose row has an empty ID add no configuration.
    if (!row.ID.empty() && seenIDs.insert(row.ID).second) m.rows.push_back(row);
    if (std::find(m.tests.begin(), m.tests.end(), r.Job.Test) == m.tests.end()) m.tests.push_back(r.Job.Test);
    if (seenLines.insert(recordLineKey(r)).second) {
      // A run driven by a stored shift schedule comes back as the
      // comparison's own manual driver: the schedule is applied per run.
      simulation::Strategy driver = r.Job.Strategy;
      // m.manual is still the default manual driver here, because the saved set-up is applied only
      // when there are no records.
      if (driver.Mode == simulation::ModeManualPreset) driver = m.manual;
      // An extra card keeps its line and raises nextCard to the highest card number seen.
      // try_emplace gives the configuration a driver entry, possibly an empty one, which
      // comparisonDrivers then returns in place of the defaults.
      if (r.Job.Card != 0) {
        m.extraCards.push_back({row, driver, r.Job.Card});
        m.nextCard = std::max<std::int64_t>(m.nextCard, r.Job.Card);
        m.drivers.try_emplace(row.ID);
      } else {
        m.drivers[row.ID].push_back(driver);
      }
    }
    // Classes are marked from the record's own mode, before the preset-mode replacement above.
    switch (classOfMode(r.Job.Strategy.Mode)) {
      case driverClass::ai: markedAI = true; break;
      case driverClass::automatic: markedAutomatic = true; break;
      case driverClass::manual: markedManual = true; break;
      case driverClass::none: break;
    }
  }
  if (m.tests.empty()) m.tests = preset.Tests;
  if (!records.empty()) {
    // Conditions come from the record of the first non-hill test, or from the first record when
    // every test is a hill.
    auto first = std::find_if(records.begin(), records.end(), [](const benchmark::Record& r) { return !r.Job.Test.Hill; });
    m.conditions = (first != records.end() ? *first : records.front()).Job.Input.Conditions;
    // Body sizes and model serial belong to one car; jobs fill them per car.
    m.conditions.HalfSize = {};
    m.conditions.ModelSerial = 0;
  }
  // Manual runs alone give 1 and manual plus automatic give 2; without manual runs the strategy
  // stays 0.
  if (markedManual) m.strategy = markedAutomatic ? 2 : 1;
  // An import of AI runs only gives the editor configuration an empty driver list when it has no
  // records. comparisonDrivers then returns no player lines for it instead of the defaults.
  if (markedAI && !markedManual && !markedAutomatic && editor.open() && !seenIDs.contains(editor.row.ID))
    m.drivers[editor.row.ID].clear();
  // The saved set-up applies only when there are no records, replacing what the preset filled in.
  if (records.empty() && saved) {
    m.tests = saved->Tests;
    m.workers = saved->Workers;
    m.conditions = saved->Conditions;
    m.strategy = saved->Transmission;
    m.manual = saved->Manual;
    m.aiPairs = saved->AIPairs;
    m.ai = saved->AI;
  }
  return m;
}

std::vector<library::Row> comparisonRows(const comparisonModel& m, const comparisonEditor& editor) {
  std::vector<library::Row> out;
  out.reserve(m.rows.size() + editor.variants.size() + 1 + m.extraCards.size());
  // The editor configuration comes first, renamed as a draft while unsaved, followed by its
  // variants.
  if (editor.open()) {
    out.push_back(editor.row);
    if (editor.unsaved) out.back().Car = draftCarName(editor.draftLabel, editor.row.Car);
    out.insert(out.end(), editor.variants.begin(), editor.variants.end());
  }
  for (const library::Row& r : m.rows)
    if (!editor.inGroup(r.ID)) out.push_back(r);
  if (!m.extraCards.empty()) {
    std::set<std::string> present;
    for (const library::Row& r : out) present.insert(r.ID);
    // Configurations that appear only on extra cards are added once each, after everything else.
    for (const comparisonLine& card : m.extraCards)
      if (present.insert(card.row.ID).second) out.push_back(card.row);
  }
  if (!m.primaryCARP.empty()) {
    const std::int64_t at = rowIndex(out, m.primaryCARP);
    // rotate brings the main configuration to the front and shifts the rows before it back one
    // place in order. For example, [A,B,C] with C as main gives [C,A,B], and at index 0 nothing
    // moves.
    if (at > 0) std::rotate(out.begin(), out.begin() + at, out.begin() + at + 1);
  }
  return out;
}

library::Row comparisonBaseline(const comparisonModel& m, const comparisonEditor& editor) {
  if (!m.primaryCARP.empty()) {
    std::vector<library::Row> rows = comparisonRows(m, editor);
    const std::int64_t at = rowIndex(rows, m.primaryCARP);
    // The main configuration counts only while it is listed and has at least one main-card driver;
    // otherwise the editor row is used, or an empty row.
    if (at >= 0 && !comparisonDrivers(m, editor, m.primaryCARP).empty()) return std::move(rows[std::size_t(at)]);
  }
  return editor.open() ? editor.row : library::Row{};
}

std::vector<benchmark::Record> orderComparisonRecords(const std::vector<library::Row>& rows,
                                                      const std::vector<benchmark::Record>& records) {
  std::map<std::string_view, std::size_t> number;
  // Each ID gets its 1-based row position, and a repeated ID keeps the later one. Records of
  // configurations not in rows share the rank one past the count of distinct IDs, and stable_sort
  // keeps the record order within a rank.
  for (std::size_t i = 0; i < rows.size(); ++i) number[rows[i].ID] = i + 1;
  const std::size_t unlisted = number.size() + 1;
  std::vector<std::pair<std::size_t, std::size_t>> order;  // (number, position)
  order.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto it = number.find(records[i].Job.Input.Row.ID);
    order.emplace_back(it == number.end() ? unlisted : it->second, i);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<benchmark::Record> out;
  out.reserve(records.size());
  for (const auto& o : order) out.push_back(records[o.second]);
  return out;
}

std::string comparisonNeighbor(const comparisonModel& m, const comparisonEditor& editor, std::string_view id,
                               std::int64_t step) {
  // The editor's group neither moves nor is a destination. When the ID stands more than once, each
  // occurrence is tried in turn.
  if (editor.inGroup(id)) return {};
  const std::vector<library::Row> rows = comparisonRows(m, editor);
  const std::int64_t n = std::int64_t(rows.size());
  for (std::int64_t i = 0; i < n; ++i) {
    if (rows[std::size_t(i)].ID != id) continue;
    const std::int64_t j = i + step;
    if (j >= 0 && j < n && !editor.inGroup(rows[std::size_t(j)].ID)) return rows[std::size_t(j)].ID;
  }
  return {};
}

Status swapComparisonRows(std::vector<library::Row>& rows, std::string_view a, std::string_view b) {
  // Uses the last entry of each ID, and rows changes only when both are found.
  const std::int64_t i = lastRowIndex(rows, a), j = lastRowIndex(rows, b);
  if (i < 0 || j < 0) return fail("a vehicle is no longer in the comparison");
  std::swap(rows[std::size_t(i)], rows[std::size_t(j)]);
  return {};
}

std::vector<simulation::Strategy> comparisonDrivers(const comparisonModel& m, const comparisonEditor& editor,
                                                    std::string_view id) {
  std::string look(id);
  // The saved twin shares the draft's drivers until it has its own.
  if (editor.open() && id.size() == editor.row.ID.size() + 6 && id.starts_with(editor.row.ID) &&
      id.ends_with("#saved") && !m.drivers.contains(look))
    look = editor.row.ID;
  if (auto it = m.drivers.find(look); it != m.drivers.end()) return it->second;
  std::vector<simulation::Strategy> out;
  // Without a list of its own, strategy 0 gives an automatic driver, 1 the manual driver, and 2
  // both with automatic first.
  if (m.strategy != 1) out.push_back(automaticDriver());
  if (m.strategy != 0) out.push_back(m.manual);
  return out;
}

comparisonPair mainComparisonPair(const comparisonModel& m, const std::vector<comparisonLine>& lines) {
  comparisonPair pair;
  // Only with both transmissions: the main configuration is the first line's, and among its
  // main-card lines the last automatic and the last manual line found win.
  if (m.strategy != 2 || lines.empty()) return pair;
  bool automatic = false, manual = false;
  const std::string& main = lines.front().row.ID;
  for (const comparisonLine& l : lines) {
    if (l.row.ID != main || l.card != 0) continue;
    if (isAutomaticDriver(l.driver)) {
      pair.automatic = l;
      automatic = true;
    } else if (isManualDriver(l.driver)) {
      pair.manual = l;
      manual = true;
    }
  }
  pair.found = automatic && manual;
  return pair;
}

comparisonListing comparisonListingOf(const comparisonModel& m, const comparisonEditor& editor) {
  return comparisonListingOf(m, editor, comparisonRows(m, editor));
}

comparisonListing comparisonListingOf(const comparisonModel& m, const comparisonEditor& editor,
                                      const std::vector<library::Row>& rows) {
  std::vector<comparisonLine> lines;
  for (const library::Row& r : rows)
    for (simulation::Strategy& d : comparisonDrivers(m, editor, r.ID)) lines.push_back({r, std::move(d), 0});
  for (const comparisonLine& card : m.extraCards) {
    // An extra card shows the current data of a configuration still listed.
    const std::int64_t at = rowIndex(rows, card.row.ID);
    lines.push_back({at >= 0 ? rows[std::size_t(at)] : card.row, card.driver, card.card});
  }

  comparisonListing out;
  std::vector<comparisonLineKey> keys;  // of out.lines, taken once
  keys.reserve(lines.size() + 2);
  // When a pair is found it leads; later lines with the same key as either pair line are dropped,
  // while other repeated keys stay.
  const comparisonPair pair = mainComparisonPair(m, lines);
  if (pair.found) {
    keys.push_back(pair.automatic.key());
    keys.push_back(pair.manual.key());
    out.lines.reserve(lines.size());
    out.lines.push_back(pair.automatic);
    out.lines.push_back(pair.manual);
    for (comparisonLine& l : lines) {
      comparisonLineKey k = l.key();
      if (k == keys[0] || k == keys[1]) continue;
      keys.push_back(std::move(k));
      out.lines.push_back(std::move(l));
    }
    out.pinned = 2;
    out.mainPair = true;
  } else {
    out.lines = std::move(lines);
    // Without a pair, the first line is pinned only when it belongs to the main configuration or
    // to the followed editor configuration.
    if (!out.lines.empty()) {
      const std::string& first = out.lines.front().row.ID;
      if ((!m.primaryCARP.empty() && first == m.primaryCARP) ||
          (m.useEditor && editor.open() && first == editor.row.ID))
        out.pinned = 1;
    }
  }

  // Only the lines after the pinned ones are reordered. For example, lineOrder [B, A] with tail A,
  // C, B gives ranks 2, 3, 1, so the tail becomes B, A, C.
  if (out.lines.size() > 1 && !m.lineOrder.empty()) {
    if (keys.empty())
      for (const comparisonLine& l : out.lines) keys.push_back(l.key());
    // Rank = the key's last place in the order, from 1; past every rank
    // given when the key is not there (also when a key stands twice).
    const std::size_t unranked = m.lineOrder.size() + 1;
    std::vector<std::pair<std::size_t, std::size_t>> tail;  // (rank, index)
    tail.reserve(out.lines.size() - out.pinned);
    for (std::size_t i = out.pinned; i < out.lines.size(); ++i) {
      std::size_t rank = unranked;
      for (std::size_t j = m.lineOrder.size(); j-- > 0;)
        if (m.lineOrder[j] == keys[i]) {
          rank = j + 1;
          break;
        }
      tail.emplace_back(rank, i);
    }
    std::stable_sort(tail.begin(), tail.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<comparisonLine> sorted;
    sorted.reserve(out.lines.size());
    for (std::size_t i = 0; i < out.pinned; ++i) sorted.push_back(std::move(out.lines[i]));
    for (const auto& t : tail) sorted.push_back(std::move(out.lines[t.second]));
    out.lines = std::move(sorted);
  }
  return out;
}

std::vector<comparisonLine> comparisonLines(const comparisonModel& m, const comparisonEditor& editor) {
  return comparisonListingOf(m, editor).lines;
}

std::optional<std::vector<comparisonLineKey>> movedLineOrder(const comparisonModel& m, const comparisonEditor& editor,
                                                             const comparisonLineKey& key, std::int64_t delta) {
  comparisonListing listing = comparisonListingOf(m, editor);
  std::vector<comparisonLine>& lines = listing.lines;
  std::int64_t at = -1;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].key() == key) {
      at = std::int64_t(i);
      break;
    }
  if (at < 0) return std::nullopt;
  // head is 1 even when nothing is pinned, so the first line never moves and no line moves into
  // its place.
  const std::int64_t head = listing.mainPair ? 2 : 1;
  const std::int64_t target = at + delta;
  if (at < head || target < head || target >= std::int64_t(lines.size())) return std::nullopt;
  std::swap(lines[std::size_t(at)], lines[std::size_t(target)]);
  std::vector<comparisonLineKey> order;
  order.reserve(lines.size());
  // Returns the key of every line after the swap, so the stored order then ranks each line.
  for (const comparisonLine& l : lines) order.push_back(l.key());
  return order;
}

std::vector<std::size_t> comparisonChartRunIndexes(const std::vector<comparisonLine>& lines,
                                                   const std::vector<benchmark::Record>& records,
                                                   const std::map<comparisonLineKey, std::size_t>& index,
                                                   const comparisonLineStyles& styles,
                                                   const std::map<std::string, bool>* visible) {
  std::vector<std::size_t> out;
  for (const comparisonLine& line : lines) {
    const comparisonLineKey key = line.key();
    auto found = index.find(key);
    // The index holds 1-based positions; 0 or a position past the records skips the line.
    if (found == index.end() || found->second == 0 || found->second > records.size()) continue;
    if (lineStyle(styles, key).hidden) continue;
    if (visible) {
      // A configuration missing from the visible map is treated as hidden.
      auto shown = visible->find(line.row.ID);
      if (shown == visible->end() || !shown->second) continue;
    }
    if (!chartableRun(records[found->second - 1])) continue;
    out.push_back(found->second - 1);
    // Stops at kMaxChartRuns, so lines after the sixteenth charted run are left out.
    if (out.size() == kMaxChartRuns) break;
  }
  return out;
}

Color comparisonColorOverride(const comparisonModel& m, const comparisonLineKey& key) {
  // A style colour with non-zero alpha wins even for an AI line; apart from that, AI lines have no
  // fixed colour and the configuration's colour applies only to other lines.
  if (const Color c = lineStyle(m.lineStyles, key).color; c.a != 0) return c;
  if (isAIDriver(key.driver)) return kNoColor;
  if (auto it = m.colors.find(key.id); it != m.colors.end() && it->second.a != 0) return it->second;
  return kNoColor;
}

std::map<comparisonLineKey, Color> comparisonLineColors(comparisonModel& m, const std::vector<comparisonLine>& lines) {
  std::vector<comparisonLineKey> keys;
  keys.reserve(lines.size());
  for (const comparisonLine& l : lines) keys.push_back(l.key());
  const std::vector<Color> colors =
      m.stableColors.assign(keys, [&m](const comparisonLineKey& k) { return comparisonColorOverride(m, k); });
  std::map<comparisonLineKey, Color> out;
  // emplace keeps the first colour when a key stands twice in lines.
  for (std::size_t i = 0; i < keys.size(); ++i) out.emplace(std::move(keys[i]), colors[i]);
  return out;
}

}  // namespace kelmor::ui
