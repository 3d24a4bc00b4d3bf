// The parameter help of the editor, as data: one English text and its
// Russian translation per topic, in the table file help.tsv beside the
// translation tables. German and Japanese readers get the English text.
#include "ui/editor/parameter_help.h"

#include <algorithm>
#include <cctype>

namespace kelmor::ui {

namespace {

// A topic of digits only is a CARP record by its number.
bool isRecord(std::string_view topic) {
  return !topic.empty() && topic.size() <= 4 &&
         std::all_of(topic.begin(), topic.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

const std::vector<localeRow>& helpRows() {
  static const auto* rows = new std::vector<localeRow>(parseTable(localeFile("help.tsv"), 2).rows);
  return *rows;
}

}  // namespace

const std::map<std::string_view, helpText>& fixedHelpTexts() {
  static const auto* table = [] {
    auto* t = new std::map<std::string_view, helpText>();
    for (const localeRow& row : helpRows())
      if (!isRecord(row.key)) t->emplace(row.key, helpText{row.texts[0], row.texts[1]});
    return t;
  }();
  return *table;
}

const std::map<int, helpText>& recordHelpTable() {
  static const auto* table = [] {
    auto* t = new std::map<int, helpText>();
    for (const localeRow& row : helpRows())
      if (isRecord(row.key)) t->emplace(std::stoi(row.key), helpText{row.texts[0], row.texts[1]});
    return t;
  }();
  return *table;
}

}  // namespace kelmor::ui
