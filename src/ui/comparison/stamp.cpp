/*
 * Builds the editor stamp: it serialises and hashes the draft and its paired draft only when their
 * document revision changes, and each has its own cached slot.
 */
#include "ui/comparison/stamp.h"

namespace kelmor::ui {

std::string editorStampCache::hashOf(hashed& cache, const vehicle::Document& doc) {
  if (doc.Revision() != 0 && doc.Revision() == cache.revision) return cache.hash;
  Result<std::string> bytes = doc.Bytes();
  // This is cleared before the result is checked, so a failed serialisation leaves no revision
  // that a later call could match to a stale hash.
  cache.revision = 0;
  if (!bytes) return {};
  cache.revision = doc.Revision();
  // The same bytes under a new revision keep the old hash without hashing them again.
  if (cache.hash.empty() || cache.bytes != *bytes) {
    cache.hash = vehicle::Hash(*bytes);
    cache.bytes = std::move(*bytes);
  }
  return cache.hash;
}

std::string editorStampCache::stamp(const editorStampInput& in) {
  if (in.id.empty()) return {};
  if (!in.dirty && !in.pairedDirty) return in.id + "/" + in.baseHash;
  const std::string own = in.doc ? hashOf(doc_, *in.doc) : std::string();
  if (own.empty()) return in.id + "/draft";
  std::string out = in.id + "/" + own;
  if (in.pairedDirty && in.paired)
    if (std::string pairedHash = hashOf(paired_, *in.paired); !pairedHash.empty()) out += "/" + pairedHash;
  return out;
}

}  // namespace kelmor::ui
