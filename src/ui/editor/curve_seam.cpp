// Where the value dialogs hand a curve field over to the curve editor.
// Until the editor itself is part of the program, a curve field says so in
// the status line and nothing opens.
#include "ui/ui.h"

namespace kelmor::ui {

std::shared_ptr<curveEditor> UI::openCurveEditor(const carp::Document*, const zrk::Profile*,
                                                 std::function<Status(const std::vector<double>&)>, std::string_view,
                                                 std::string, std::string_view, std::vector<double>) {
  err(Error("curve editor is not available"));
  return nullptr;
}

}  // namespace kelmor::ui
