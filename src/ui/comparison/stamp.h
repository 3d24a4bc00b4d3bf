// The editor stamp: the editor configuration's ID and the content hash of
// what a run of it would use, so the comparison knows when to rerun. A
// clean configuration is its ID and the hash it was opened with; a draft is
// serialised and hashed, and the hash is kept with the document revision it
// belongs to, so a frame that finds the draft unchanged neither serialises
// nor hashes it again.
#pragma once

#include "vehicle/document.h"

#include <cstdint>
#include <string>

namespace kelmor::ui {

struct editorStampInput {
  std::string id;                               // the editor configuration; empty: none
  bool dirty = false;                           // the draft differs from the file
  bool pairedDirty = false;                     // the paired CARP slot of a ZRK draft has a parked draft
  std::string baseHash;                         // content hash when opened
  const vehicle::Document* doc = nullptr;       // the draft
  const vehicle::Document* paired = nullptr;    // that parked draft; null when it cannot be had
};

class editorStampCache {
 public:
  // "" without a configuration; "id/baseHash" while clean; "id/hash" of the
  // draft's bytes, with "/hash" of the paired draft appended when there is
  // one; "id/draft" when the draft cannot be serialised.
  std::string stamp(const editorStampInput& in);

 private:
  struct hashed {
    std::uint64_t revision = 0;  // document revision hashed; 0: none
    std::string bytes;           // serialised document
    std::string hash;            // its content hash
  };
  // The content hash of the document, from the cache while its revision
  // (or else its bytes) is the one last hashed; empty when it cannot be
  // serialised.
  static std::string hashOf(hashed& cache, const vehicle::Document& doc);
  hashed doc_;
  hashed paired_;
};

}  // namespace kelmor::ui
