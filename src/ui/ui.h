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
//     - services of the screens, by page (library/, editor/, comparison/, reports/, history/,
//                                  settings_ui.cpp, save_dialog_ui.cpp)
//     - undo history and snapshots (undo_ui.cpp)
//     - data tables and speed texts (tables_ui.cpp)
//     - settings tab               (settings_ui.cpp)
//     - file dialogs and browser   (save_dialog_ui.cpp, browser_ui.cpp)
//     - track picker               (track_picker_ui.cpp)
//     - configuration slots        (slots_ui.cpp)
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
//   settings/page.h    settingsPage    settings    Settings tab (settings_ui.cpp draws it)
//   analyzer/pane.h    analyzerPane    analyzer    the editor's Analyzer; its undo part is analyzerState
//   fitting/pane.h     fittingPane     fitting     tuning panel and AI-table fit
//   replay/pane.h      replayPane      replay      the comparison's test replay
//   chart/pane.h       chartPane       chart       the chart drawn in the main window
//   detached/pane.h    detachedCharts  detached    detached chart windows
// A new pane adds its member here and its entry to `pages()` (ui.cpp).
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
#include "ui/gear_table.h"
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

struct chartSources;  // what live charts read, copied for a preview (editor/value_dialogs.h)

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
  std::string fileFolder;                       // folder of the file chosen last (dialogs, browser)
  bool gearDelta = false;                       // the gear table shows differences to the base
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
  Status projectSave();                         // writes project.json ("no workspace path" without one)
  // The one way a setting changes: `change` edits the project, which is then
  // saved; a failed save puts the whole project back as it was and returns
  // the error for the caller to show. An empty change saves what is there.
  // Without a settings file the change is kept in memory for the run.
  Status changeProject(const std::function<void(workspace::Project&)>& change);
  Status saveSelection();                       // the chosen IDs as the selection (changeProject)

  // --- frame loop (frame.cpp) --------------------------------------------------
  void gotoTab(int i);                          // tab and scroll; History refreshes its listing
  void addHit(engine::Rect r, std::function<void()> action);  // registers a click area for the next Update

  // --- background operation (work.cpp) ----------------------------------------
  void start(job j);                            // runs j as the one background operation, or refuses
  bool busy() const { return work.has_value(); }  // a background operation runs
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
  void drawScaleSettings(engine::Canvas& screen, int x, int y, int width);  // the Settings tab's zoom controls
  void cancelDrags();                           // every drag in progress
  // icons.cpp
  void drawReorderButtons(engine::Canvas& screen, int x, int y, std::function<void()> up, std::function<void()> down);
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

  // --- services of the screens, by page -----------------------------------------
  // library/scan.cpp, library/page.cpp, library/avatars_ui.cpp
  void scanCatalog(const std::string& folder, bool save, bool game);  // scan as the background operation
  void scanConfiguredFolder();                  // the project's car folder, else game folder, else autoScan
  void autoScan();                              // the working folder, then the program's own
  void insertRows(const std::vector<library::Row>& rows);  // replace by configuration ID or append
  std::vector<std::string> selectedIDs() const; // chosen IDs, sorted
  void resetLibraryView();                      // drops the cached library view and pictures
  void drawLibrary(engine::Canvas& screen, int x, int y, int width);
  void openPath(const std::string& path);       // reads a car file into the library and the editor
  void load(const library::Row& r);             // opens a configuration in the editor, parking the open draft
  const libraryViewCache& libraryGroups();      // the vehicles shown, rebuilt when the view's key changed
  std::int64_t libraryVisibleRows(int y) const; // vehicle lines of the page at origin y
  void askLibraryFilter();                      // "Filter…"
  void openLibraryRow(const library::Row& r);   // a click on a vehicle's line: open it, or only show the editor
  void showScanDiagnostics();                   // "Scan errors (n)"
  bool drawVehicleImage(engine::Canvas& screen, int x, int y, int width, int height, bool top,
                        const library::Row& row);  // the row's preview picture; false while there is none
  void drawAvatar(engine::Canvas& screen, int x, int y, int width, int height, const library::Row& row);  // or the silhouette
  void pickPaint(const library::Row& row);      // the paint chooser of the row's vehicle
  int previewPaint(const std::string& vehicleID) const;  // its paint, 0 for the stock paint
  Status storePreviewPaint(const std::string& vehicleID, int paint);  // saved; put back when the save fails
  // editor/page.cpp
  void drawEditor(engine::Canvas& screen, int x, int y, int width);
  void copyParameterValues(engine::Point at);   // Ctrl+C over an editor parameter row
  // comparison/page.cpp
  void drawComparisonWorkspace(engine::Canvas& screen, int x, int y, int width);
  void pollComparison();                        // takes a finished comparison run
  void recalculateComparison(bool reset);       // restarts the comparison; reset also returns its view to the top
  Status saveComparisonSetup(const workspace::ComparisonSetup& setup);  // stored in project.json, put back on error
  // comparison/order.cpp
  void drawOrderButtons(engine::Canvas& screen, const std::string& id, int x, int y);  // a compared vehicle's up and down
  std::string comparisonNeighbor(const std::string& id, int step) const;  // the vehicle step places away; "" when none
  void moveComparisonCar(const std::string& id, int step);  // swaps it with that neighbour, an undo step
  bool comparisonPending() const;               // a comparison run is calculating
  bool comparisonLineShown(const comparisonLineKey& key) const;  // neither hidden by its style nor filtered out
  std::map<comparisonLineKey, Color> comparisonLineColors(const std::vector<comparisonLine>& lines);  // by line key
  workspace::ComparisonSetup comparisonSetup(const comparisonState& s) const;  // the stored part of a model
  std::vector<carpVariant> comparisonVariants() const;  // the editor's saved twin and session snapshots
  comparisonEditor comparisonEditorOf() const;  // what the comparison reads of the editor
  chartRunSource comparisonRunSource(const editorState* shown = nullptr) const;  // besides lines and tests; shown: a preview's editor
  std::string editorComparisonStamp();          // the editor stamp, hashed once per draft revision
  void setupComparison();                       // imports the current results unless a comparison exists
  void importComparison(const std::vector<benchmark::Record>& records);  // a new comparison; the old run cancelled
  void revealRememberedTest();                  // compareGroup on comparison_test, when listed
  void selectComparisonTest(std::int64_t index);  // shows the test and remembers it
  void openCurrentTests();                      // "Test current": the editor configuration compared
  void updateComparisonEditor();                // reruns after the editor changed, keeping the others' curves
  std::vector<library::Row> comparisonRows() const;      // compared configurations in display order
  std::vector<comparisonLine> comparisonLines() const;   // comparison lines in listing order
  // comparison/prompts.cpp
  void installComparison(comparisonModel next);  // replaces the model, the running run cancelled, colours kept
  Status changeComparisonLine(const std::optional<comparisonLine>& old, const comparisonLine& next);  // one undo step
  void setComparisonMode(std::int64_t mode);    // the toolbar's transmission mode
  void setComparisonConditions(std::int64_t workers, const simulation::Conditions& conditions);
  void storeLineStyle(const comparisonLineKey& key, const comparisonLineStyle& style);  // the zero style deleted
  void updateLineStyle(const comparisonLineKey& key, const std::function<void(comparisonLineStyle&)>& change);
  void moveComparisonLine(std::int64_t delta, const comparisonLineKey& key);  // "Reorder lines"
  void restartComparisonReplay();               // the replay starts over when it is shown
  void chooseComparisonDriver(const simulation::Strategy& current, std::function<Status(simulation::Strategy)> apply);
  void chooseComparisonAI(const simulation::Strategy& current, std::function<Status(simulation::Strategy)> apply);
  std::pair<std::string, std::function<void()>> comparisonTransmissionToggle(const comparisonLine& line);
  void changeCardCARP(const comparisonLine& line);
  void comparisonLineAction(const comparisonLine& line);
  void chooseLinePattern(const comparisonLineKey& key);
  void editComparisonLaunch(const comparisonLine& line);
  void chooseLineWidth(std::function<void(float)> apply, float current);
  void addComparisonCar();                      // "Add car…"
  std::vector<library::Row> comparisonCandidates() const;  // the catalogue, then compared rows not in it
  void chooseComparisonCARP(std::string title, std::function<Status(library::Row)> apply);
  void openComparisonCARP(const std::string& path, std::string title, std::function<Status(library::Row)> apply);
  Status removeComparisonRow(const library::Row& row);  // "Remove car"
  void choosePlotColor(Color current, bool offerAuto, std::function<void(Color)> apply);
  void pickComparisonHistory();                 // "Load history…"
  std::string runSummary(const benchmark::Record& r) const;  // result and peak speed, or the status
  // comparison/screen_ui.cpp
  void drawComparisonResults(engine::Canvas& screen, int x, int y, int width);  // test results mode below the toolbars
  // A card's source name; the configuration the comparison follows from the
  // editor is marked " · Current", with "*" while it has unsaved changes.
  std::string comparisonCardName(const comparisonLine& line) const;
  void drawComparisonCard(engine::Canvas& screen, int x, int T, int J, const simulation::Scenario* test,
                          const comparisonLine& line, const comparisonLineKey& key, std::int64_t i, std::int64_t count,
                          bool linked, std::size_t head, const benchmark::Record* record,
                          std::optional<std::size_t> recordAt, const std::string& status,
                          const std::map<comparisonLineKey, Color>& colors);
  void toggleComparisonCurve(std::size_t index, const comparisonLineKey& key, const std::string& id);  // at most 16 shown
  charts::Plot comparisonPlot(const std::vector<benchmark::Record>& records,
                              const std::map<comparisonLineKey, Color>& colors, std::int64_t metric) const;
  std::string comparisonChartKey() const;       // names the chart's points, legend, zoom and window
  std::vector<chartGuide> comparisonGuides(const std::vector<benchmark::Record>& records, std::int64_t metric,
                                           const std::map<comparisonLineKey, Color>& colors);  // targets, results
  chartGuide targetGuide(std::int64_t index, bool top, std::string name, double value, const benchmark::Record& r,
                         const reference::Metric& metric);  // red, dashed, opens the target's form
  void compareReferenceFile(bool save);         // "Save ref…" or "Load ref…" of a compared vehicle
  // reports/page.cpp
  void drawReports(engine::Canvas& screen, int x, int y, int width);
  // reports/: the Reports tab, its export and the data exports
  std::optional<library::Row> reportDraftRow() const;  // the editor's row as the report names it, or none
  std::optional<reports::Detail> reportDraft() const;  // its detail with the draft's hash, or none
  std::vector<const benchmark::Record*> reportRecordRefs() const;  // the records a report takes, by the switches
  std::vector<library::Row> reportVehicles() const;  // one row per vehicle the report names
  std::vector<reportSwitch> reportSwitches() const;  // the content rows in display order
  void flipReportSwitch(reportSwitch::kind k);  // a click on a content row
  void editReportTitle();                       // "Title…"
  void showReportVehicles();                    // "Vehicles in report"
  void loadReportSettings();                    // "Settings JSON…": options replaced whole, or kept on error
  void exportReport();                          // the format prompt, the save dialog, the export
  Status applyReportFormats(std::vector<std::string> formats);  // the prompt's Apply; errors keep it open
  void startReportExport(std::string folder, std::string base, reportJob job);  // the background export
  void exportRuns(std::string title, std::vector<benchmark::Record> records);  // runs as CSV or JSON
  void exportAnalyzer(std::vector<reports::Detail> details);  // the analyzer's cars as CSV or JSON
  void exportDataset(std::string title, std::vector<option> choices, std::vector<std::string> kinds,
                     std::shared_ptr<const reports::ReportData> data);  // the kind picker, then saveData
  // history/page.cpp
  void drawHistory(engine::Canvas& screen, int x, int y, int width);
  Status refreshHistory();                      // prunes and lists the history folder
  // Saves a new session pruned to the limit, then refreshes a shown History
  // tab; a saved session's ID comes back also when the refresh fails.
  benchmark::Saved saveHistory(const std::vector<benchmark::Record>& records);
  void collectHistoryRun();                     // takes a finished history re-run batch
  // conditions/tests_ui.cpp: test names, the test picker, custom tests
  std::string testLabel(const simulation::Scenario& test) const;  // short display name of a test
  std::string conditionsSummary(const simulation::Conditions& c) const;  // one line of conditions
  std::string testDescription(const simulation::Scenario& test, const simulation::Conditions& c) const;
  void pickTestList(std::string title, std::vector<simulation::Scenario> selection, bool allowEmpty,
                    std::function<Status(std::vector<simulation::Scenario>)> apply,
                    simulation::Conditions conditions);  // the multi-select test list; the caller may adjust it
  void customTest(std::function<Status(simulation::Scenario)> add);  // gate type, then its form
  void chooseComparisonTests();                 // the comparison's picker with "Custom test…"
  // conditions/form_ui.cpp: the test-conditions form
  void editConditions(int workers, std::function<Status(int, simulation::Conditions)> apply,
                      simulation::Conditions conditions);  // "Test conditions"; the caller's value never changes
  void editComparisonConditions();              // the form over the comparison's conditions and workers
  // conditions/shifts_ui.cpp: manual shift schedules of the comparison
  void editManualShiftsFor(const simulation::Scenario& test, const library::Row& row);  // an empty row: shared
  Status storeManualShifts(const simulation::Scenario& test, const library::Row& row,
                           const simulation::ShiftSchedule& schedule);  // empty removes; all put back on a failed save
  // history/draw.cpp, history/actions.cpp
  void openHistory(const benchmark::HistoryEntry& entry);  // restored or recalculated as the background operation
  void historyInfo(const benchmark::HistoryEntry& entry);  // the session's cars and runs in a list
  void renameHistory(const benchmark::HistoryEntry& entry);  // "Rename…"
  void deleteHistory(const benchmark::HistoryEntry& entry);  // "Delete…"
  void rerunHistory();                          // "Rerun opened": the open records as a new batch
  void useResultsAsBaseline();                  // "Use as baseline"
  void clearBaseline();                         // "Clear baseline"
  void clearOpenedRace();                       // comparison view and replay back to the start
  // settings_ui.cpp
  void drawSettings(engine::Canvas& screen, int x, int y, int width);
  void chooseFolder();                          // "Scan folder…"
  // save_dialog_ui.cpp
  void openFile();                              // "Open file…"
  // save_data.cpp
  void saveData(std::string name, std::string extension, WriteFunc writer);  // save dialog, then published
  // aidriver/dialogs.cpp
  void editAISettings(std::function<void()> then);  // with a continuation the driver form, else the pair list
  void editAIDriver(std::function<void()> then);  // the driver form: comparison's AI, then `then`
  void editAICARPFields();                      // the AI car-data fields of the edited configuration
  void openAIField(const vehicle::Field& f);    // a chosen AI field in the editor's field editor
  // reference/forms.cpp
  Status storeReference(const std::string& vehicleID, reference::Profile profile);  // saved; undo step "Edit reference"
  Status putReference(const std::string& vehicleID, const std::optional<reference::Profile>& profile);  // saved or put back
  void editReferenceCurve(const library::Row& row);  // the torque curve form
  void editReferenceTarget(std::int64_t index, const library::Row& row, const reference::Metric& metric);  // −1: new
  void chooseTestReference(const std::vector<benchmark::Record>& records, const std::vector<std::size_t>& indexes);
  void analyzerTarget();                        // "Graph target…" for the edited configuration and view
  void analyzerTargetForKind(std::int64_t kind, const library::Row& row);  // 0 power, 1 torque, 4 road force
  void analyzerPeakTarget(std::int64_t kind, const library::Row& row);  // the peak target form
  void pickAnalyzerReferenceCar(std::string title, std::function<void(library::Row)> action);
  void analyzerReferenceFile(bool save);        // "Save ref…" or "Load ref…"
  void analyzerReferenceFileFor(bool save, const library::Row& row);  // the row's vehicle's reference file
  std::vector<chartGuide> addDynoReference(charts::Plot& plot, bool power, const library::Row& row);  // curve appended; its peak guide
  chartGuide targetGuide(std::int64_t index, bool horizontal, std::string name, double value, const library::Row& row,
                         const reference::Metric& metric);  // a stored target's guide, its tag opening its form

  // --- undo history and snapshots (undo_ui.cpp) ----------------------------------
  void remember(std::string title, std::function<Status(bool)> apply);  // a finished step; redo emptied, 64 kept
  editorState takeEditorState() const;          // the editor with its drafts and unsaved slots
  void restoreEditor(const editorState& s);     // installs copies and shows the Vehicle Editor
  std::function<void()> trackEditor(std::string title);  // call before a change, run the result after it
  analyzerState takeAnalyzerState() const;      // the analyzer's lines and their settings
  void restoreAnalyzer(const analyzerState& s);
  std::function<void()> trackAnalyzer(std::string title);
  slotState takeSlotState(const std::string& id) const;  // before a slot file change
  void trackSlot(std::string title, std::optional<std::string> oldRaw, std::optional<std::string> newRaw,
                 library::Row slot, slotState before);  // a slot file change already made
  comparisonState comparisonSnapshot() const;   // the comparison model without run-time members
  std::function<void()> trackComparison(std::string title);

  // --- data tables and speed texts (tables_ui.cpp) --------------------------------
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
  void drawGearTable(engine::Canvas& screen, const std::vector<gearTableSource>& details, int x, int y, int width);
  void gearTableHelp();                         // the gear table's help message
  void drawTestTable(engine::Canvas& screen, const std::vector<benchmark::Record>& records, int x, int y, int width);
  // What the test table needs of the comparison (comparison/page.cpp).
  library::Row comparisonBaseline() const;      // the configuration the other runs are compared with
  std::vector<benchmark::Record> orderComparisonRecords(const std::vector<benchmark::Record>& records) const;
  void showRunDetails(const benchmark::Record& r);  // the "Details" prompt of a run

  // --- settings tab (settings_ui.cpp) ----------------------------------------------
  void chooseInterfaceLanguage();               // the interface-language list
  void chooseReportLanguage();                  // the report-language list (also the Reports tab's)
  void chooseSpeedUnit();                       // km/h or m/s
  void editHistoryLimit();                      // the history-limit prompt
  void automaticSearch();                       // forgets both folders and searches again
  void chooseColumns();                         // the library's optional columns
  void chooseGameFolder();                      // "Game folder…"

  // --- file dialogs and the in-window browser (save_dialog_ui.cpp, browser_ui.cpp) --
  void chooseFile(bool save, std::string suggestion, std::string filter, std::function<void(std::string)> accept);
  void chooseOpenPath(std::string filter, std::function<void(std::string)> accept);
  void chooseSavePath(std::string suggestion, std::string filter, std::function<void(std::string)> accept);
  // The save dialog, then `extension` added to a chosen name without one;
  // when that names an existing file the dialog did not return, the user is
  // asked before it is replaced, and a refusal writes nothing.
  void chooseSaveFile(std::string suggestion, std::string filter, std::string extension,
                      std::function<void(std::string)> accept);
  void nativeDialog(bool save, std::string suggestion, std::string filter, std::function<void(std::string)> accept);
  void browse(std::string title, bool save, bool folder, std::string suggestion, std::string filter,
              std::function<void(std::string)> accept);  // opens the in-window browser, replacing any prompt
  void browserSubmit(const std::shared_ptr<ui::prompt>& p, bool pick);  // the path box: choose, list or complain
  void browserChoose(const std::shared_ptr<ui::prompt>& p, const std::string& path);  // closes it and accepts
  void browserRow(const std::shared_ptr<ui::prompt>& p, const browserEntry& e);  // a click on a listed entry
  void updateBrowser(const std::shared_ptr<ui::prompt>& p);  // the tick's keys and wheel
  void drawBrowser(engine::Canvas& screen, const std::shared_ptr<ui::prompt>& p, int x, int width);

  // --- track picker (track_picker_ui.cpp) --------------------------------------------
  std::vector<tracklibrary::Track> installedTracks() const;  // game folder, else the first folder with tracks
  void chooseTrackFRD(std::shared_ptr<ui::prompt> parent, std::string current,
                      std::function<Status(std::string)> accept);  // track list, then its FRD files

  // --- configuration slots (slots_ui.cpp) -----------------------------------------------
  std::vector<library::Row> carSlots() const;   // the open vehicle's slots, unsaved ones too, by level
  std::pair<library::Row, bool> slotAt(int level, vehicle::Kind kind) const;  // the saved slot, or its new row
  Result<vehicle::Document> slotDocument(const library::Row& r) const;  // a private copy, edits included
  void keepDraft();                             // the open configuration's edits into drafts
  void setEditor(vehicle::Document d, vehicle::Document orig, std::string hash, bool isDirty, library::Row r);
  Status askConversionGears(std::string title, const vehicle::Document& d,
                            std::function<Status(int manual, int automatic)> next);  // the gear-count form
  void newSlot(int level, vehicle::Kind kind);    // starts creating an unsaved slot
  Status createSlot(const vehicle::Document& d, const library::Row& dest);  // the unsaved slot, open in the editor
  Status copyIntoSlot(const vehicle::Document& d, const library::Row& dest);  // converting when the kinds differ
  void copyExternal(const std::string& path, const library::Row& dest);  // a chosen CAR.VIV or CARP file
  void slotOptions(const library::Row& r);      // the action list of a slot
  bool hasPairedDraft() const;                  // the open ZRK's TXT slot has unsaved edits
  void saveCurrent();                           // the editor's "Save"
  void saveActiveSlot();                        // the open configuration into its own slot
  void saveEditorSlot(vehicle::Document d, std::string hash, library::Row r);  // as the background operation
  void saveAs();                                // the editor's "Save As…": a single file or an archive copy
  void saveDraft(bool archive);                 // the open document to a new file chosen in the save dialog
  // editor/variants.cpp: the open configuration's session snapshots
  carpVariant liveVariant(const editorState* shown = nullptr) const;  // the draft as a variant; err set when its bytes fail
  void chooseVariants();                        // the "CARP variants…" menu of the comparison and the analyzer
  Status captureVariant(const std::string& id, std::string_view name);  // a snapshot of the draft under id
  void refreshVariants();                       // the comparison follows the changed variants
  variantDocuments analyzerVariant(const library::Row& r) const;  // a saved or snapshot variant as documents
  void savedDraft(const library::Row& source, const vehicle::Document& d, const std::string& path,
                  const std::string& entry, const std::vector<library::Row>& rows,
                  const std::optional<Error>& listing);  // a written copy: listed rows in, the new car rebound
  void confirmDeleteSlot(bool draft, library::Row r);  // asks, then discards or deletes
  void removeSlot(const library::Row& r);       // the slot out of every list of the interface

  // --- the editor's Analyzer pane (analyzer/) ----------------------------------------
  // The edited configuration, its variants, the other cars; the edited one
  // from `shown` when given (a preview's copy), from the editor otherwise.
  std::vector<reports::Detail> analyzerDetails(const chartSources* shown = nullptr);
  void loadAnalyzerRoster();                    // background analysis of compared cars without a current detail
  void addAnalyzerCar();                        // "Add car…"
  void analyzerAction(const library::Row& row);  // an entry's "..." dialog: colour, width, remove
  std::map<std::string, Color> analyzerLineColors(const std::vector<reports::Detail>& details);  // by configuration ID
  std::pair<charts::Plot, std::vector<chartGuide>> analyzerDynoPlot(const std::vector<reports::Detail>& details,
                                                                    std::int64_t kind);  // 0 power, 1 torque
  void analyzerHelp();                          // "About graph"
  void drawAnalyzer(engine::Canvas& screen, int x, int y, int width);  // down to the window's bottom
  std::pair<charts::Plot, std::vector<chartGuide>> analyzerRoadPlot(const std::vector<reports::Detail>& details,
                                                                    const chartSources* shown = nullptr);
  void drawAnalyzerRoad(engine::Canvas& screen, const std::vector<reports::Detail>& details, int x, int y, int w, int h);
  void drawAnalyzerAI(engine::Canvas& screen, int x, int y, int width);  // the AI view; starts its run set
  analyzerAIInputs currentAnalyzerAI();         // the rows, drivers and key of the AI view's run set now
  void startAnalyzerAI(const std::vector<library::Row>& rows, const std::vector<simulation::Strategy>& drivers,
                       std::string key);          // the run set as the background operation
  charts::Plot analyzerAIPlot(const std::vector<benchmark::Record>& records);  // acceleration by speed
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
