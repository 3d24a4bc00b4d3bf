// A vehicle of loose configuration files that a test writes to a folder of
// its own, all of them in the library of a record on the headless runner,
// the first one open in the editor.
#pragma once

#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "ui/ui.h"
#include "ui/ui_window.h"
#include "vehicle/library/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelmor::ui::testing {

struct LooseVehicle {
  testsupport::TempDir dir;
  Window w;
  std::vector<library::Row> rows;  // every file's configurations, in the order given

  explicit LooseVehicle(const std::vector<std::pair<std::string, std::string>>& files = {{"carp.txt",
                                                                                          testsupport::CarpCar().text()}},
                        const std::string& folder = "vehicle")
      : dir(folder) {
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
    for (const auto& [name, bytes] : files) {
      auto r = library::Inspect(dir.path(name));
      if (!r) {
        ADD_FAILURE() << name << ": " << r.error().message();
        continue;
      }
      rows.insert(rows.end(), r->begin(), r->end());
    }
    w.ui->library.insertRows(rows);
    if (!rows.empty()) open(rows.front());
  }
  void open(const library::Row& r) {
    Result<vehicle::Document> d = w.ui->editor.slotDocument(r);
    ASSERT_TRUE(d) << d.error().message();
    w.ui->editor.setEditor(*w.ui, *d, *d, r.Hash, false, r);
  }
  // The configuration of the file or archive entry of that name; the first without one.
  const library::Row& named(const std::string& name) const {
    for (const library::Row& r : rows)
      if (r.Source.Name() == name) return r;
    return rows.front();
  }
  UI& ui() { return *w.ui; }
};

}  // namespace kelmor::ui::testing
