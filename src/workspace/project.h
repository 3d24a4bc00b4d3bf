// The workspace settings file project.json: what the interface remembers
// between sessions (folders, languages, columns, selections, presets,
// comparison setup, chart points, window places) and the history limit the
// command line reads. Keys are written in the order of the fields below;
// most are left out when empty.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "reference/profile.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/shift_schedule.h"
#include "simulation/strategy.h"
#include "workspace/preset.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::workspace {

inline constexpr int ProjectSchema = 1;                  // the one schema readers accept
inline constexpr std::string_view ProjectFile = "project.json";  // its name in the data folder

// The comparison tab's saved setup.
struct ComparisonSetup {
  std::vector<simulation::Scenario> Tests;    // "tests"
  simulation::Conditions Conditions;          // "conditions"
  int Workers = 0;                            // "workers"
  int Transmission = 0;                       // "transmission": transmission mode index
  simulation::Strategy Manual;                // "manual": the player driver
  simulation::Strategy AI;                    // "ai": the computer driver
  std::vector<simulation::Strategy> AIPairs;  // "ai_pairs": further computer drivers; left out when empty
  int AIMode = 0;                             // "ai_mode": computer-driver mode index; left out when 0
  friend bool operator==(const ComparisonSetup&, const ComparisonSetup&) = default;
};

// A point a user placed on a chart.
struct ChartPoint {
  double X = 0;        // "x"
  double Y = 0;        // "y"
  std::string Label;   // "label": left out when empty
  std::string Line;    // "line": left out when empty
  std::string Marker;  // "marker": left out when empty
  std::string Color;   // "color": left out when empty
};

// Where a detached chart window was, in screen coordinates.
struct DetachedChartWindow {
  std::int32_t Left = 0;    // "Left"
  std::int32_t Top = 0;     // "Top"
  std::int32_t Right = 0;   // "Right"
  std::int32_t Bottom = 0;  // "Bottom"
  bool Maximized = false;   // "maximized": left out when false
};

// The replay's options; every key left out when empty.
struct ReplayPreferences {
  bool HideModels = false;  // "hide_models"
  bool AutoPause = false;   // "auto_pause"
  std::string Test;         // "test": test ID
};

struct Project {
  double UIScale = 0;                                                            // "ui_scale": interface zoom factor
  int Schema = ProjectSchema;                                                    // "schema": always written
  std::string Folder;                                                            // "folder": the car folder the library scans
  std::string GameFolder;                                                        // "game_folder": the game installation
  std::string Language;                                                          // "ui_language": "en", "ru", "de", "ja"; empty is English
  std::string SpeedUnit;                                                         // "speed_unit": "m/s", else km/h
  std::map<std::string, simulation::ShiftSchedule> ManualShifts;                 // "comparison_manual_shifts": test ID -> schedule
  std::map<std::string, std::map<std::string, simulation::ShiftSchedule>> CarManualShifts;  // "comparison_car_manual_shifts": test ID -> configuration ID -> schedule
  std::string ReportLang;                                                        // "report_language"
  std::vector<std::string> ReportFormats;                                        // "report_formats": last chosen export formats
  std::vector<std::string> Columns;                                              // "library_columns": visible library columns
  bool ParametersByField = false;                                                // "parameters_by_field"
  std::vector<std::string> Active;                                               // "selection": selected configuration IDs
  std::map<std::string, std::vector<std::string>> Sets;                          // "sets": named selections
  std::map<std::string, Preset> Presets;                                         // "presets": named benchmark presets
  std::optional<Preset> Benchmark;                                               // "benchmark_setup"
  std::optional<ComparisonSetup> Comparison;                                     // "comparison_setup"
  std::string ComparisonTest;                                                    // "comparison_test": test ID shown
  bool ShowGear = false;                                                         // "show_gear_on_rpm_chart"
  ReplayPreferences Replay;                                                      // "replay": always written
  int HistoryLimit = 0;                                                          // "history_limit": newest sessions kept; 0 keeps all
  std::map<std::string, reference::Profile> References;                          // "references": vehicle ID -> real car
  std::map<std::string, std::vector<ChartPoint>> ChartPoints;                    // "chart_points": chart key -> points
  std::map<std::string, DetachedChartWindow> DetachedCharts;                     // "detached_charts": chart key -> window
  std::map<std::string, double> TableWidths;                                     // "table_widths": column key -> pixels
  std::map<std::string, int> Paint;                                              // "preview_paint": vehicle ID -> paint number
};

// The project.json of a data folder as its readers use it: read strictly
// into a fresh record, and refused unless its schema is 1
// ("unsupported project schema %d"); what is not a regular file is refused
// at once ("not a regular file: PATH"). Callers keep their defaults on error.
Result<Project> ReadProject(const std::string& path);

void writeJson(JsonWriter& w, const ComparisonSetup& c);
Status readJsonRecord(const JsonIn& in, ComparisonSetup& c);
void writeJson(JsonWriter& w, const ChartPoint& p);
Status readJsonRecord(const JsonIn& in, ChartPoint& p);
void writeJson(JsonWriter& w, const DetachedChartWindow& d);
Status readJsonRecord(const JsonIn& in, DetachedChartWindow& d);
void writeJson(JsonWriter& w, const ReplayPreferences& r);
Status readJsonRecord(const JsonIn& in, ReplayPreferences& r);
void writeJson(JsonWriter& w, const Project& p);
Status readJsonRecord(const JsonIn& in, Project& p);

}  // namespace kelmor::workspace
