/*
 * Translates interface texts and fills their formats. The built-in table files are parsed once
 * into rows kept for the whole run, and two lookup maps hold string_views into those rows. The
 * German/Japanese map and the Russian map are each built on first use. tr looks the English
 * literal up in the map for the language, and fillFormat then puts finished value texts in place
 * of the printf verbs of the translated format. The rest turns language codes to and from the enum
 * and builds the product texts from build-time constants.
 */
#include "ui/locales.h"

#include "appinfo/appinfo.h"

#include "product_settings.inc"

#include <algorithm>
#include <deque>
#include <iterator>
#include <mutex>


namespace kelmor::ui {

namespace {

// Undoes the escapes of a field; false on an unknown one.
bool unescape(std::string_view field, std::string& out) {
  // Clears out first, so a field that fails leaves only a partial result behind.
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    // A backslash as the last character has nothing to escape and counts as unknown.
    if (++i == field.size()) return false;
    switch (field[i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

// The rows of a built-in file, kept for the life of the program: the tables
// hold views into them. A file the tests found sound never reports a
// problem here; were one to slip through, its row alone stays English.
const std::vector<localeRow>& builtInRows(std::string_view name, std::size_t texts) {
  // The mutex serialises the two table builders; the deque moves no vector already in it, and it
  // is never freed, so the map keys and values viewing its strings stay valid until exit.
  static std::mutex mu;
  static auto* kept = new std::deque<std::vector<localeRow>>();  // references stay valid as it grows
  std::lock_guard lock(mu);
  // The problems of a built-in file are dropped, so only its bad rows are lost.
  return kept->emplace_back(parseTable(localeFile(name), texts).rows);
}

}  // namespace

localeTable parseTable(std::string_view data, std::size_t texts) {
  localeTable out;
  std::unordered_map<std::string, int> seen;
  int number = 0;
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    // A last line without a newline is still read; npos makes the next loop see empty data.
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    ++number;
    // Accepts files saved with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.starts_with("##")) continue;

    std::vector<std::string> fields;
    bool bad = false;
    // Each tab starts another field, so a trailing tab yields an empty field and the row is
    // rejected.
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find('\t', from);
      std::string field;
      // Splitting carries on after a bad escape so that only one problem is reported per line.
      bad = !unescape(line.substr(from, tab == std::string_view::npos ? tab : tab - from), field) || bad;
      fields.push_back(std::move(field));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    const std::string where = "line " + std::to_string(number) + ": ";
    if (bad) {
      out.problems.push_back(where + "unknown escape");
    } else if (fields.size() != texts + 1) {
      out.problems.push_back(where + std::to_string(fields.size()) + " fields, want " + std::to_string(texts + 1));
    } else if (std::any_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); })) {
      out.problems.push_back(where + "empty field");
    } else if (auto [it, added] = seen.emplace(fields[0], number); !added) {
      out.problems.push_back(where + "\"" + fields[0] + "\" repeats line " + std::to_string(it->second));
    } else {
      localeRow row{std::move(fields[0]), {}, number};
      row.texts.assign(std::make_move_iterator(fields.begin() + 1), std::make_move_iterator(fields.end()));
      out.rows.push_back(std::move(row));
    }
  }
  return out;
}

const std::unordered_map<std::string_view, GermanJapanese>& germanJapaneseTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, GermanJapanese>();
    for (const char* file : {"de_ja.tsv", "pending_de_ja.tsv"})
      for (const localeRow& row : builtInRows(file, 2)) (*t)[row.key] = GermanJapanese{row.texts[0], row.texts[1]};
    return t;
  }();
  return *table;
}

const std::unordered_map<std::string_view, std::string_view>& russianTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, std::string_view>();
    for (const char* file : {"ru.tsv", "pending_ru.tsv"})
      for (const localeRow& row : builtInRows(file, 1)) (*t)[row.key] = row.texts[0];
    return t;
  }();
  return *table;
}

uiLanguage uiLanguageOf(std::string_view code) {
  if (code == "ru") return uiLanguage::russian;
  if (code == "de") return uiLanguage::german;
  if (code == "ja") return uiLanguage::japanese;
  return uiLanguage::english;
}

std::string_view uiLanguageCode(uiLanguage l) {
  switch (l) {
    case uiLanguage::russian: return "ru";
    case uiLanguage::german: return "de";
    case uiLanguage::japanese: return "ja";
    case uiLanguage::english: break;
  }
  return "en";
}

std::string tr(uiLanguage l, std::string_view text) {
  if (l == uiLanguage::german || l == uiLanguage::japanese) {
    const auto& table = germanJapaneseTable();
    if (auto it = table.find(text); it != table.end()) {
      // Entries need no empty check here, because parseTable rejects rows with an empty field.
      return std::string(l == uiLanguage::german ? it->second.de : it->second.ja);
    }
  } else if (l == uiLanguage::russian) {
    const auto& table = russianTable();
    if (auto it = table.find(text); it != table.end() && !it->second.empty()) return std::string(it->second);
  }
  return std::string(text);
}

std::string fillFormat(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' as the last character is copied as it is.
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < format.size() && std::string_view("-+ #0123456789.").find(format[j]) != std::string_view::npos) ++j;
    if (next != values.end()) out += *next++;
    // The loop's increment then steps past the verb letter; if the format ended before a letter, i
    // reaches the end and the loop stops.
    i = j;  // the verb letter itself
  }
  return out;
}

const std::string& helpText::text(uiLanguage language) const {
  return language == uiLanguage::russian && !ru.empty() ? ru : en;
}

std::string windowTitle() { return std::string("kelmor ") + appinfo::Version + " — " + KELMOR_SUBTITLE; }

std::string headerSubtitle() {
  std::string out = "QRX5 ";
  // Only ASCII letters are raised, and other bytes, such as UTF-8 sequences, pass unchanged.
  for (char c : std::string_view(KELMOR_SUBTITLE)) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

std::string_view donationLabel() { return KELMOR_DONATION_LABEL; }
std::string_view donationHint() { return KELMOR_DONATION_HINT; }
std::string_view donationAddress() { return KELMOR_DONATION_URL; }

}  // namespace kelmor::ui
