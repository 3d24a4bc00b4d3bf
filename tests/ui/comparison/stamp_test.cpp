/*
 * Checks editorStampCache::stamp, which turns an editorStampInput into a text key. An empty first
 * field gives an empty stamp, and when both flags are off the key is followed by the given base
 * text. Otherwise the key is followed by the hash of the draft's bytes, plus the paired document's
 * hash when one is given and can be serialised. The same cache is reused across calls, so the
 * tests also show that cached results follow the document's current bytes.
 */
#include "ui/comparison/stamp.h"

#include "support/carp_car.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

// Parses the test car as a TXT document, with field 2 set to `mass`; the default gives one
// document and "1500" gives a second with different bytes and hash.
vehicle::Document carp(const std::string& mass = "1200") {
  return *vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().set(2, mass).text());
}

TEST(EditorStamp, TheThreeForms) {
  editorStampCache cache;
  const vehicle::Document doc = carp(), paired = carp("1500");
  const std::string docHash = vehicle::Hash(*doc.Bytes()), pairedHash = vehicle::Hash(*paired.Bytes());
  struct Case {
    editorStampInput in;
    std::string want;
  } cases[] = {
      {{"", true, false, "h", &doc, nullptr}, ""},
      {{"x", false, false, "base", &doc, nullptr}, "x/base"},
      {{"x", true, false, "base", &doc, nullptr}, "x/" + docHash},
      {{"x", true, true, "base", &doc, &paired}, "x/" + docHash + "/" + pairedHash},
      {{"x", false, true, "base", &doc, &paired}, "x/" + docHash + "/" + pairedHash},
      {{"x", true, true, "base", &doc, nullptr}, "x/" + docHash},  // the paired draft could not be had
  };
  // One cache serves every case in turn, so a stamp cached for an earlier input must not come back
  // for a later one.
  for (const Case& c : cases) EXPECT_EQ(cache.stamp(c.in), c.want);
}

TEST(EditorStamp, UnserialisableDocuments) {
  editorStampCache cache;
  const vehicle::Document empty, doc = carp();
  // An empty Document has no bytes to hash, so the stamp falls back to "draft" after the key.
  EXPECT_EQ(cache.stamp({"x", true, false, "base", &empty, nullptr}), "x/draft");
  // A paired document that cannot be serialised is dropped, leaving only the draft's hash rather
  // than failing.
  EXPECT_EQ(cache.stamp({"x", true, true, "base", &doc, &empty}), "x/" + vehicle::Hash(*doc.Bytes()));
}

TEST(EditorStamp, FollowsEveryEditOfTheDraft) {
  editorStampCache cache;
  vehicle::Document doc = carp();
  const std::string first = cache.stamp({"x", true, false, "base", &doc, nullptr});
  EXPECT_EQ(cache.stamp({"x", true, false, "base", &doc, nullptr}), first);
  // Apply edits the same document object in place, so a stamp keyed on the object alone would go
  // stale here.
  ASSERT_TRUE(doc.Apply("2", {1300}));
  const std::string edited = cache.stamp({"x", true, false, "base", &doc, nullptr});
  EXPECT_NE(edited, first);
  EXPECT_EQ(edited, "x/" + vehicle::Hash(*doc.Bytes()));
  // Another document with the first bytes gives the first stamp again.
  const vehicle::Document back = carp();
  // A separate object with equal bytes reproduces the first stamp: the stamp depends on the bytes,
  // not on which object holds them.
  EXPECT_EQ(cache.stamp({"x", true, false, "base", &back, nullptr}), first);
  // "x" is one character, so swapping it for "y" leaves the rest of the stamp, the hash part,
  // unchanged.
  EXPECT_EQ(cache.stamp({"y", true, false, "base", &back, nullptr}), "y" + first.substr(1));
}

}  // namespace
}  // namespace kelmor::ui
