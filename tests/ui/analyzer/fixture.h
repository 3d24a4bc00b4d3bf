// Cars in a folder of their own, listed in the library of a record on the
// headless runner, with the first one open in the editor: what the
// analyzer's screen tests start from.
#pragma once

#include "charts/chart.h"
#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelmor::ui::testing {

struct AnalyzerCars {
  testsupport::TempDir dir{"analyzer"};
  Window w;
  std::map<std::string, library::Row> rows;  // by folder name: "a", "b", ...

  explicit AnalyzerCars(int cars = 3) {
    for (int i = 0; i < cars; ++i) {
      const std::string name(1, char('a' + i));
      std::filesystem::create_directories(dir.path(name));
      // Each car its own torque, so that their curves differ.
      std::string torque;
      for (int v : {100, 150, 200, 240, 270, 290, 300, 305, 300, 290, 280, 260, 240, 220, 200, 180, 160, 140, 120, 100, 80})
        torque += (torque.empty() ? "" : ",") + std::to_string(v * (10 + i) / 10);
      dir.Write(name + "/carp.txt", testsupport::CarpCar().set(10, torque).text());
      auto r = library::Inspect(dir.path(name + "/carp.txt"));
      if (!r || r->size() != 1u) {
        ADD_FAILURE() << name;
        continue;
      }
      r->front().VehicleID = "vehicle-" + name;
      rows[name] = r->front();
      w.ui->library.insertRows(*r);
    }
    open("a");
    w.ui->comparison.setupComparison(*w.ui);
  }
  UI& ui() { return *w.ui; }
  void open(const std::string& name) {
    const library::Row& r = rows.at(name);
    Result<vehicle::Document> d = w.ui->editor.slotDocument(r);
    ASSERT_TRUE(d) << d.error().message();
    w.ui->editor.setEditor(*w.ui, *d, *d, r.Hash, false, r);
  }
  void compare(const std::string& name) { w.ui->comparison.rows.push_back(rows.at(name)); }
  void edit(double serial) {
    vehicle::Document d = *w.ui->editor.doc.Clone();
    ASSERT_TRUE(d.Apply("0", {serial}));
    w.ui->editor.replaceDraft(*w.ui, "Edit", std::move(d));
  }
  // The roster load started and its result applied.
  void loadRoster() {
    w.ui->analyzer.loadAnalyzerRoster(*w.ui);
    w.settle();
  }
  std::vector<std::string> ids(const std::vector<reports::Detail>& details) const {
    std::vector<std::string> out;
    for (const reports::Detail& d : details) out.push_back(d.Row.ID);
    return out;
  }
};

// The names of a chart's lines, in drawing order.
inline std::vector<std::string> names(const charts::Plot& p) {
  std::vector<std::string> out;
  for (const charts::Series& s : p.Series) out.push_back(s.Name);
  return out;
}

}  // namespace kelmor::ui::testing
