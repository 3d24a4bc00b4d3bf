/*
 * Checks extraTracks, which turns the text of a custom track list in INI form into trackSpec
 * records of id, res, folder and name, ordered by id. The first test fixes which section numbers
 * make the list: ids from 19 upward, below a track_limit count when one reads as a positive
 * number, or else up to the highest section. The second shows how keys fill each record and what
 * defaults cover the rest. The third shows that a dir such as a parent reference, a drive prefix,
 * a slash or a dot drops its track.
 */
#include "tracklibrary/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmor::tracklibrary {
namespace {

// Reduces the result to its ids in order, so the table below can compare against a plain list.
std::vector<int> ids(const std::vector<trackSpec>& specs) {
  std::vector<int> out;
  for (const trackSpec& s : specs) out.push_back(s.id);
  return out;
}

TEST(TrackLibraryCustomTracks, TheSlotCountOrElseTheHighestSectionBoundsTheList) {
  struct Case {
    const char* name;
    std::string ini;
    std::vector<int> want;
  };
  // In these cases the count bounds ids from above: 21 keeps 19 and 20 but cuts 25, 9000 is cut to
  // 255 and still admits 254, and counts of 12 or -4 leave no id from 19 up below them.
  const Case cases[] = {
      {"count 21 keeps 19 and 20", "[track_limit]\ncount=21\n[track19]\n[track20]\n[track25]\n", {19, 20}},
      {"no count: every section up to the highest", "[track19]\n[track30]\n", {19, 30}},
      {"a number above 254 is no custom track", "[track19]\n[track300]\ndir=Far\n", {19}},
      {"numbers below 19 belong to the game", "[track18]\n[track5]\n", {}},
      {"count that does not read as a number", "[track_limit]\ncount=lots\n[track19]\n[track22]\n", {19, 22}},
      {"count 0 falls back to the sections", "[track_limit]\ncount=0\n[track40]\n", {40}},
      {"count above 255 is cut to 255", "[track_limit]\ncount=9000\n[track254]\n[track19]\n", {19, 254}},
      {"count below 19 lists nothing", "[track_limit]\ncount=12\n[track19]\n", {}},
      {"negative count lists nothing", "[track_limit]\ncount=-4\n[track19]\n", {}},
      {"header without a closing bracket is no section", "[track19\ndir=x\n", {}},
      {"sections and keys in any case, spaces inside the brackets",
       "[ TRACK_LIMIT ]\nCount = 21\n[ Track20 ]\n[TRACK19]\n", {19, 20}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(extraTracks(c.ini)), c.want) << c.name;
  }
}

TEST(TrackLibraryCustomTracks, KeysFillInTheTrackAndDefaultsCoverTheRest) {
  // A section with no keys still gets a record, CRLF and LF lines read alike, and key names match
  // in any case.
  const std::string ini =
      "\xEF\xBB\xBF; custom tracks\r\n"
      "[track19]\r\n"
      "[track20]\r\n"
      "Name = \"Harbour ; Night\" ; shown in the picker\r\n"
      "DIR=Harbour   # the folder\r\n"
      "res = 5\r\n"
      "[track21]\n"
      "name=First\n"
      "name=Second\n"
      "res=-3\n"
      "[track22]\n"
      "res=abc\n"
      "dir=\"\"Quoted\"\"\n";
  // Defaults are res equal to the id, folder CUSTOM plus the id and name Custom Track plus the id;
  // a repeated key keeps its last value, res of -3 or abc falls back to the id, and quotes keep a
  // semicolon out of the trailing comment.
  const std::vector<trackSpec> want = {
      {19, 19, "CUSTOM19", "Custom Track 19"},
      {20, 5, "Harbour", "Harbour ; Night"},
      {21, 21, "CUSTOM21", "Second"},
      {22, 22, "Quoted", "Custom Track 22"},
  };
  EXPECT_EQ(extraTracks(ini), want);
}

TEST(TrackLibraryCustomTracks, FoldersThatCouldLeaveTheTrackFolderDropTheTrack) {
  // Each rejected dir sits beside a good track 20, so exactly one record must survive, and it must
  // be track 20 with folder Fine.
  for (const char* dir : {"..\\Hills", "C:Tracks", "a/b", "/abs", ".", ".."}) {
    const std::string ini = std::string("[track19]\ndir=") + dir + "\n[track20]\ndir=Fine\n";
    const std::vector<trackSpec> got = extraTracks(ini);
    ASSERT_EQ(got.size(), 1u) << dir;
    EXPECT_EQ(got[0].id, 20) << dir;
    EXPECT_EQ(got[0].folder, "Fine") << dir;
  }
}

}  // namespace
}  // namespace kelmor::tracklibrary
