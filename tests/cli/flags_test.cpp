/*
 * Tests a command-line flag parser and the comma-list splitter. Each case builds a fresh FlagSet
 * that writes its diagnostics to a string stream, registers the same six flags into a Values
 * struct, parses, then compares the positional arguments, the stored values and any error. On
 * failure the stream must hold the error line followed by the full usage text; help requests print
 * the usage alone and return ErrHelp. Registering a flag stores its default in the bound variable,
 * and Given reports only flags seen before parsing stopped.
 */
#include "cli/flags.h"

#include "cli/run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kelmor::cli {
namespace {

// One field per flag kind; the zero initializers are overwritten when registerAll stores each
// flag's default.
struct Values {
  std::string folder;
  int workers = 0;
  bool replace = false;
  double grade = 0;
  std::uint64_t seed = 0;
  // Collects every -set occurrence in order; String joins them with commas.
  many set;
};

// Registered out of alphabetical order; the usage still lists flags sorted by name.
void registerAll(FlagSet& f, Values& v) {
  f.String("folder", &v.folder, "", "root directory");
  f.Int("workers", &v.workers, 2, "parallel workers");
  f.Bool("replace", &v.replace, false, "replace checked original document");
  f.Float("grade", &v.grade, 1.5, "road grade");
  f.Uint("seed", &v.seed, 0, "seed");
  f.Many("set", &v.set, "KEY=CSV values; may be repeated");
}

// A "(default …)" note appears only for workers (2) and grade (1.5); the empty string, false and 0
// defaults print none.
const std::string kUsage =
    "Usage of test:\n"
    "  -folder string\n    \troot directory\n"
    "  -grade float\n    \troad grade (default 1.5)\n"
    "  -replace\n    \treplace checked original document\n"
    "  -seed uint\n    \tseed\n"
    "  -set value\n    \tKEY=CSV values; may be repeated\n"
    "  -workers int\n    \tparallel workers (default 2)\n";

// Parsing stops at the first non-flag, at a lone "-", or after "--", which is dropped. Bool flags
// take a value only through "=". Integers must be plain decimal with an optional sign, and floats
// must be finite and in range.
TEST(FlagSet, Rules) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: parses
    std::vector<std::string> positional;
    // check is null where the case only tests positional arguments or errors.
    void (*check)(const Values&);
  } cases[] = {
      {{"-folder", "x"}, "", {}, [](const Values& v) { EXPECT_EQ(v.folder, "x"); }},
      {{"--folder=x", "a", "-workers", "3"}, "", {"a", "-workers", "3"},
       [](const Values& v) {
         EXPECT_EQ(v.folder, "x");
         EXPECT_EQ(v.workers, 2);  // parsing stopped at "a"
       }},
      {{"-folder", "-x"}, "", {}, [](const Values& v) { EXPECT_EQ(v.folder, "-x"); }},
      {{"-folder=a=b"}, "", {}, [](const Values& v) { EXPECT_EQ(v.folder, "a=b"); }},
      {{"-folder="}, "", {}, [](const Values& v) { EXPECT_EQ(v.folder, ""); }},
      {{"-replace"}, "", {}, [](const Values& v) { EXPECT_TRUE(v.replace); }},
      {{"-replace", "-replace=false"}, "", {}, [](const Values& v) { EXPECT_FALSE(v.replace); }},
      {{"--replace=F"}, "", {}, [](const Values& v) { EXPECT_FALSE(v.replace); }},
      {{"-replace", "false"}, "", {"false"}, [](const Values& v) { EXPECT_TRUE(v.replace); }},
      {{"-", "-folder", "x"}, "", {"-", "-folder", "x"}, [](const Values& v) { EXPECT_EQ(v.folder, ""); }},
      {{""}, "", {""}, nullptr},
      {{"--", "-x"}, "", {"-x"}, nullptr},
      {{"-workers=+5", "-grade", "-2.5e1", "-seed", "7"}, "", {},
       [](const Values& v) {
         EXPECT_EQ(v.workers, 5);
         EXPECT_EQ(v.grade, -25);
         EXPECT_EQ(v.seed, 7u);
       }},
      {{"-set", "a=1", "--set=b=2", "-set", ""}, "", {},
       [](const Values& v) {
         EXPECT_EQ(v.set.values, (std::vector<std::string>{"a=1", "b=2", ""}));
         EXPECT_EQ(v.set.String(), "a=1,b=2,");
       }},
      {{"-=x"}, "bad flag syntax: -=x", {}, nullptr},
      {{"---x"}, "bad flag syntax: ---x", {}, nullptr},
      {{"--=x"}, "bad flag syntax: --=x", {}, nullptr},
      {{"-x"}, "flag provided but not defined: -x", {}, nullptr},
      {{"--nope=1"}, "flag provided but not defined: -nope", {}, nullptr},
      {{"-folder"}, "flag needs an argument: -folder", {}, nullptr},
      {{"-workers", "1", "--workers"}, "flag needs an argument: -workers", {}, nullptr},
      {{"-workers=abc"}, "invalid value \"abc\" for flag -workers: parse error", {}, nullptr},
      {{"-workers", "0x10"}, "invalid value \"0x10\" for flag -workers: parse error", {}, nullptr},
      {{"-workers", "1.0"}, "invalid value \"1.0\" for flag -workers: parse error", {}, nullptr},
      {{"-workers=99999999999"}, "invalid value \"99999999999\" for flag -workers: value out of range", {}, nullptr},
      {{"-seed=-1"}, "invalid value \"-1\" for flag -seed: parse error", {}, nullptr},
      {{"-grade=nan"}, "invalid value \"nan\" for flag -grade: parse error", {}, nullptr},
      {{"-grade=Inf"}, "invalid value \"Inf\" for flag -grade: parse error", {}, nullptr},
      {{"-grade=1e400"}, "invalid value \"1e400\" for flag -grade: value out of range", {}, nullptr},
      {{"-replace=maybe"}, "invalid boolean value \"maybe\" for -replace: parse error", {}, nullptr},
  };
  // A new FlagSet, Values and error stream for each case, so no case inherits state from another.
  for (const Case& c : cases) {
    std::string label;
    // Brackets make empty arguments visible in failure labels, for example "[]" for {""}.
    for (const auto& a : c.args) label += "[" + a + "]";
    std::ostringstream err;
    FlagSet f("test", err);
    Values v;
    registerAll(f, v);
    Status s = f.Parse(c.args);
    // A successful parse must write nothing to the error stream.
    if (c.error.empty()) {
      ASSERT_TRUE(s) << label << ": " << s.error().message();
      EXPECT_EQ(f.Args(), c.positional) << label;
      EXPECT_EQ(err.str(), "") << label;
      if (c.check) c.check(v);
    } else {
      ASSERT_FALSE(s) << label;
      EXPECT_EQ(s.error().message(), c.error) << label;
      // A failed parse writes its error line and then the complete usage.
      EXPECT_EQ(err.str(), c.error + "\n" + kUsage) << label;
    }
  }
}

// Every spelling of help stops parsing before "-nope", so the undefined flag after it raises no
// error of its own; the usage is printed with no error line.
TEST(FlagSet, HelpPrintsTheUsageAndIsNoFailureOfItsOwn) {
  for (const char* help : {"-h", "-help", "--help", "--h"}) {
    std::ostringstream err;
    FlagSet f("test", err);
    Values v;
    registerAll(f, v);
    // "-folder x" comes before the help flag and is parsed normally.
    Status s = f.Parse({"-folder", "x", help, "-nope"});
    ASSERT_FALSE(s) << help;
    EXPECT_TRUE(s.error().is(ErrHelp())) << help;
    EXPECT_EQ(err.str(), kUsage) << help;
  }
}

// Given records that a flag appeared, even with a value equal to its default, and ignores flags
// after the first positional argument.
TEST(FlagSet, RecordsWhichFlagsWereGiven) {
  std::ostringstream err;
  FlagSet f("test", err);
  Values v;
  registerAll(f, v);
  ASSERT_TRUE(f.Parse({"-workers=2", "--replace=false", "pos", "-folder", "x"}));
  EXPECT_TRUE(f.Given("workers"));    // given with its default value
  EXPECT_TRUE(f.Given("replace"));
  EXPECT_FALSE(f.Given("folder"));    // after the first positional argument
  EXPECT_FALSE(f.Given("grade"));
}

// The String default is shown quoted, with inner quotes escaped; a Bool default of true is shown
// too.
TEST(FlagSet, DefaultsOfEveryKindInTheUsage) {
  std::ostringstream err;
  FlagSet f("x", err);
  std::string s;
  bool b = false;
  f.String("name", &s, "a \"b\"", "a name");
  f.Bool("on", &b, true, "switch");
  EXPECT_EQ(s, "a \"b\"");
  EXPECT_TRUE(b);
  f.PrintUsage();
  // Two flags registered out of order still print sorted by name.
  EXPECT_EQ(err.str(), "Usage of x:\n  -name string\n    \ta name (default \"a \\\"b\\\"\")\n  -on\n    \tswitch (default true)\n");
}

// Splits on commas, trims surrounding whitespace and drops empty pieces, but keeps duplicates.
TEST(List, SplitsTrimsAndDropsEmptyPieces) {
  EXPECT_EQ(list(""), std::vector<std::string>{});
  EXPECT_EQ(list(" , ,"), std::vector<std::string>{});
  // Trimming removes the non-breaking space U+00A0 and the tab as well as plain spaces.
  EXPECT_EQ(list("json, csv ,,\u00a0pdf\t"), (std::vector<std::string>{"json", "csv", "pdf"}));
  EXPECT_EQ(list("0-100,0-100"), (std::vector<std::string>{"0-100", "0-100"}));
}

}  // namespace
}  // namespace kelmor::cli
