// What the designers' screen tests start from: a record on the headless
// runner, loose configuration files in its library with the first one open
// in the editor, and the typing of a form field.
#pragma once

#include "support/carp_car.h"
#include "ui/loose_vehicle.h"
#include "ui/ui.h"
#include "ui/ui_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::ui::designertest {

using testing::Window;
using testsupport::CarpCar;

inline void setField(const std::shared_ptr<ui::prompt>& p, std::int64_t field, std::string_view text) {
  p->form()->inputs[field] = newEdit(std::string(text));
}

struct OpenCar : testing::LooseVehicle {
  library::Row row;  // the configuration open in the editor
  explicit OpenCar(const std::vector<std::pair<std::string, std::string>>& files)
      : LooseVehicle(files, "designer"), row(rows.empty() ? library::Row{} : rows.front()) {}
  // An unsaved edit of the open draft: a new mass.
  void edit(double mass) {
    vehicle::Document edited = *w.ui->editor.doc.Clone();
    ASSERT_TRUE(edited.Apply("2", {mass}));
    w.ui->editor.doc = edited;
    w.ui->editor.dirty = true;
  }
};

}  // namespace kelmor::ui::designertest
