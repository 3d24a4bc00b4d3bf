/*
 * Tests the translation layer without drawing anything: parsing and writing language codes,
 * looking texts up per language with English as the fallback, filling printf-style formats from
 * strings, and the built-in tables. Table checks walk every row to require non-empty translations
 * with the same format verbs as their keys, fixed German wording, Russian coverage of the German
 * and Japanese keys, and files that match the source folder and parse cleanly. Further tests pass
 * chart, report and condition texts through tr to see that they change in each language.
 */
#include "reports/report.h"
#include "simulation/scenario.h"
#include "ui/conditions/labels.h"
#include "ui/speed.h"
#include "ui/conditions/summary.h"
#include "ui/editor/parameter_help.h"
#include "replay/lap_run.h"
#include "ui/locales.h"
#include "support/read_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace kelmor::ui {
namespace {

TEST(Translate, LanguageCodes) {
  struct row {
    std::string_view code;
    uiLanguage want;
    std::string_view written;  // what the language is stored as again
  };
  // Only the exact lowercase codes en, ru, de and ja are recognized; empty, unknown and uppercase
  // codes all give English, which is written back as en.
  for (const row& c : std::vector<row>{{"en", uiLanguage::english, "en"},
                                       {"ru", uiLanguage::russian, "ru"},
                                       {"de", uiLanguage::german, "de"},
                                       {"ja", uiLanguage::japanese, "ja"},
                                       {"", uiLanguage::english, "en"},
                                       {"fr", uiLanguage::english, "en"},
                                       {"DE", uiLanguage::english, "en"}}) {
    EXPECT_EQ(uiLanguageOf(c.code), c.want) << c.code;
    EXPECT_EQ(uiLanguageCode(uiLanguageOf(c.code)), c.written) << c.code;
  }
}

TEST(Translate, LookupOrder) {
  struct Case {
    uiLanguage language;
    std::string text, want;
  };
  const std::vector<Case> cases = {
      {uiLanguage::german, "Cancel", "Abbrechen"},
      {uiLanguage::japanese, "Cancel", "キャンセル"},
      {uiLanguage::russian, "Cancel", "Отмена"},
      {uiLanguageOf(""), "Cancel", "Cancel"},
      {uiLanguage::english, "Cancel", "Cancel"},
      {uiLanguageOf("fr"), "Cancel", "Cancel"},
      // German keeps "Value" and never falls through to Russian.
      {uiLanguage::german, "Value", "Value"},
      {uiLanguage::russian, "Value", "Value"},
      // Only Russian translates this one: German shows English.
      {uiLanguage::german, "Drag to set any scale from 0.50× to 4.00×.", "Drag to set any scale from 0.50× to 4.00×."},
      {uiLanguage::russian, "Drag to set any scale from 0.50× to 4.00×.", "Перетащите, чтобы задать масштаб от 0.50× до 4.00×."},
      // The second Russian step replaces the first.
      {uiLanguage::russian, "Conditions…", "Условия…"},
      {uiLanguage::russian, "a text put together at run time", "a text put together at run time"},
  };
  for (const auto& c : cases) EXPECT_EQ(tr(c.language, c.text), c.want) << uiLanguageCode(c.language) << " " << c.text;
}

TEST(Translate, FormatIsTranslatedBeforeItIsFilled) {
  // The table is keyed by the unfilled format, so tr runs before snprintf puts the numbers in.
  const std::string format = tr(uiLanguage::german, "Gear %d → %d (RPM)");
  EXPECT_EQ(format, "Gang %d → %d (U/min)");
  char out[64];
  std::snprintf(out, sizeof out, format.c_str(), 2, 3);
  EXPECT_STREQ(out, "Gang 2 → 3 (U/min)");
}

TEST(Translate, FillFormat) {
  // Each verb is replaced in turn by the next string and %% becomes a single percent sign; a verb
  // with no string left is left blank, as the third case shows.
  EXPECT_EQ(fillFormat(tr(uiLanguage::russian, "%d–%d of %d"), {"16", "25", "25"}), "16–25 из 25");
  EXPECT_EQ(fillFormat("%.2f× at 100%% %s", {"1.50", "x"}), "1.50× at 100% x");
  EXPECT_EQ(fillFormat("%d and %d", {"1"}), "1 and ");
}

// The printf verbs of a text in order ("%d", "%.2f", ...), "%%" left out.
std::vector<std::string> verbs(std::string_view text) {
  std::vector<std::string> out;
  // Scans one character at a time; i always ends on the last character consumed, so the loop's
  // increment moves past it.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t j = i + 1;
    // A doubled percent is a literal sign: both characters are skipped and nothing is recorded.
    if (j < text.size() && text[j] == '%') {
      i = j;
      continue;
    }
    // "100% of" and "(75–100%)" are prose: a verb has no space flag and
    // ends in a conversion letter.
    if (j < text.size() && text[j] == ' ') continue;
    while (j < text.size() && std::string_view("-+ #0123456789.*").find(text[j]) != std::string_view::npos) ++j;
    // A percent not closed by a conversion letter is prose and is dropped, and the scan resumes
    // just after it.
    if (j >= text.size() || std::string_view("diouxXeEfFgGsc").find(text[j]) == std::string_view::npos) continue;
    ++j;
    // The verb runs from the percent through its letter: for %.2f, i on the percent and j one past
    // the f give a length of 4.
    out.emplace_back(text.substr(i, j - i));
    i = j - 1;
  }
  return out;
}

TEST(Translate, EveryTranslationKeepsThePlaceholdersOfItsKey) {
  EXPECT_EQ(verbs("%d–%.2f of %s 100%%"), (std::vector<std::string>{"%d", "%.2f", "%s"}));
  // Here 55% is followed by a space and 100%) by a closing parenthesis, so only %02d counts.
  EXPECT_EQ(verbs("55% of redline (75–100%) · %02d"), (std::vector<std::string>{"%02d"}));
  // Same verbs in the same order means a translated format takes the same arguments as its English
  // key.
  for (const auto& [key, row] : germanJapaneseTable()) {
    EXPECT_FALSE(row.de.empty()) << key;
    EXPECT_FALSE(row.ja.empty()) << key;
    EXPECT_EQ(verbs(row.de), verbs(key)) << key;
    EXPECT_EQ(verbs(row.ja), verbs(key)) << key;
  }
  for (const auto& [key, ru] : russianTable()) {
    EXPECT_FALSE(ru.empty()) << key;
    EXPECT_EQ(verbs(ru), verbs(key)) << key;
  }
}

TEST(Translate, RussianCoversTheGermanJapaneseKeysButValue) {
  // Value is the one German and Japanese key the Russian table must lack, and both donation texts
  // must be keys of these tables.
  for (const auto& [key, row] : germanJapaneseTable()) {
    if (key == "Value") continue;
    EXPECT_TRUE(russianTable().contains(key)) << key;
  }
  EXPECT_FALSE(russianTable().contains("Value"));
  EXPECT_TRUE(germanJapaneseTable().contains(donationLabel()));
  EXPECT_TRUE(russianTable().contains(donationHint()));
}

// One German word for the redline wherever a text names it, and counts of
// points that do not read as a score ("Punktzahl", "点数").
TEST(Translate, GermanNamesTheRedlineOneWayAndCountsPointsAsPoints) {
  for (const auto& [key, row] : germanJapaneseTable()) {
    // A lowercase copy of the key lets the redline match ignore case; the cast keeps tolower's
    // argument in unsigned char range for non-ASCII bytes.
    std::string lower(key);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("redline") != std::string::npos || lower.starts_with("km/h @ limit")) {
      EXPECT_NE(row.de.find("Höchstdrehz"), std::string_view::npos) << key << ": " << row.de;
    }
    // None of the other German words for the limit, nor Punktzahl, may appear in any German text,
    // whatever its key.
    for (std::string_view other : {"Begrenzer", "Drehzahlgrenze", "Maximaldrehzahl", "rote Bereich", "Limit", "Punktzahl"})
      EXPECT_EQ(row.de.find(other), std::string_view::npos) << key << ": " << row.de;
    EXPECT_EQ(row.ja.find("点数"), std::string_view::npos) << key << ": " << row.ja;
  }
}

// What the Comparison and Reports tabs show of the shared chart and report
// code reads in every language: the charts' titles and time axis, the
// mile tests' names and the report's layout.
TEST(Translate, ComparisonChartsTestsAndReportLayoutsReadInEveryLanguage) {
  // ComparePlots must give exactly four plots for one run; each plot's title and X label, and each
  // of the five layout names, must differ from the English text in every language.
  const std::vector<charts::Plot> plots = reports::ComparePlots({testing::lapRun("Sample Hatch 90", 12.5)}, 8);
  ASSERT_EQ(plots.size(), 4u);
  const std::string_view layouts[] = {reports::LayoutTechnical, reports::LayoutCompact, reports::LayoutDetailed,
                                      reports::LayoutPrintable, reports::LayoutManufacturer};
  struct Case {
    uiLanguage language;
    std::string_view quarterMile;
  };
  for (const Case& c : {Case{uiLanguage::german, "1/4 Meile"}, Case{uiLanguage::japanese, "1/4 マイル"}, Case{uiLanguage::russian, "1/4 мили"}}) {
    for (const charts::Plot& p : plots) {
      EXPECT_NE(tr(c.language, p.Title), p.Title) << uiLanguageCode(c.language);
      EXPECT_NE(tr(c.language, p.X), p.X) << uiLanguageCode(c.language);
    }
    for (std::string_view layout : layouts) EXPECT_NE(tr(c.language, layout), layout) << uiLanguageCode(c.language);
    // The test label takes its language from the speed settings, which carry it beside the km/h
    // unit.
    const speedSettings speed{speedUnit::kilometresPerHour, c.language};
    EXPECT_EQ(testLabel(speed, simulation::Scenario{.ID = "1/4mile", .Meters = 402.336}), c.quarterMile);
  }
}

// Units beside a number, on a button or an axis, and the short labels
// around them, read in the language: Russian writes its own unit symbols,
// German its own word for RPM and AI.
TEST(Translate, UnitsAndShortLabelsReadInEveryLanguage) {
  using simulation::Scenario;
  const Scenario zeroTo100{.ID = "0-100", .ToKMH = 100}, metres400{.ID = "400m", .Meters = 400},
      mph{.ID = "0-60mph", .ToKMH = 96.56064}, hill{.ID = "hill-400m", .Meters = 400, .Hill = true};
  simulation::Conditions road;
  road.Seconds = 90;
  road.Material = 1;
  // Builds the same fourteen texts for one language; they are compared by position, so the case
  // number in a failure points into the matching want list.
  const auto cases = [&](uiLanguage l) {
    const speedSettings s{speedUnit::kilometresPerHour, l};
    return std::vector<std::string>{testLabel(s, zeroTo100),
                                    testLabel(s, metres400),
                                    testLabel(s, mph),
                                    testLabel(s, hill),
                                    resultText(s, "s", 3, 8.299),
                                    resultText(s, "km/h", 1, 180),
                                    displayAxis(s, "km/h").unit,
                                    conditionsSummary(l, road),
                                    tr(l, "RPM"),
                                    tr(l, "N"),
                                    tr(l, "m"),
                                    tr(l, "kW"),
                                    tr(l, "AI"),
                                    tr(l, "Ctrl+Z")};
  };
  const std::vector<std::pair<uiLanguage, std::vector<std::string>>> want = {
      {uiLanguage::russian,
       {"0–100 км/ч", "400 м", "0–60 миль/ч", "400 м в гору", "8.299 с", "180.0 км/ч", "км/ч",
        "Уклон 0% · Асфальт (1) · Сухо · 90 с", "об/мин", "Н", "м", "кВт", "ИИ", "Ctrl+Z"}},
      {uiLanguage::german,
       {"0–100 km/h", "400 m", "0–60 mph", "400 m bergauf", "8.299 s", "180.0 km/h", "km/h",
        "Steigung 0% · Asphalt (1) · Trocken · 90 s", "U/min", "N", "m", "kW", "KI", "Strg+Z"}},
      {uiLanguage::japanese,
       {"0–100 km/h", "400 m", "0–60 mph", "上り坂 400 m", "8.299 s", "180.0 km/h", "km/h",
        "勾配 0% · アスファルト (1) · ドライ · 90 s", "RPM", "N", "m", "kW", "AI", "Ctrl+Z"}},
  };
  for (const auto& [language, texts] : want) {
    const std::vector<std::string> got = cases(language);
    ASSERT_EQ(got.size(), texts.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], texts[i]) << uiLanguageCode(language) << " case " << i;
  }
}

TEST(Translate, HelpTextFallsBackToEnglish) {
  // One help text has Russian and one has an empty Russian field; German has no field, so it and
  // the empty Russian case both fall back to English.
  const helpText both{"Mass", "Масса"}, english{"Mass", ""};
  EXPECT_EQ(both.text(uiLanguage::russian), "Масса");
  EXPECT_EQ(both.text(uiLanguage::german), "Mass");
  EXPECT_EQ(english.text(uiLanguage::russian), "Mass");
  // Every record's help must at least have its English text, the fallback for every language.
  for (const auto& [record, help] : recordHelpTable()) EXPECT_FALSE(help.en.empty()) << record;
}

TEST(Translate, ReadsTableFiles) {
  struct Case {
    std::string data;
    std::vector<std::string> keys, problems;
  };
  const std::vector<Case> cases = {
      {"## comment\n\nCancel\tAbbrechen\tキャンセル\r\n", {"Cancel"}, {}},
      {"A\\tB\tA\\nB\tA\\\\B\n", {"A\tB"}, {}},
      {"Cancel\tAbbrechen\n", {}, {"line 1: 2 fields, want 3"}},
      {"Cancel\t\tキャンセル\n", {}, {"line 1: empty field"}},
      {"Cancel\tA\\qB\tC\n", {}, {"line 1: unknown escape"}},
      {"Cancel\tA\tB\nCancel\tC\tD\nOK\tOK\tOK", {"Cancel", "OK"}, {"line 2: \"Cancel\" repeats line 1"}},
  };
  for (const auto& c : cases) {
    // The 2 is the count of translated texts after the key, so each line needs three tab-separated
    // fields, as the first problem message says.
    const localeTable t = parseTable(c.data, 2);
    std::vector<std::string> keys;
    for (const auto& row : t.rows) keys.push_back(row.key);
    EXPECT_EQ(keys, c.keys) << c.data;
    EXPECT_EQ(t.problems, c.problems) << c.data;
  }
  const localeTable escaped = parseTable("A\\tB\tA\\nB\tA\\\\B\n", 2);
  ASSERT_EQ(escaped.rows.size(), 1u);
  EXPECT_EQ(escaped.rows[0].texts, (std::vector<std::string>{"A\nB", "A\\B"}));
  EXPECT_EQ(escaped.rows[0].line, 1);
}

// The program carries the table files as they are in the source folder, and
// every line of them is read.
TEST(Translate, BuiltInTablesAreTheSourceFiles) {
  // Each built-in file, with its count of texts per line, must match the source folder byte for
  // byte and parse without problems; an unknown name gives an empty text.
  for (const auto& [file, texts] : {std::pair{"de_ja.tsv", 2}, {"pending_de_ja.tsv", 2}, {"ru.tsv", 1}, {"pending_ru.tsv", 1}, {"help.tsv", 2}}) {
    const std::string source = testsupport::readFile(std::string(KELMOR_SOURCE_DIR) + "/src/ui/locales/" + file);
    EXPECT_EQ(localeFile(file), source) << file;
    EXPECT_EQ(parseTable(source, std::size_t(texts)).problems, std::vector<std::string>{}) << file;
  }
  EXPECT_EQ(localeFile("fr.tsv"), "");
}

TEST(Translate, ProductTexts) {
  const std::string title = windowTitle();
  // rfind from position 0 only tests for a prefix, returning 0 when the title begins with it.
  EXPECT_EQ(title.rfind("kelmor v", 0), 0u) << title;
  EXPECT_NE(title.find(" — "), std::string::npos) << title;
  EXPECT_EQ(headerSubtitle().rfind("QRX5 ", 0), 0u);
  for (char c : headerSubtitle()) EXPECT_FALSE(c >= 'a' && c <= 'z') << headerSubtitle();
  EXPECT_EQ(donationAddress().rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace kelmor::ui
