// Translation of interface texts, the help-text record of the parameter
// help and the few product texts the interface prepares once at start.
//
// Every text the interface draws is an English literal; it is looked up by
// that literal only when drawn. Formats are keys too ("Gear %d → %d (RPM)")
// and are translated before their values are filled in, so a translation
// keeps the placeholders of its key in the same order.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelmor::ui {

// One row of the German and Japanese table.
struct GermanJapanese {
  std::string_view de;  // German text
  std::string_view ja;  // Japanese text
};

// The languages the interface is drawn in. The workspace keeps the code
// ("ui_language") as it was written; it is read into this where a choice
// depends on it, and an unknown or empty code reads as English.
enum class uiLanguage { english, russian, german, japanese };

uiLanguage uiLanguageOf(std::string_view code);  // "ru", "de", "ja" exactly; anything else English
std::string_view uiLanguageCode(uiLanguage l);   // "en", "ru", "de" or "ja"

// The text in the interface language: the German or Japanese entry first,
// else a non-empty Russian entry for Russian, else the text as it is.
std::string tr(uiLanguage language, std::string_view text);

// Fills a translated format: each printf verb ("%d", "%s", "%.2f"), in
// order, by the next of the finished texts; "%%" gives "%". Verbs beyond
// the values are dropped. A format from the tables can never misread its
// arguments this way, whatever a translation holds.
std::string fillFormat(std::string_view format, std::initializer_list<std::string_view> values);

// One line of a table file: the English key and its texts in file order.
struct localeRow {
  std::string key;                 // the English literal
  std::vector<std::string> texts;  // one per language of the file
  int line = 0;                    // 1-based, for messages
};

// A table file read: the rows it holds and what is wrong with the rest.
struct localeTable {
  std::vector<localeRow> rows;         // good rows, in file order
  std::vector<std::string> problems;  // "line 7: ..." for each line left out
};

// Reads a table file: UTF-8, one row a line, the English key and `texts`
// translations separated by tabs; "\t", "\n" and "\\" stand for a tab, a
// line break and a backslash; blank lines and lines starting with "##" are
// skipped. A row with another number of fields, an empty field, a key seen
// before or a bad escape is left out and reported.
localeTable parseTable(std::string_view data, std::size_t texts);

// The table files built into the program, as they were in the source
// folder; empty for an unknown name. "de_ja.tsv" (English, German,
// Japanese) and "ru.tsv" (English, Russian) hold the texts the code draws;
// "pending_de_ja.tsv" and "pending_ru.tsv" the same for screens still being
// built, so that their texts are translated the day they arrive.
std::string_view localeFile(std::string_view name);

// Both tables, built once on first use (safe from any thread).
const std::unordered_map<std::string_view, GermanJapanese>& germanJapaneseTable();
const std::unordered_map<std::string_view, std::string_view>& russianTable();

// A help text that only English and Russian readers get in their language.
struct helpText {
  std::string en;  // English text
  std::string ru;  // Russian text; may be empty
  // The Russian text for Russian when there is one, otherwise the English.
  const std::string& text(uiLanguage language) const;
};

// Product texts fixed when the program is built.
std::string windowTitle();         // "kelmor", the version, " — " and the subtitle
std::string headerSubtitle();      // "QRX5 " and the subtitle in capitals
std::string_view donationLabel();  // the donation button's label (a key of the tables)
std::string_view donationHint();   // its hover hint (a key of the tables)
std::string_view donationAddress();  // the page the donation button opens (https)

// Window class the detached chart windows register under.
inline constexpr std::string_view kDetachedWindowClass = "kelmor.detached.plot";

}  // namespace kelmor::ui
