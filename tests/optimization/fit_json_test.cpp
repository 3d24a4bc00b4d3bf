/*
 * Tests JSON encoding and strict decoding of the fit `Options` and `Result`. The encoded options
 * are checked by prefix and substring for key names, order and omitted zero weights.
 * `decodeJsonStrict` must then restore every field except the evaluation callback, and it must
 * fail on unknown keys at any depth and on mistyped values. `Result` is written under capitalised
 * field names, with null for an absent After and for an empty sensitivity list.
 */
#include "optimization/fit.h"

#include "base/json_reader.h"
#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmor::optimization {
namespace {

simulation::Scenario zeroToHundred() {
  simulation::Scenario s;
  s.ID = "0-100";
  s.ToKMH = 100;
  return s;
}

TEST(FitJson, OptionsFileRoundTripsAndIsReadStrictly) {
  Options o;
  // The first goal has weight 0 and the second target 0: the expected text drops that weight but
  // still writes the zero target.
  o.Goals = {{zeroToHundred(), 7.5, 0}, {zeroToHundred(), 0, 2}};
  o.Variables = {{"2", 0, 1000, 2000}, {"shift_fraction", 0, 0.8, 1}};
  o.Conditions.Seconds = 30;
  o.Conditions.GradePercent = 2.5;
  o.Strategy.Mode = "redline";
  o.Strategy.ShiftFraction = 0.95;
  o.Iterations = 12;
  // A non-empty callback, which must leave no trace in the text and come back empty after
  // decoding.
  o.OnEvaluation = [](int) {};

  // rfind starting at position 0 can only match at the start, so the check below is a prefix test
  // and "goals" must be the first key.
  auto text = encodeJson(o);
  ASSERT_TRUE(text) << text.error().message();
  // A weight of 0 is left out.
  EXPECT_EQ(text->rfind(R"({"goals":[{"test":{"id":"0-100","to_kmh":100},"target":7.5},)"
                        R"({"test":{"id":"0-100","to_kmh":100},"target":0,"weight":2}],"variables":)",
                        0),
            0u)
      << *text;
  EXPECT_NE(text->find(R"("variables":[{"key":"2","index":0,"min":1000,"max":2000},)"
                       R"({"key":"shift_fraction","index":0,"min":0.8,"max":1}])"),
            std::string::npos)
      << *text;
  // The "iterations" key must close the object directly after the strategy.
  EXPECT_NE(text->find(R"("strategy":{"mode":"redline","shift_fraction":0.95},"iterations":12})"), std::string::npos)
      << *text;

  Options back;
  ASSERT_TRUE(decodeJsonStrict(*text, back));
  EXPECT_EQ(back.Goals, o.Goals);
  EXPECT_EQ(back.Variables, o.Variables);
  EXPECT_EQ(back.Conditions, o.Conditions);
  EXPECT_EQ(back.Strategy, o.Strategy);
  EXPECT_EQ(back.Iterations, 12);
  EXPECT_FALSE(back.OnEvaluation);

  // A settings file: unknown keys fail at every level, and so do wrong types.
  for (const auto& [input, error] : std::vector<std::pair<std::string, std::string>>{
           {R"({"goals":[],"iteration":3})", R"(json: unknown field "iteration")"},
           {R"({"goals":[{"test":{"id":"x"},"target":1,"wieght":2}]})", R"(json: unknown field "wieght")"},
           {R"({"variables":[{"key":"2","index":0.5}]})", ""},
           {R"({"iterations":"3"})", ""},
       }) {
    // Each input gets a fresh Options, so nothing from an earlier partial decode carries over.
    Options bad;
    Status s = decodeJsonStrict(input, bad);
    ASSERT_FALSE(s) << input;
    // An empty expected message checks only the failure, leaving open the wording for a fractional
    // index or a quoted count.
    if (!error.empty()) {
      EXPECT_EQ(s.error().message(), error);
    }
  }
}

TEST(FitJson, ResultUnderItsFieldNames) {
  Result r;
  r.Before = 2.5;
  r.After = 1.25;
  r.Iterations = 3;
  r.Evaluations = 17;
  r.Strategy.Mode = "redline";
  r.Strategy.ShiftFraction = 0.9;
  // A goal result holds the goal, its unit, and Before and After values; std::nullopt for After
  // must encode as null.
  r.Goals = {{{zeroToHundred(), 7.5, 0}, "s", 8.25, std::nullopt}};
  auto text = encodeJson(r);
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(*text,
            R"({"Before":2.5,"After":1.25,"Iterations":3,"Evaluations":17,)"
            R"("Strategy":{"mode":"redline","shift_fraction":0.9},"Sensitivity":null,)"
            R"("Goals":[{"Goal":{"test":{"id":"0-100","to_kmh":100},"target":7.5},"Unit":"s","Before":8.25,"After":null}]})");

  // Once the list is non-empty it is written as an array of objects with these seven fields, in
  // this order.
  r.Sensitivity = {{"2", 0, 1450, 1000, 2000, 0.5, 3}};
  text = encodeJson(r);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(R"("Sensitivity":[{"Key":"2","Index":0,"Initial":1450,"Low":1000,"High":2000,)"
                       R"("LowScore":0.5,"HighScore":3}])"),
            std::string::npos)
      << *text;
}

}  // namespace
}  // namespace kelmor::optimization
