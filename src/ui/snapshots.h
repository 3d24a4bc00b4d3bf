// What an undo step keeps of the interface: the editor with its unsaved
// drafts and slots, the analyzer's saved lines, and, for a slot file
// change, both of those with the rows the slot has in the library and the
// comparison. A snapshot is never changed once taken; restoring installs
// copies, so a step can be undone and redone any number of times.
#pragma once

#include "reports/report.h"
#include "ui/seams.h"
#include "ui/undo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelmor::ui {

struct editorState {
  library::Row row;                            // the configuration open in the editor
  vehicle::Document doc;                       // its edited document
  vehicle::Document original;                  // its document as opened
  std::string hash;                            // content hash when opened; empty for an unsaved slot
  bool dirty = false;                          // it has unsaved edits
  std::map<std::string, editorDraft> drafts;   // unsaved drafts of other configurations
  std::map<std::string, library::Row> slots;   // slots created but not saved
};

struct analyzerState {
  std::vector<reports::Detail> saved;                           // the analyzer's lines
  std::map<std::string, std::vector<vehicle::RoadPoint>> road;  // their road-load curves
  std::map<std::string, Color> colors;                          // their chosen colours
  std::map<std::string, float> widths;                          // their widths
};

struct slotState {
  editorState editor;
  analyzerState analyzer;
  std::int64_t index = -1;                   // the slot's row in the library catalogue; -1: none
  library::Row row;                          // that row
  std::int64_t comparisonIndex = -1;         // the slot's row among the comparison's rows; -1: none
  library::Row comparisonRow;                // that row
  std::vector<comparisonLine> comparisonCards;  // the comparison's extra cards
  bool selected = false;                     // the slot is selected in the library
};

bool deepEqual(const editorDraft& a, const editorDraft& b);
bool deepEqual(const reports::Detail& a, const reports::Detail& b);
bool deepEqual(const editorState& a, const editorState& b);
bool deepEqual(const analyzerState& a, const analyzerState& b);
bool deepEqual(const comparisonLine& a, const comparisonLine& b);
bool deepEqual(const workspace::ComparisonSetup& a, const workspace::ComparisonSetup& b);
// The comparison models without their run-time members.
bool deepEqual(const comparisonState& a, const comparisonState& b);

}  // namespace kelmor::ui
