// The graphical workshop's one interface record. Everything the interface
// shows or remembers while it runs lives in `UI`, and only the engine's
// thread touches it: Update and Draw run there, background tasks hand their
// outcome back through one-slot channels that Update drains.
//
// Index of this file:
//   [SECTION] Shell types: click areas, tabs, background jobs
//   [SECTION] The record
//     - engine callbacks
//     - host and desktop ports (what Run or a test plugs in)
//     - shell fields               (start-up, frame, status, prompts, undo, zoom, settings)
//     - pages and panes            (one record each, see below)
//     - benchmark state the pages share
//     - start-up and settings      (ui.cpp)
//     - frame loop                 (frame.cpp)
//     - background operation       (work.cpp)
//     - widgets, status, translation, zoom, prompts, clipboard, window
//                                  (widgets.cpp, scale.cpp, modal.cpp, edit_box.cpp,
//                                   scrollbar_ui.cpp, prompt_draw.cpp, icons.cpp, donate.cpp,
//                                   clipboard.cpp, window_state.cpp)
//     - data exports               (save_data.cpp)
//     - undo history             (undo_ui.cpp)
//     - data tables and speed texts (tables_ui.cpp)
//     - file dialogs and browser   (save_dialog_ui.cpp, browser_ui.cpp)
//     - track picker               (track_picker_ui.cpp)
//   [SECTION] Entry points
//
// Pages and panes. Every tab's page and every pane with state of its own is
// one record in its own folder: `<folder>/page.h` for a tab, `<folder>/pane.h`
// for a pane, its sources beside it (`<folder>/page.cpp`, ...). `UI` holds
// each as a member, and the frame calls them through `page` (page.h):
//   library/page.h     libraryPage     library     Vehicle Library tab
//   editor/page.h      editorPage      editor      Vehicle Editor tab; its undo part is editorState
//   comparison/page.h  comparisonPage  comparison  Comparison tab; its undo part is comparisonState
//   reports/page.h     reportsPage     reports     Reports tab
//   history/page.h     historyPage     history     History tab
//   settings/page.h    settingsPage    settings    Settings tab
//   analyzer/pane.h    analyzerPane    analyzer    the editor's Analyzer; its undo part is analyzerState
//   fitting/pane.h     fittingPane     fitting     tuning panel and AI-table fit
//   replay/pane.h      replayPane      replay      the comparison's test replay
//   chart/pane.h       chartPane       chart       the chart drawn in the main window
//   detached/pane.h    detachedCharts  detached    detached chart windows
// A new pane adds its member here and its entry to `pages()` (ui.cpp).
// Services several pages open but that keep no state of their own are free
// functions of their module taking the shell first: the test names, picker
// and conditions form (conditions/), the AI dialogs (aidriver/), the reference
// forms (reference/) and the curve editor's prompt (curve/).
//
// Fields keep the order and names of the design; each has a short trailing
// comment. New fields go at the end of their group.
#pragma once

#include "base/channel.h"
#include "base/context.h"
#include "base/error.h"
#include "base/publish.h"
#include "benchmark/cache.h"
#include "benchmark/history.h"
#include "benchmark/queue.h"
#include "benchmark/record.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/game.h"
#include "engine/input.h"
#include "reports/report.h"
#include "ui/edit.h"
#include "ui/locales.h"
#include "ui/modal.h"
#include "ui/plot_colors.h"
#include "ui/rect.h"
#include "ui/scrollbar.h"
#include "ui/browser.h"
#include "ui/snapshots.h"
#include "ui/analyzer/analysis.h"
#include "ui/analyzer/pane.h"
#include "ui/chart/pane.h"
#include "ui/chart/payload.h"
#include "ui/comparison/page.h"
#include "ui/detached/pane.h"
#include "ui/editor/page.h"
#include "ui/fitting/pane.h"
#include "ui/history/page.h"
#include "ui/library/page.h"
#include "ui/page.h"
#include "ui/replay/pane.h"
#include "ui/reports/page.h"
#include "ui/settings/page.h"
#include "ui/speed.h"
#include "ui/tables.h"
#include "ui/theme.h"
#include "ui/undo.h"
#include "ui/viewport.h"
#include "tracklibrary/tracklibrary.h"
#include "ui/window_state.h"
#include "optimization/fit.h"
#include "reference/profile.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"
#include "vehicle/library/row.h"
#include "workspace/preset.h"
#include "workspace/project.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kelmor::platform {
class FileDialogs;
class Folders;
class WebOpener;
}  // namespace kelmor::platform

namespace kelmor::ui {

using Clock = std::chrono::steady_clock;

//-----------------------------------------------------------------------------
// [SECTION] Shell types
//-----------------------------------------------------------------------------

// One click area registered while drawing; valid for the next Update only.
struct hit {
  engine::Rect r;                // logical pixels, maximum corner outside
  std::function<void()> action;  // run on the press of the left button
};

// The tabs of the sidebar, by index.
inline constexpr std::array<std::string_view, 6> kTabs = {
    "Vehicle Library", "Vehicle Editor", "Comparison", "Reports", "History", "Settings"};
enum Tab : int { tabLibrary, tabEditor, tabComparison, tabReports, tabHistory, tabSettings };

// The outcome of one background job.
struct workResult {
  std::function<void()> apply;  // run by Update on the engine thread; may be empty
  std::optional<Error> err;     // shown in the status line; may be empty
};

// A background job: reads only what its caller captured, never the record.
using job = std::function<workResult(const Context& ctx)>;

// The frame's fixed layout, in logical pixels.
inline constexpr int kSidebarW = 184;      // sidebar width
inline constexpr int kHeaderH = 62;        // header bar height
inline constexpr int kStatusH = 29;        // status bar height
inline constexpr int kPageX = 204;         // page origin x
inline constexpr int kPageY = 122;         // page origin y (tab 1: 80)
inline constexpr int kWindowW = 1240, kWindowH = 790;  // window at start
inline constexpr int kWindowMinW = 960, kWindowMinH = 640;

inline constexpr std::string_view kStartStatus = "Open a CAR.VIV or scan your QRX5 cars folder.";

// Widgets and desktop services that need no record (widgets.cpp, icons.cpp,
// donate.cpp, clipboard.cpp).
std::string displayText(std::string_view text, const engine::Face& face);  // look-alikes for glyphs the face lacks
void checkBox(engine::Canvas& screen, int x, int y, bool checked, engine::Color colour);  // 13 by 13
std::vector<engine::Image> appIcon();                                       // window icons, 16 to 64 pixels
void drawHistoryArrow(engine::Canvas& screen, int x, int y, bool undo, engine::Color colour);  // undo or redo arrow
Status openBrowser(platform::WebOpener& opener, std::string_view address);  // https only, never a shell
Status writeClipboard(platform::Clipboard& board, std::string_view text);    // refuses a text with NUL
std::string clipboard(platform::Clipboard& board);                          // empty when none or too long

//-----------------------------------------------------------------------------
// [SECTION] The record
//-----------------------------------------------------------------------------

class UI : public engine::Game {
 public:
  UI();
  ~UI() override;
  UI(const UI&) = delete;
  UI& operator=(const UI&) = delete;

  // --- engine callbacks -----------------------------------------------------
  Status Update() override;                             // one tick, in the fixed order (frame.cpp)
  void Draw(engine::Canvas& screen) override;           // the whole window (frame.cpp)
  // Draw starts with a clear of the screen; a record drawing more calls it first.
  bool DrawsWholeScreen() const override { return true; }
  engine::Size Layout(engine::Size outside) override;   // logical screen size (zoom)
  void DrawFinalScreen(engine::Canvas& screen, const engine::Image& logical,
                       const engine::Transform& t) override;  // zoom and pan bars

  // --- host and desktop ports -------------------------------------------------
  engine::Host* host = nullptr;                 // the runner: input, window, clipboard, placement
  std::shared_ptr<platform::WebOpener> webOpener;      // opens https pages (donation)
  std::shared_ptr<platform::FileDialogs> fileDialogs;  // native open and save dialogs; null: in-window browser
  std::function<Clock::time_point()> clock;     // the time tooltips and placement go by; tests set it
  const engine::Input& input() const;           // this tick's input (an idle input without a host)
  Clock::time_point now() const { return clock ? clock() : Clock::now(); }
  uiLanguage language() const { return uiLanguageOf(project.Language); }  // interface language

  // --- shell fields -----------------------------------------------------------
  Context ctx;                                  // Run's context; cancelling it ends the loop
  engine::Face face;                            // body text, 15 pt
  engine::Face small;                           // buttons, status line, tooltips, 13 pt
  engine::Face large;                           // titles, 24 pt
  engine::Face tiny;                            // labels too wide for small, chart notes, 10 pt
  int w = kWindowW;                             // logical screen width (960 … 8192)
  int h = kWindowH;                             // logical screen height (640 … 8192)
  int tab = tabLibrary;                         // shown tab, 0 … 5; changed only by gotoTab
  std::int64_t scroll = 0;                      // first shown row of the page's main list
  std::string status;                           // the status line's text
  bool failed = false;                          // the status line shows an error
  std::vector<hit> hits;                        // click areas of the last Draw, in drawing order
  std::string tip;                              // tooltip asked for in this Draw; empty: none
  std::string lastTip;                          // tooltip of the previous frame
  std::vector<std::string> cutButtons;          // button labels drawn cut in this Draw (translations too long)
  Clock::time_point tipSince{};                 // when tip last changed
  std::shared_ptr<ui::prompt> prompt;           // the open modal prompt, or none
  std::vector<undoAction> actions;              // undo steps, newest last
  std::vector<undoAction> undone;               // redo steps, newest last
  bool slotBusy = false;                        // a slot file operation runs; input stops after undo keys
  std::map<std::string, std::int64_t> tablePages;  // column page shown per data table
  std::vector<columnGrip> columnGrips;          // column grips of the last Draw
  std::shared_ptr<columnDrag> resizeColumn;     // column resize in progress, or none
  uiViewport viewport;                          // interface zoom, pan and slider
  std::optional<Channel<workResult>> work;      // result slot of the running operation; empty when none runs
  std::jthread workTask;                        // the running operation's task; joined when collected
  std::optional<Channel<Status>> donate;        // outcome slot of the donation page opener
  std::function<void()> stop;                   // cancels the running operation; empty when none runs
  workspace::Project project;                   // workspace settings as loaded and edited
  std::string projectFile;                      // full path of project.json; empty: per-user folder unknown
  bool projectUnread = false;                   // project.json is there but did not read: kept beside it before the first save
  bool projectInMemory = false;                 // project.json cannot be read, so it cannot be kept: left alone, settings last for the run
  std::string fileFolder;                       // folder of the file chosen last (dialogs, browser)
  std::vector<listScrollbar> listScrollbars;    // list scrollbars of the last Draw
  ui::listScrollDrag listScrollDrag;                // scrollbar thumb drag in progress

  // --- pages and panes (each in its own folder) -------------------------------
  libraryPage library;                          // Vehicle Library tab (library/page.h)
  editorPage editor;                            // Vehicle Editor tab (editor/page.h)
  comparisonPage comparison;                    // Comparison tab (comparison/page.h)
  reportsPage reports;                          // Reports tab (reports/page.h)
  historyPage history;                          // History tab (history/page.h)
  settingsPage settings;                        // Settings tab (settings/page.h)
  analyzerPane analyzer;                        // the editor's Analyzer pane (analyzer/pane.h)
  fittingPane fitting;                          // tuning and AI-table fit (fitting/pane.h)
  replayPane replay;                            // the comparison's test replay (replay/pane.h)
  chartPane chart;                              // the in-window chart (chart/pane.h)
  detachedCharts detached;                      // detached chart windows (detached/pane.h)
  page& tabPage(int i);                         // the page of tab i
  std::array<page*, 11> pages();                // every page and pane, in the order the frame calls them

  // --- benchmark state the pages share --------------------------------------------
  workspace::Preset preset;                     // benchmark set-up
  std::vector<benchmark::Record> results;       // current benchmark results
  std::vector<benchmark::Record> baseline;      // baseline results
  benchmark::Cache cache;                       // result-cache folder of comparison runs

  // --- start-up and settings (ui.cpp) ----------------------------------------
  std::string workingFolder;                    // where the automatic scan looks first
  std::string programPath;                      // the program's own file; its folder is looked at second
  Context avatarCtx;                            // the preview loader's context, cancelled on exit
  bool exited = false;                          // the exit step has run
  void exit();                                  // exit step: loader stopped, chart windows stored and closed
  void initProject();                           // project maps usable; chosen and preset from it
  Status projectSave();                         // writes project.json ("no workspace path" without one); an unread one is kept first, an unreadable one left alone
  // The one way a setting changes: `change` edits the project, which is then
  // saved; a failed save puts the whole project back as it was and returns
  // the error for the caller to show. An empty change saves what is there.
  // Without a settings file, or with one that cannot be read at all (and so
  // cannot be kept before a save), the change is kept in memory for the run.
  Status changeProject(const std::function<void(workspace::Project&)>& change);
  Status saveSelection();                       // the chosen IDs as the selection (changeProject)

  // --- frame loop (frame.cpp) --------------------------------------------------
  void gotoTab(int i);                          // tab and scroll; History refreshes its listing
  void addHit(engine::Rect r, std::function<void()> action);  // registers a click area for the next Update

  // --- background operation (work.cpp) ----------------------------------------
  void start(job j);                            // runs j as the one background operation, or refuses
  bool busy() const { return work.has_value(); }  // a background operation runs
  bool refusedWhileBusy();                      // busy: "another operation is active" said, as start says it
  void collectWork();                           // applies a finished operation's outcome

  // --- widgets, status line, translation (widgets.cpp) ------------------------
  std::string tr(std::string_view text) const;  // in the interface language
  void label(engine::Canvas& screen, std::string_view text, int x, int y, int width, engine::Color colour,
             const engine::Face& f);            // translated, cut with "..." to the width
  void labelRaw(engine::Canvas& screen, std::string_view text, int x, int y, int width, engine::Color colour,
                const engine::Face& f);         // as label, for text already translated
  void buttonHint(engine::Canvas& screen, std::string_view text, std::string_view hint, int x, int y, int width,
                  bool primary, std::function<void()> action);  // 29-pixel button; no action: inactive
  void hoverHelp(int x, int y, int width, int height, std::string_view text);  // this frame's tooltip
  void drawTooltip(engine::Canvas& screen);     // after 600 ms of rest
  void message(std::string text);               // normal status; failed cleared
  void err(const Error& e);                     // error status; failed set; an empty message changes nothing
  void info(std::string title, std::string text);  // details prompt with "OK"

  // --- zoom and viewport (scale.cpp) ---------------------------------------------
  engine::Point cursor() const;                 // logical pixels; (−1, −1) over the pan bars
  bool updateUIScale();                         // zoom keys and pan bars; true when it took the input

  // --- undo, lists, prompts, icons, donation (their files) -----------------------
  bool undoKeys();                              // Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y; true when taken
  void historyAction(bool undo);                // one undo or redo step
  void historyButton(engine::Canvas& screen, int x, int y, bool undo, std::function<void()> action);
  bool updateListScrollbar(engine::Point at);   // thumb drags and bar clicks
  bool scrollListAt(engine::Point at, std::int64_t pages, double wheel);  // wheel and page keys
  bool updateColumns();                         // column-grip drags
  void updateColumnCursor();                    // resize cursor over a grip
  void updatePrompt();                          // input of the open prompt
  void drawPrompt(engine::Canvas& screen);      // the open prompt, modal
  void pollDonate();                            // outcome of the donation page task
  void drawDonation(engine::Canvas& screen);    // the sidebar's donation button
  Status writeClipboardText(std::string_view text);  // Ctrl+C of the frame loop

  // --- widgets, zoom, window, prompts: the rest of their fields and methods ---
  windowSession window;                         // main-window placement keeper (window_state.cpp)
  std::jthread donateTask;                      // the donation page task, joined before the next starts
  // widgets.cpp
  std::string fitLabel(std::string_view text, int width, const engine::Face& f) const;  // what label draws
  const engine::Face& buttonFace(std::string_view text, int width) const;  // small, or tiny when too wide
  // scale.cpp
  double storedZoom() const;                    // the effective stored zoom
  std::pair<double, double> viewportCursor() const;  // window pixels
  void setUIZoom(double value);                 // stores a zoom of 0.5 … 4; undone when the save fails
  void cancelDrags();                           // every drag in progress
  // icons.cpp
  void drawReorderButtons(engine::Canvas& screen, int x, int y, std::function<void()> up,
                          std::function<void()> down);  // the comparison's cards and the analyzer's car list
  // donate.cpp
  void openDonation();                          // opens the page unless an attempt is pending
  // modal.cpp
  void ask(std::string title, std::string detail, std::string value, std::function<Status(std::string)> apply);
  void askForm(std::string title, std::string detail, std::vector<option> fields,
               std::function<Status(const std::vector<std::string>&)> apply);
  void form(std::string title, std::string detail, std::shared_ptr<formSpec> spec);
  void pick(std::string title, std::string detail, std::vector<option> items, std::function<Status(std::int64_t)> choose);
  void pickMany(std::string title, std::string detail, std::vector<option> items,
                std::optional<std::map<std::int64_t, bool>> ticks, std::int64_t max,
                std::function<Status(const std::vector<std::int64_t>&)> choose);
  void confirm(std::string title, std::string detail, std::string action, std::function<Status()> run);
  void applyPrompt(const std::shared_ptr<ui::prompt>& p, const std::function<Status()>& action);  // runs, then decides what is open
  void submit();                                // the open prompt's main action (Enter)
  void rowClick(const std::shared_ptr<ui::prompt>& p, std::int64_t item);  // choose, or tick under max
  void chooseFormValue(const std::shared_ptr<ui::prompt>& form, std::int64_t field, std::vector<option> choices);
  std::vector<std::int64_t> filteredItems(const ui::prompt& p) const;  // item indexes the search lets through
  // edit_box.cpp
  bool keyRepeat(engine::Key key) const;        // fires on the press, then every second tick from 14
  EditKeys editKeys();                          // this tick's keys as an edit box reads them
  void updateEdit(editBox& box);                // Ctrl+C, else the box's own keys
  void box(engine::Canvas& screen, const std::shared_ptr<editBox>& edit, int x, int y, int width, bool active,
           std::string_view placeholder, std::function<void()> focus);
  // scrollbar_ui.cpp
  void drawListScrollbar(engine::Canvas& screen, int x, int y, int width, int height, int bar, std::int64_t total,
                         std::int64_t visible, std::int64_t* row);  // registers the bar for this frame
  // prompt_draw.cpp
  void drawDetails(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, int x, int width);
  void drawPickRow(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, const std::vector<std::int64_t>& shown,
                   std::int64_t r, int X, int y, int PW);
  void drawFormRow(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, std::int64_t r, int X, int y, int PW);
  void drawPairRow(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, std::int64_t r, int X, int y, int S);

  // --- data exports (save_data.cpp) -----------------------------------------------
  // The save dialog, then the file published; the Reports tab's data exports,
  // a chart's PNG and the AI-table fit's files.
  void saveData(std::string name, std::string extension, WriteFunc writer);

  // --- undo history (undo_ui.cpp) -------------------------------------------------
  void remember(std::string title, std::function<Status(bool)> apply);  // a finished step; redo emptied, 64 kept

  // --- data tables and speed texts (tables_ui.cpp) --------------------------------
  // The table serves the comparison's tests, the analyzer's gears, tuning and the
  // chart points; the speed texts every page that shows a speed or a result.
  std::unordered_map<std::string, std::int64_t> tableMeasures;  // table text widths in the small face, by text
  uiLanguage tableMeasureLanguage = uiLanguage::english;  // the language tableMeasures were taken in
  engine::CursorShape cursorShape = engine::CursorShape::Default;  // shape last given to the host
  std::int64_t tableMeasure(std::string_view text);  // translated, displayable, small face, whole pixels
  speedSettings speed() const;                  // the speed unit and language of the speed texts
  displayedAxis displayAxis(std::string_view unit) const;
  std::string speedText(int precision, double kmh) const;
  std::string resultText(std::string_view unit, int precision, double value) const;
  std::string gateLabel(const simulation::Scenario& test) const;
  void drawDataTable(engine::Canvas& screen, const std::string& key, int x, int y, int width, int rowHeight,
                     std::int64_t& scrollRow, const std::vector<std::string>& headers,
                     std::vector<std::int64_t>& widths, const std::vector<tableRow>& rows);  // the shared table
  void drawColumnGrip(engine::Canvas& screen, const tableGripPaint& g);  // registers and paints a grip

  // --- file dialogs and the in-window browser (save_dialog_ui.cpp, browser_ui.cpp) --
  void chooseFile(bool save, std::string suggestion, std::string filter, std::function<void(std::string)> accept);
  void chooseOpenPath(std::string filter, std::function<void(std::string)> accept);
  void chooseSavePath(std::string suggestion, std::string filter, std::function<void(std::string)> accept);
  // The save dialog, then `extension` added to a chosen name without one;
  // when that names an existing file the dialog did not return, the user is
  // asked before it is replaced, and a refusal writes nothing.
  void chooseSaveFile(std::string suggestion, std::string filter, std::string extension,
                      std::function<void(std::string)> accept);
  // Save As, which never replaces a file: as chooseSaveFile, but nothing is
  // asked, and a name of an existing file is refused in the chooser with
  // "Choose a new filename; Save As does not replace files.", where
  // another can be given at once.
  void chooseNewFile(std::string suggestion, std::string filter, std::string extension,
                     std::function<void(std::string)> accept);
  void nativeDialog(bool save, bool newOnly, std::string suggestion, std::string filter,
                    std::function<void(std::string)> accept);
  // Opens the in-window browser over the open prompt, which its Cancel and
  // its choice return to; from a page, with no prompt open, it closes to
  // the page.
  void browse(std::string title, bool save, bool folder, std::string suggestion, std::string filter,
              std::function<void(std::string)> accept);
  void browserSubmit(const std::shared_ptr<ui::prompt>& p, bool pick);  // the path box: choose, list or complain
  void browserChoose(const std::shared_ptr<ui::prompt>& p, const std::string& path);  // closes it and accepts
  void browserRow(const std::shared_ptr<ui::prompt>& p, const browserEntry& e);  // a click on a listed entry
  void updateBrowser(const std::shared_ptr<ui::prompt>& p);  // the tick's keys and wheel
  void drawBrowser(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, int x, int width);

  // --- track picker of the test-conditions form (track_picker_ui.cpp) -------------
  std::vector<tracklibrary::Track> installedTracks() const;  // game folder, else the first folder with tracks
  void chooseTrackFRD(std::shared_ptr<ui::prompt> parent, std::string current,
                      std::function<Status(std::string)> accept);  // track list, then its FRD files
};

//-----------------------------------------------------------------------------
// [SECTION] Entry points
//-----------------------------------------------------------------------------

// What Run plugs into the record; tests give fakes and a headless runner.
struct RunPorts {
  std::shared_ptr<platform::WebOpener> webOpener;      // null: xdg-open
  std::shared_ptr<platform::FileDialogs> fileDialogs;  // null: zenity
  std::optional<std::string> home;              // per-user folder; unset: workspace::Home(); "" for none
  std::optional<std::string> working;           // folder the automatic scan tries first; unset: the working folder
  std::optional<std::string> program;           // the program's own file; unset: the running program
  std::function<Clock::time_point()> clock;     // time source; empty: the steady clock
};

// The graphical workshop on a runner of the caller's (the window module's,
// run.h; a headless one in tests) with the given ports: builds the record
// and runs the loop until the window closes or ctx is cancelled.
Status Run(const Context& ctx, engine::Runner& runner, RunPorts ports);
// Start-up up to the loop: the record set up on `host` as Run does it,
// the first scan started. Run steps the engine from here; tests step it
// themselves. The record's exit step runs when it is destroyed.
Result<std::unique_ptr<UI>> NewUI(const Context& ctx, engine::Host& host, RunPorts ports);

}  // namespace kelmor::ui
