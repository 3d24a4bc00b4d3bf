// Modal prompts: every dialog drawn inside the window is one `prompt`
// record: questions, forms, pick lists, confirmations, details texts, the
// file browser and the curve editor. At most one is open (UI::prompt);
// closing one returns to its parent.
#pragma once

#include "base/error.h"
#include "ui/edit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelmor::engine {
class Canvas;
}

namespace kelmor::ui {

struct fileBrowser;  // the in-window file browser
struct curveEditor;  // the curve editor of the vehicle editor
struct prompt;

struct option {
  std::string title;   // row title; a form field's label
  std::string detail;  // second line; a form field's initial value; a choice's hint
};

using EditBoxes = std::map<std::int64_t, std::shared_ptr<editBox>>;

struct formSpec {
  std::int64_t count = 0;                                               // fields; may grow while open
  std::function<std::pair<std::string, std::string>(std::int64_t)> field;  // label and initial value
  std::function<Status(EditBoxes&)> apply;                              // reads the boxes and does the work
};

// A question with a button, or a details text ("OK" closes it): also what a
// prompt is before a mode is given.
struct detailsMode {
  std::string message;             // non-empty: the text drawn wrapped and scrolled instead of rows
  std::function<Status()> confirm;  // the action's work
};

// A searchable list: a click on a row chooses it, or with ticks, rows are
// ticked and the action applies them.
struct pickMode {
  std::vector<option> items;                                // the rows
  std::shared_ptr<editBox> search;                          // the search box over them
  std::optional<std::map<std::int64_t, bool>> checked;      // set: multiple choice
  std::int64_t max = 0;                                     // most ticks; 0 or less: no limit
  std::function<Status(const std::vector<std::int64_t>&)> choose;  // the chosen item indexes
  std::function<void(std::int64_t, engine::Canvas&, int, int)> portraits;  // picture at a row's start
  bool bulkSelect = false;                                  // "Select all" and "Clear all"
  std::int64_t currentItem = 0;                             // one more than the current item; 0 none
};

// Fields with edit boxes, choices or fixed texts, applied together by the
// action.
struct formMode {
  std::shared_ptr<formSpec> spec;                           // the fields and their work
  std::map<std::int64_t, std::function<void()>> fieldMenu;  // label drawn as a button running this
  std::map<std::int64_t, std::vector<option>> choices;      // non-empty: a choice field holding an index
  std::map<std::int64_t, std::string> choiceDetails;        // detail of a field's choice list
  std::map<std::int64_t, std::function<void(const std::shared_ptr<prompt>&)>> choicePicker;  // adjusts the list
  std::map<std::int64_t, std::string> readOnly;             // fixed text instead of an edit box
  EditBoxes inputs;                                         // field boxes, made on first use
  std::int64_t focus = 0;                                   // focused field
  std::optional<std::array<std::string, 2>> pairHeaders;    // set: two fields per row
};

struct prompt {
  std::string title;                                        // heading, large face
  std::string detail;                                       // lines under the title, split at "\n"
  std::string action;                                       // primary button; empty: only Close/Back
  std::string err;                                          // error line under the rows
  std::shared_ptr<prompt> parent;                           // returned to on close
  bool returnToParent = false;                              // after a successful action too
  std::int64_t scroll = 0;                                  // first row shown
  std::int64_t visible = 0;                                 // rows shown in the last frame
  std::string aux;                                          // extra button's label
  std::function<void()> auxAction;                          // its action, run directly
  std::variant<detailsMode, pickMode, formMode, std::shared_ptr<fileBrowser>, std::shared_ptr<curveEditor>> mode;  // what kind of prompt

  // The mode's own record, or null when the prompt is of another kind.
  detailsMode* details() { return std::get_if<detailsMode>(&mode); }
  const detailsMode* details() const { return std::get_if<detailsMode>(&mode); }
  pickMode* pick() { return std::get_if<pickMode>(&mode); }
  const pickMode* pick() const { return std::get_if<pickMode>(&mode); }
  formMode* form() { return std::get_if<formMode>(&mode); }
  const formMode* form() const { return std::get_if<formMode>(&mode); }
  std::shared_ptr<fileBrowser> browser() const;
  std::shared_ptr<curveEditor> curve() const;

  // A form field's box, made on first use from its initial value, all
  // selected; outside a form, a fresh empty box.
  std::shared_ptr<editBox> input(std::int64_t field);
  // Ticks every item of a pick list (also those the search hides, ignoring
  // max) or none.
  void setAll(bool on);
};

// True when every blank-separated word of the query occurs in the text,
// both lower-cased; an empty or blank query matches everything.
bool containsWords(std::string_view text, std::string_view query);

// The number of true entries of a map.
template <class K>
std::int64_t selectedCount(const std::map<K, bool>& m) {
  std::int64_t n = 0;
  for (const auto& [k, v] : m) n += v ? 1 : 0;
  return n;
}

}  // namespace kelmor::ui
