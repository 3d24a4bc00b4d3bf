/*
 * Edits the comparison model when the user changes, adds or removes a comparison line, or switches
 * the player mode. A line is keyed by row ID, driver and card number: card-0 lines live in the
 * per-row driver lists and in rows, and nonzero cards live in extraCards. changeComparisonLine
 * reads the current listing before changing anything, then moves drivers, style and order from the
 * old key to the new one. When a main player card moves to another row, the change is handed to
 * changeMainComparisonCARP.
 */
#include "ui/comparison/editing.h"

#include <algorithm>

namespace kelmor::ui {
namespace {

constexpr std::string_view kNewCARP = "@new-carp";

// A throwaway line with only the ID set reuses comparisonLine's own key rule.
comparisonLineKey keyOf(const std::string& id, const simulation::Strategy& d, std::int64_t card) {
  library::Row row;
  row.ID = id;
  return comparisonLine{std::move(row), d, card}.key();
}

bool hasRow(const std::vector<library::Row>& rows, std::string_view id) {
  return std::any_of(rows.begin(), rows.end(), [&](const library::Row& r) { return r.ID == id; });
}

void eraseFirstRow(std::vector<library::Row>& rows, std::string_view id) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const library::Row& r) { return r.ID == id; });
  if (it != rows.end()) rows.erase(it);
}

void putStyle(comparisonLineStyles& styles, const comparisonLineKey& key, const comparisonLineStyle& style) {
  // A zero style is stored as no entry at all.
  if (style.zero()) styles.erase(key);
  else styles[key] = style;
}

// The saved twin keeps the lines it shows when the editor configuration's
// own list is about to change.
void keepSavedTwinDrivers(comparisonModel& m, const comparisonEditor& editor, const comparisonListing& listing) {
  const std::string twin = editor.row.ID + "#saved";
  // A list the twin already has is left as it is.
  if (m.drivers.contains(twin)) return;
  const bool shown = std::any_of(listing.lines.begin(), listing.lines.end(),
                                 [&](const comparisonLine& l) { return l.row.ID == twin && l.card == 0; });
  // The twin gets a copy of the drivers only when one of its card-0 lines is shown.
  if (shown) m.drivers[twin] = comparisonDrivers(m, editor, editor.row.ID);
}

}  // namespace

bool setPlayerMode(comparisonModel& m, std::int64_t mode) {
  bool changed = m.strategy != mode;
  m.strategy = mode;
  for (auto& [id, list] : m.drivers) {
    std::vector<simulation::Strategy> ais;
    for (const simulation::Strategy& d : list)
      if (isAIDriver(d)) ais.push_back(d);
    // Lists made only of AI drivers are left unchanged.
    if (ais.size() == list.size()) continue;
    std::vector<simulation::Strategy> rebuilt;
    // Mode 0 keeps only the automatic player, mode 1 only the manual one and mode 2 both, with the
    // AI drivers after the players.
    if (mode != 1) rebuilt.push_back(simulation::Strategy{.Mode = std::string(simulation::ModeAuto)});
    if (mode != 0) rebuilt.push_back(m.manual);
    rebuilt.insert(rebuilt.end(), ais.begin(), ais.end());
    if (rebuilt != list) {
      list = std::move(rebuilt);
      changed = true;
    }
  }
  // True when the mode or any list changed.
  return changed;
}

bool linkedComparisonPlayer(const comparisonModel& m, const comparisonListing& listing, const comparisonLine& line) {
  // A line counts as linked only in mode 2, for a card-0 player line on the first listed row of a
  // main pair.
  return m.strategy == 2 && line.card == 0 && isPlayerDriver(line.driver) && listing.mainPair &&
         line.row.ID == listing.lines.front().row.ID;
}

bool protectedComparisonLine(const comparisonModel& m, const comparisonEditor& editor,
                             const comparisonListing& listing, const comparisonLine& line) {
  const comparisonLineKey key = line.key();
  // With a main pair, its first two lines are protected; otherwise only the first line is, and
  // only when it is the editor's row or the primary row.
  if (listing.mainPair) return key == listing.lines[0].key() || key == listing.lines[1].key();
  if (listing.lines.empty() || key != listing.lines.front().key()) return false;
  return (editor.open() && line.row.ID == editor.row.ID) || (!m.primaryCARP.empty() && line.row.ID == m.primaryCARP);
}

Result<lineChangeKind> changeComparisonLine(comparisonModel& m, const comparisonEditor& editor,
                                            const std::optional<comparisonLine>& old, comparisonLine next) {
  const bool removal = next.row.ID.empty();
  // A changed line keeps the old card number, so an extra card stays an extra card.
  if (old && !removal) next.card = old->card;
  // An unchanged key means there is nothing to do.
  if (old && old->key() == next.key()) return lineChangeKind::none;
  const comparisonListing listing = comparisonListingOf(m, editor);

  if (old && removal && protectedComparisonLine(m, editor, listing, *old))
    return fail("The main comparison card cannot be removed.");
  if (old && old->card == 0 && isPlayerDriver(old->driver)) {
    const bool linked = listing.mainPair && listing.lines.front().row.ID == old->row.ID;
    const bool stays = normalizedDriver(next.driver) == normalizedDriver(old->driver);
    // A linked player line can be neither removed nor given another driver; only the mode switch
    // changes those lines.
    if (linked && (removal || !stays)) return fail("Use Automatic or Manual to change the linked player cards.");
    const bool first = m.strategy != 2 && !listing.lines.empty() && old->key() == listing.lines.front().key();
    // Moving a main player line to another row with the same driver hands the whole main card over
    // to that row.
    if (!removal && next.row.ID != old->row.ID && stays && (linked || first)) {
      changeMainComparisonCARP(m, editor, old->row.ID, listing, next.row);
      return lineChangeKind::handedOver;
    }
  }

  if (old && old->card == 0 && editor.open() && old->row.ID == editor.row.ID && !removal &&
      next.row.ID != old->row.ID)
    keepSavedTwinDrivers(m, editor, listing);

  // A line that repeats a main-card identity of its configuration becomes
  // an extra card.
  std::vector<simulation::Strategy> nextDrivers;
  // For example, if next is row R with driver D and R's card-0 list already has D, the key already
  // exists, so next gets a fresh card number from nextCard.
  if (!removal && next.card == 0) {
    if (hasRow(comparisonRows(m, editor), next.row.ID)) nextDrivers = comparisonDrivers(m, editor, next.row.ID);
    const comparisonLineKey nextKey = next.key();
    if (std::any_of(nextDrivers.begin(), nextDrivers.end(),
                    [&](const simulation::Strategy& d) { return keyOf(next.row.ID, d, 0) == nextKey; }))
      next.card = ++m.nextCard;
  }

  if (old) {
    const comparisonLineKey oldKey = old->key();
    const comparisonLineStyle style = lineStyle(m.lineStyles, oldKey);
    if (old->card != 0) {
      auto it = std::find_if(m.extraCards.begin(), m.extraCards.end(),
                             [&](const comparisonLine& l) { return l.card == old->card; });
      if (it != m.extraCards.end()) m.extraCards.erase(it);
    } else {
      const bool replace = !removal && next.row.ID == old->row.ID && next.card == 0;
      std::vector<simulation::Strategy> kept;
      // The old card-0 driver is dropped from its row's list, or replaced in place when only the
      // driver changed; a row left without drivers leaves rows, but its empty driver list remains.
      for (simulation::Strategy& d : comparisonDrivers(m, editor, old->row.ID)) {
        if (keyOf(old->row.ID, d, 0) != oldKey) kept.push_back(std::move(d));
        else if (replace) kept.push_back(next.driver);
      }
      if (kept.empty()) eraseFirstRow(m.rows, old->row.ID);
      m.drivers[old->row.ID] = std::move(kept);
    }
    m.lineStyles.erase(oldKey);
    // The old line's style moves to the new key.
    if (!removal) putStyle(m.lineStyles, next.key(), style);
  }

  if (!removal) {
    if (next.card != 0) {
      // A row that first gets an extra card receives a driver list copied from what the listing
      // shows, so its main lines stay.
      if (!m.drivers.contains(next.row.ID)) {
        std::vector<simulation::Strategy> shown;
        for (const comparisonLine& l : listing.lines)
          if (l.row.ID == next.row.ID && l.card == 0) shown.push_back(l.driver);
        m.drivers[next.row.ID] = std::move(shown);
      }
      m.extraCards.push_back(next);
    } else if (!old || next.row.ID != old->row.ID) {
      nextDrivers.push_back(next.driver);
      m.drivers[next.row.ID] = std::move(nextDrivers);
    }
    const bool variant = editor.inGroup(next.row.ID) && next.row.ID != editor.row.ID;
    // Variants in the editor's group other than its own row, and the new-row placeholder, are not
    // added to rows.
    if (next.card == 0 && !variant && next.row.ID != kNewCARP && !hasRow(m.rows, next.row.ID))
      m.rows.push_back(next.row);
  }

  if (old) {
    const comparisonLineKey oldKey = old->key();
    std::vector<comparisonLineKey> order;
    order.reserve(listing.lines.size());
    // The listing's order is saved with the old key swapped for the new one, or dropped on
    // removal.
    for (const comparisonLine& l : listing.lines) {
      comparisonLineKey k = l.key();
      if (k != oldKey) order.push_back(std::move(k));
      else if (!removal) order.push_back(next.key());
    }
    m.lineOrder = std::move(order);
  }
  return lineChangeKind::changed;
}

void changeMainComparisonCARP(comparisonModel& m, const comparisonEditor& editor, const std::string& oldID,
                              const comparisonListing& listing, const library::Row& newRow) {
  if (editor.open() && oldID == editor.row.ID && newRow.ID != oldID + "#saved")
    keepSavedTwinDrivers(m, editor, listing);
  std::vector<simulation::Strategy> moving, staying;
  // Player drivers move to the new row and the rest stay; the new row keeps its own non-player
  // drivers after the moved players.
  for (simulation::Strategy& d : comparisonDrivers(m, editor, oldID))
    (isPlayerDriver(d) ? moving : staying).push_back(std::move(d));
  for (simulation::Strategy& d : comparisonDrivers(m, editor, newRow.ID))
    if (!isPlayerDriver(d)) moving.push_back(std::move(d));
  m.drivers[oldID] = staying;
  m.drivers[newRow.ID] = std::move(moving);
  m.primaryCARP = newRow.ID;
  const bool editors = editor.open() && editor.inGroup(newRow.ID);
  // The new row is added unless the open editor's group covers it, and the old row goes when no
  // drivers stay on it.
  if (!editors && !hasRow(m.rows, newRow.ID)) m.rows.push_back(newRow);
  if (staying.empty()) eraseFirstRow(m.rows, oldID);
  // The styles of the automatic and manual-optimized identities move from the old row's keys to
  // the new row's.
  for (const simulation::Strategy& identity :
       {simulation::Strategy{.Mode = std::string(simulation::ModeAuto)},
        simulation::Strategy{.Mode = std::string(simulation::ModeManualOptimized)}}) {
    const comparisonLineKey from = keyOf(oldID, identity, 0);
    auto it = m.lineStyles.find(from);
    if (it == m.lineStyles.end()) continue;
    const comparisonLineStyle style = it->second;
    m.lineStyles.erase(it);
    putStyle(m.lineStyles, keyOf(newRow.ID, identity, 0), style);
  }
}

}  // namespace kelmor::ui
