// Types of the record whose screens come later: each starts as the least
// the shell needs and is filled, in place, by the work on its screen. The
// shell only holds them, clears them and hands them on.
#pragma once

#include "ui/rect.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kelmor::ui {

struct prompt;  // a modal prompt (modal.h)

// --- library and editor ---------------------------------------------------------
struct avatarCache {};                  // preview pictures and their loader task
struct libraryViewCache {               // the grouped, filtered and sorted library
  bool valid = false;                   // false: rebuilt at the next draw
};
struct editorDraft {                    // an unsaved draft of one configuration
  vehicle::Document doc;                // document with the edits
  vehicle::Document original;           // document as opened
  std::string hash;                     // content hash when opened; empty for an unsaved slot
};
struct carpVariant {};                  // a session snapshot of a configuration
struct parameterValueHit {              // an editor parameter row's value area
  Rect r;                               // where its values are drawn
  std::vector<double> values;           // the values Ctrl+C copies
};

// --- charts and comparison --------------------------------------------------------
struct detachedCharts {};               // detached chart windows and their live feeds
struct chartInteraction {};             // zoom, pan, selection and legend of the in-window chart
struct legendDock {};                   // where a chart's legend sits
struct comparisonState {};              // the comparison model and its background run
struct comparisonLineKey {              // the identity of a comparison line
  std::string id;                       // configuration ID
  std::string driver;                   // driver strategy
  std::int64_t card = 0;                // card number
  friend auto operator<=>(const comparisonLineKey&, const comparisonLineKey&) = default;
};

// --- tests, fitting and analysis -------------------------------------------------
struct accFitPreview {};                // the last AI acceleration-table fit
struct analyzerAIRuns {};               // the analyzer's AI top-speed runs and their key
struct pairedSlotCache {};              // the paired TXT slot of the open ZRK configuration
struct fitSetup {};                     // set-up of the last tuning run
struct replayLane {};                   // one lane of the replay
struct replayKey {};                    // the shown replay group
struct replayGrip {};                   // a replay drag area

}  // namespace kelmor::ui
