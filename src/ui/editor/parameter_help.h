// The help behind the "?" of every parameter row: which texts explain a
// field, picked by its key, and the message they make.
#pragma once

#include "ui/locales.h"
#include "vehicle/document.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The help texts of the fixed topics ("idle", "redline", "gear count",
// "RPM per speed" …), and of CARP records by number (parameter_help_texts.cpp).
const std::map<std::string_view, helpText>& fixedHelpTexts();
const std::map<int, helpText>& recordHelpTable();

// The texts that explain a field key (a leading "txt:" ignored), in order;
// none for a key without help.
std::vector<helpText> parameterHelp(std::string_view key);

// The help prompt's title and message for a field, in the interface
// language: the texts, each after its value's label for a gear slot or a
// four-value gear row, joined by empty lines; the fallback sentence when
// the key has none.
struct parameterHelpMessage {
  std::string title;
  std::string text;
};
parameterHelpMessage parameterHelpFor(const vehicle::Document& draft, const vehicle::Field& field,
                                      uiLanguage language);

}  // namespace kelmor::ui
