#include "vehicle/document.h"

#include "base/quote.h"
#include "base/sha256.h"

#include <utility>

namespace kelmor::vehicle {

Document::Document(carp::Document txt) : data_(std::move(txt)) {}
Document::Document(zrk::Profile zrk) : data_(std::move(zrk)) {}

const carp::Document* Document::TXT() const { return std::get_if<carp::Document>(&data_); }
carp::Document* Document::TXT() { return std::get_if<carp::Document>(&data_); }
const zrk::Profile* Document::ZRK() const { return std::get_if<zrk::Profile>(&data_); }
zrk::Profile* Document::ZRK() { return std::get_if<zrk::Profile>(&data_); }
bool Document::IsEmpty() const { return std::holds_alternative<std::monostate>(data_); }

Kind Document::Kind() const { return std::string(ZRK() ? KindZRK : KindTXT); }

Result<std::string> Document::Bytes() const {
  if (const zrk::Profile* profile = ZRK()) return profile->Bytes();
  if (const carp::Document* txt = TXT()) {
    std::string bytes = txt->Bytes();
    if (bytes.size() > MaxDocumentSize) return fail("CARP exceeds size limit");
    return bytes;
  }
  return fail("empty document");
}

Result<Document> Document::Clone() const {
  std::string bytes = TRY(Bytes());
  return Parse(Kind(), bytes);
}

Result<Document> Parse(std::string_view kind, std::string_view bytes) {
  if (kind == KindZRK) return Document(TRY(zrk::Parse(bytes)));
  if (kind == KindTXT) return Document(TRY(carp::Parse(bytes)));
  return fail("unknown format {}", quote(kind));
}

std::string Hash(std::string_view bytes) { return sha256Hex(bytes); }

std::vector<double> MassValues(const Document& doc, const carp::Document* chassis) {
  constexpr int64_t massRecord = 2;
  if (const zrk::Profile* profile = doc.ZRK()) {
    if (auto it = profile->Overrides.find(massRecord); it != profile->Overrides.end()) return it->second;
  }
  if (const carp::Document* txt = doc.TXT()) return txt->Get(massRecord);
  if (chassis != nullptr) return chassis->Get(massRecord);
  return {};
}

}  // namespace kelmor::vehicle
