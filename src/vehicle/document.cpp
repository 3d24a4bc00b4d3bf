/*
 * Holds one car configuration as CARP text, a ZRK profile or nothing, and stamps it with a
 * revision number from one program-wide counter. Construction, moves and each mutable accessor
 * take a fresh number, so the same revision means the same content. Bytes writes the held format;
 * Clone and equality both go through those bytes, and Parse turns bytes back into a document.
 */
#include "vehicle/document.h"

#include "base/quote.h"
#include "base/sha256.h"

#include <atomic>
#include <utility>

namespace kelmor::vehicle {

namespace {

// The first value handed out is 1, so 0 stays reserved for the empty document. Relaxed order is
// enough, because fetch_add alone keeps every value unique.
std::uint64_t nextRevision() {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

Document::Document(carp::Document txt) : data_(std::move(txt)), revision_(nextRevision()) {}
Document::Document(zrk::Profile zrk) : data_(std::move(zrk)), revision_(nextRevision()) {}

// The source's content is gone after the move, so it must not keep a revision that now stands for
// the target's content.
Document::Document(Document&& other) noexcept : data_(std::move(other.data_)), revision_(other.revision_) {
  other.revision_ = nextRevision();
}

Document& Document::operator=(Document&& other) noexcept {
  // Skipping a self-move leaves both the content and the revision unchanged.
  if (this != &other) {
    data_ = std::move(other.data_);
    revision_ = other.revision_;
    other.revision_ = nextRevision();
  }
  return *this;
}

const carp::Document* Document::TXT() const { return std::get_if<carp::Document>(&data_); }
carp::Document* Document::TXT() {
  // The revision is renewed on every call, before the caller can change anything, and whichever
  // format the document holds.
  revision_ = nextRevision();
  return std::get_if<carp::Document>(&data_);
}
const zrk::Profile* Document::ZRK() const { return std::get_if<zrk::Profile>(&data_); }
zrk::Profile* Document::ZRK() {
  revision_ = nextRevision();
  return std::get_if<zrk::Profile>(&data_);
}
bool Document::IsEmpty() const { return std::holds_alternative<std::monostate>(data_); }

Kind Document::Kind() const { return ZRK() ? Kind::ZRK : Kind::TXT; }

Result<std::string> Document::Bytes() const {
  // ZRK bytes come back as the profile writes them; the size cap applies only to CARP text.
  if (const zrk::Profile* profile = ZRK()) return profile->Bytes();
  if (const carp::Document* txt = TXT()) {
    std::string bytes = txt->Bytes();
    if (bytes.size() > MaxDocumentSize) return fail("CARP exceeds size limit");
    return bytes;
  }
  return fail("empty document");
}

Result<Document> Document::Clone() const {
  // An empty document stops here with "empty document". Kind() then picks the parser for the
  // bytes.
  std::string bytes = TRY(Bytes());
  return Parse(Kind(), bytes);
}

bool operator==(const Document& a, const Document& b) {
  if (a.Kind() != b.Kind()) return false;
  Result<std::string> x = a.Bytes(), y = b.Bytes();
  if (x.has_value() != y.has_value()) return false;
  // Two failures count as equal when their messages match. Two empty documents are therefore
  // equal, since both read as TXT and both fail with "empty document".
  return x ? *x == *y : x.error().message() == y.error().message();
}

Result<Document> Parse(vehicle::Kind kind, std::string_view bytes) {
  if (kind == Kind::ZRK) return Document(TRY(zrk::Parse(bytes)));
  if (kind == Kind::TXT) return Document(TRY(carp::Parse(bytes)));
  // Only Kind::None reaches this line.
  return fail("unknown format {}", quote(KindName(kind)));
}

std::string Hash(std::string_view bytes) { return sha256Hex(bytes); }

std::vector<double> MassValues(const Document& doc, const carp::Document* chassis) {
  constexpr int64_t massRecord = 2;
  // A ZRK override wins. `chassis` is consulted only when the document holds no CARP text of its
  // own, that is, a ZRK profile without that override, or the empty document.
  if (const zrk::Profile* profile = doc.ZRK()) {
    if (auto it = profile->Overrides.find(massRecord); it != profile->Overrides.end()) return it->second;
  }
  if (const carp::Document* txt = doc.TXT()) return txt->Get(massRecord);
  if (chassis != nullptr) return chassis->Get(massRecord);
  return {};
}

}  // namespace kelmor::vehicle
