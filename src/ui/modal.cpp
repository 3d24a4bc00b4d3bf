/*
 * Builds and runs the modal prompts. The ask, askForm, form, pick, pickMany and confirm helpers
 * build a fresh prompt record, put the caller's callbacks in its mode and install it as
 * UI::prompt, replacing any prompt already open. Each tick, updatePrompt routes keys to the open
 * prompt's mode and calls submit on Enter. submit and rowClick wrap the mode's callback and hand
 * it to applyPrompt, which closes the prompt, runs the work, and reopens the prompt with the error
 * text if the work fails. The parent chain decides where Escape, Cancel and a successful
 * returnToParent action lead, and chooseFormValue opens a pick list as a child of a form to set
 * one choice field.
 */
#include "ui/modal.h"

#include "base/number.h"
#include "base/text.h"
#include "ui/locales.h"
#include "ui/ui.h"
#include "ui/curve/editor.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

// A shared handle to the browser held in the mode variant, or null when the prompt has another
// mode.
std::shared_ptr<fileBrowser> prompt::browser() const {
  const auto* m = std::get_if<std::shared_ptr<fileBrowser>>(&mode);
  return m ? *m : nullptr;
}

std::shared_ptr<curveEditor> prompt::curve() const {
  const auto* m = std::get_if<std::shared_ptr<curveEditor>>(&mode);
  return m ? *m : nullptr;
}

// Boxes are cached in the form's inputs map by field number, so typed text lasts from frame to
// frame. A missing or null entry is rebuilt from the spec's initial value, the second of the field
// pair, and then stored. Outside a form the new box is stored nowhere, so anything typed into it
// is lost.
std::shared_ptr<editBox> prompt::input(std::int64_t field) {
  formMode* f = form();
  if (!f) return newEdit("");  // no form, no fields: a box nobody reads
  if (auto it = f->inputs.find(field); it != f->inputs.end() && it->second) return it->second;
  std::string initial;
  if (f->spec && f->spec->field) initial = f->spec->field(field).second;
  auto box = newEdit(initial);
  f->inputs[field] = box;
  return box;
}

// Replaces the whole tick map instead of editing it. With on, every index from 0 to items.size()-1
// is ticked; with off, the map is left empty, which counts as nothing ticked.
void prompt::setAll(bool on) {
  pickMode* list = pick();
  if (!list) return;
  std::map<std::int64_t, bool> ticks;
  if (on) {
    for (std::size_t i = 0; i < list->items.size(); ++i) ticks[static_cast<std::int64_t>(i)] = true;
  }
  // Assigning engages the optional, so from now on submit and rowClick treat the list as multiple
  // choice.
  list->checked = std::move(ticks);
  // The ticks changed, so an old "Select up to" message no longer applies.
  err.clear();
}

// The query is split into runes so that the space test works per code point. Each run of non-space
// runes is searched as a substring of the lower-cased text, and the first word that is missing
// ends the search. Repeated spaces give empty words, which found() accepts. Example: the query
// "Red car" against "A red Car" finds both "red" and "car", so the result is true.
bool containsWords(std::string_view text, std::string_view query) {
  const std::string haystack = toLower(text);
  const std::u32string q = toRunes(toLower(query));
  std::u32string word;
  const auto found = [&] { return word.empty() || haystack.find(fromRunes(word)) != std::string::npos; };
  for (char32_t r : q) {
    if (isSpace(r)) {
      if (!found()) return false;
      word.clear();
    } else {
      word.push_back(r);
    }
  }
  // The last word has no space after it, so it is checked after the loop.
  return found();
}

// Returns item indexes, not positions, in the list's own order. The searched text joins the raw
// and the translated title and detail, so a query in either language matches. The result is empty
// when the prompt is not a pick list.
std::vector<std::int64_t> UI::filteredItems(const ui::prompt& p) const {
  std::vector<std::int64_t> shown;
  const pickMode* list = p.pick();
  if (!list) return shown;
  // A missing search box acts as an empty query, which matches every item.
  const std::string query = list->search ? list->search->value() : std::string();
  for (std::size_t i = 0; i < list->items.size(); ++i) {
    const option& o = list->items[i];
    const std::string text = o.title + " " + tr(o.title) + " " + o.detail + " " + tr(o.detail);
    if (containsWords(text, query)) shown.push_back(static_cast<std::int64_t>(i));
  }
  return shown;
}

// A form with one field: value is its initial text, and apply receives the one edited string at
// index 0, which askForm always fills.
void UI::ask(std::string title, std::string detail, std::string value, std::function<Status(std::string)> apply) {
  askForm(std::move(title), std::move(detail), {option{"Value", std::move(value)}},
          [apply = std::move(apply)](const std::vector<std::string>& values) { return apply(values.at(0)); });
}

// Wraps a fixed field list in a formSpec. field(i) reports the label and initial value of field i,
// and apply gathers one string per field, in field order, before it calls the caller's apply.
void UI::askForm(std::string title, std::string detail, std::vector<option> fields,
                 std::function<Status(const std::vector<std::string>&)> apply) {
  auto spec = std::make_shared<formSpec>();
  spec->count = static_cast<std::int64_t>(fields.size());
  // Both lambdas capture fields by value, so the spec does not depend on this call's argument
  // after it returns.
  spec->field = [fields](std::int64_t i) {
    const option& o = fields.at(static_cast<std::size_t>(i));
    return std::pair{o.title, o.detail};
  };
  spec->apply = [fields, apply = std::move(apply)](EditBoxes& boxes) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      auto it = boxes.find(static_cast<std::int64_t>(i));
      // A field whose box was never made, because it was never drawn or typed into, gives its
      // initial value unchanged.
      values.push_back(it != boxes.end() && it->second ? it->second->value() : fields[i].detail);
    }
    return apply(values);
  };
  form(std::move(title), std::move(detail), std::move(spec));
}

// The new prompt has no parent, so Cancel or Escape closes it outright unless a caller sets parent
// afterwards, as chooseFormValue does.
void UI::form(std::string title, std::string detail, std::shared_ptr<formSpec> spec) {
  auto p = std::make_shared<ui::prompt>();
  p->title = std::move(title);
  p->detail = std::move(detail);
  formMode f;
  f.spec = std::move(spec);
  p->mode = std::move(f);
  p->action = "Apply";
  prompt = std::move(p);
}

// Single choice: checked stays unset, so rowClick applies a click at once, and no action button is
// set.
void UI::pick(std::string title, std::string detail, std::vector<option> items,
              std::function<Status(std::int64_t)> choose) {
  auto p = std::make_shared<ui::prompt>();
  p->title = std::move(title);
  p->detail = std::move(detail);
  pickMode list;
  list.items = std::move(items);
  list.search = newEdit("");
  // Adapts the caller's one-index callback to the vector form pickMode expects; an empty choice
  // does nothing and succeeds.
  list.choose = [choose = std::move(choose)](const std::vector<std::int64_t>& chosen) {
    return chosen.empty() ? Status{} : choose(chosen.front());
  };
  p->mode = std::move(list);
  prompt = std::move(p);
}

void UI::pickMany(std::string title, std::string detail, std::vector<option> items,
                  std::optional<std::map<std::int64_t, bool>> ticks, std::int64_t max,
                  std::function<Status(const std::vector<std::int64_t>&)> choose) {
  auto p = std::make_shared<ui::prompt>();
  p->title = std::move(title);
  p->detail = std::move(detail);
  p->action = "Apply";
  pickMode list;
  list.items = std::move(items);
  list.search = newEdit("");
  // checked is engaged even when it holds an empty map, and that is what marks the list as
  // multiple choice for submit, rowClick and drawing.
  list.checked = ticks ? std::move(*ticks) : std::map<std::int64_t, bool>{};
  list.max = max;
  list.choose = std::move(choose);
  p->mode = std::move(list);
  prompt = std::move(p);
}

void UI::confirm(std::string title, std::string detail, std::string action, std::function<Status()> run) {
  auto p = std::make_shared<ui::prompt>();
  p->title = std::move(title);
  p->detail = std::move(detail);
  p->action = std::move(action);
  // An empty message makes drawPrompt use the normal panel with the action button, not the wrapped
  // details layout.
  p->mode = detailsMode{{}, std::move(run)};
  prompt = std::move(p);
}

// The prompt is cleared before the action runs, so the action can open a prompt of its own;
// afterwards prompt shows whether it did.
void UI::applyPrompt(const std::shared_ptr<ui::prompt>& p, const std::function<Status()>& action) {
  prompt = nullptr;
  Status outcome = action ? action() : Status{};
  // On failure the same prompt returns with the message and keeps its typed values; any prompt the
  // action opened is dropped.
  if (!outcome) {
    p->err = outcome.error().message();
    prompt = p;
    return;
  }
  // Without returnToParent, a successful action leaves whatever it opened showing, or nothing.
  if (!p->returnToParent) return;
  // If nothing is open, go back to the parent. If the action opened a prompt that has no parent,
  // that prompt inherits this one's parent and returns there after its own success, so a chain of
  // prompts unwinds to the same place.
  if (!prompt) {
    prompt = p->parent;
  } else if (prompt != p->parent && !prompt->parent) {
    prompt->parent = p->parent;
    prompt->returnToParent = true;
  }
}

void UI::submit() {
  // This copy keeps the prompt alive while applyPrompt resets UI::prompt.
  const std::shared_ptr<ui::prompt> p = prompt;
  if (!p) return;
  // The mode is checked in a fixed order. Enter does nothing on a single-choice pick list (checked
  // unset) or on a details prompt without confirm.
  if (const std::shared_ptr<curveEditor> e = p->curve()) {
    applyPrompt(p, [e] { return e->commit ? e->commit(e->values) : Status{}; });
  } else if (p->form()) {
    applyPrompt(p, [p] { return p->form()->spec->apply ? p->form()->spec->apply(p->form()->inputs) : Status{}; });
  } else if (const pickMode* list = p->pick(); list && list->checked) {
    // Only true entries count, so items that were ticked and then unticked are left out.
    std::vector<std::int64_t> chosen;
    for (const auto& [item, on] : *list->checked) {
      if (on) chosen.push_back(item);
    }
    std::sort(chosen.begin(), chosen.end());
    applyPrompt(p, [p, chosen] {
      const pickMode* l = p->pick();
      return l && l->choose ? l->choose(chosen) : Status{};
    });
  } else if (const detailsMode* d = p->details(); d && d->confirm) {
    applyPrompt(p, d->confirm);
  }
}

// A click in a single-choice list applies at once. In a multiple-choice list it toggles the tick
// but refuses a new tick once max is reached: with max 3 and three ticked, a fourth click only
// sets the error, while unticking is always allowed.
void UI::rowClick(const std::shared_ptr<ui::prompt>& p, std::int64_t item) {
  pickMode* list = p->pick();
  if (!list || !list->checked) {
    applyPrompt(p, [p, item] {
      const pickMode* l = p->pick();
      return l && l->choose ? l->choose({item}) : Status{};
    });
    return;
  }
  auto& ticks = *list->checked;
  const auto it = ticks.find(item);
  const bool on = it != ticks.end() && it->second;
  if (!on && list->max > 0 && selectedCount(ticks) >= list->max) {
    p->err = fillFormat(tr("Select up to %d items."), {std::to_string(list->max)});
    return;
  }
  ticks[item] = !on;
  p->err.clear();
}

// Opens a pick list over the form, titled with the field's label. Choosing row n stores n as text
// in the field's box and reopens the form, which is how choice fields come to hold an index.
void UI::chooseFormValue(const std::shared_ptr<ui::prompt>& form, std::int64_t field, std::vector<option> choices) {
  const std::string title = form->form() && form->form()->spec->field ? form->form()->spec->field(field).first : std::string();
  const auto detail = form->form()->choiceDetails.find(field);
  const auto count = static_cast<std::int64_t>(choices.size());
  pick(title, detail == form->form()->choiceDetails.end() ? std::string() : detail->second, std::move(choices),
       [this, form, field](std::int64_t chosen) {
         // A fresh box replaces the old one instead of editing it.
         form->form()->inputs[field] = newEdit(std::to_string(chosen));
         form->err.clear();
         prompt = form;
         return Status{};
       });
  // pick has just installed the list as prompt; linking its parent sends Escape and Cancel back to
  // the form.
  const std::shared_ptr<ui::prompt> list = prompt;
  list->parent = form;
  // Marks the current choice when the field holds a valid index. A value of 9 gives currentItem 10
  // and a scroll of 9; values below 8 leave the scroll at 0.
  if (auto current = parseInt<std::int64_t>(form->input(field)->value()); current && *current >= 0 && *current < count) {
    list->pick()->currentItem = *current + 1;
    if (*current >= 8) list->scroll = *current;
  }
  // The field's picker hook runs last, so it can adjust the list after these defaults are set.
  if (auto picker = form->form()->choicePicker.find(field); picker != form->form()->choicePicker.end() && picker->second) {
    picker->second(list);
  }
}

// Escape returns to the parent before anything else. The browser and the curve editor take all
// input for themselves. For other prompts, the search box, form fields, Tab focus, the wheel and
// Enter are handled in that order.
void UI::updatePrompt() {
  using engine::Key;
  const std::shared_ptr<ui::prompt> p = prompt;
  if (!p) return;
  const engine::Input& in = input();
  if (in.keyPressed(Key::Escape)) {
    prompt = p->parent;
    return;
  }
  if (p->browser()) {
    updateBrowser(p);
    return;
  }
  if (p->curve()) {
    updateCurveEditor(*this, p);
    return;
  }
  if (const pickMode* list = p->pick(); list && list->search) {
    const std::u32string before = list->search->text;
    updateEdit(*list->search);
    // A changed search starts again at the first row, because the filtered list has changed.
    if (list->search->text != before) p->scroll = 0;
  }
  if (p->form()) {
    const std::int64_t f = p->form()->focus;
    // Choice fields take no typing. Ctrl+C copies the stored index text, and Space opens the
    // choice list; the method then returns because prompt is now that list.
    if (auto choice = p->form()->choices.find(f); choice != p->form()->choices.end() && !choice->second.empty()) {
      if (in.control() && in.keyPressed(Key::C)) {
        if (Status copied = writeClipboardText(p->input(f)->value()); !copied) err(copied.error());
      }
      if (in.keyPressed(Key::Space)) {
        chooseFormValue(p, f, choice->second);
        return;
      }
    } else if (!p->form()->readOnly.contains(f)) {
      updateEdit(*p->input(f));
    }
    const std::int64_t count = p->form()->spec->count;
    if (in.keyPressed(Key::Tab) && count > 0) {
      // Focus wraps around: with count 5, Shift+Tab from field 0 goes to (0-1+5)%5 = 4.
      p->form()->focus = in.shift() ? (f - 1 + count) % count : (f + 1) % count;
      // In paired forms two fields share a row, so field 5 is on row 2.
      const std::int64_t row = p->form()->pairHeaders ? p->form()->focus / 2 : p->form()->focus;
      // Scrolls just enough to bring the focused row into view, using visible from the last
      // drawing.
      if (row < p->scroll) {
        p->scroll = row;
      } else if (row >= p->scroll + p->visible) {
        p->scroll = row - p->visible + 1;
      }
    }
  }
  if (const double wheel = in.wheel().y; wheel != 0) {
    // Three rows per wheel unit, truncated toward zero: a wheel of 0.5 moves 1 row and 0.2 moves
    // none. Only the lower bound is clamped here; drawPrompt clamps the upper one.
    p->scroll = std::max<std::int64_t>(0, p->scroll - static_cast<std::int64_t>(std::trunc(3 * wheel)));
  }
  if (in.keyPressed(Key::Enter) || in.keyPressed(Key::KeypadEnter)) submit();
}

}  // namespace kelmor::ui
