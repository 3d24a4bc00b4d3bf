/*
 * Parses a text into a JsonValue tree through nlohmann-json's SAX interface, and holds the
 * non-template parts of the typed reader: path-bearing error messages, Base64 decoding for scanned
 * byte fields, and JsonFieldReader's methods. Each JsonFieldReader method branches on whether its
 * JsonIn carries a scanner. With one, it only notes keys and targets for doneDirect to pass to
 * JsonScanner::object, or fails the scan so that the caller reads the tree instead. Without one,
 * it works on the tree and, in strict mode, collects declared keys for done() to check.
 * parseDocument only reports whether non-blank text follows the first document, and the caller
 * decides whether that fails.
 */
#include "base/json_reader.h"

#include "base/file.h"
#include "base/json_parse.h"
#include "base/quote.h"
#include "base/utf8.h"

#include <cassert>
#include <limits>

namespace kelmor {
namespace json_detail {

Error parseError(const nlohmann::detail::exception& ex) {
  std::string_view what = ex.what();
  // Drop the library's "[json.exception.parse_error.101] " tag.
  if (!what.empty() && what.front() == '[') {
    // Without a closing "] " the message is kept whole; with one,
    // "[json.exception.parse_error.101] parse error at …" becomes "parse error at …".
    std::size_t end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  // The parser quotes the bytes it last read, which may be broken UTF-8.
  return Error("json: " + toValidUtf8(what), ErrorKind::Invalid);
}

Error tooDeep() { return Error("json: exceeded max depth", ErrorKind::Invalid); }

std::string integerText(std::int64_t v) { return std::to_string(v); }
std::string integerText(std::uint64_t v) { return std::to_string(v); }

namespace {

// Reads one document; once it is complete, any further event or error only
// tells that something other than white space follows.
struct DocumentHandler {
  TreeBuilder tree;
  bool trailing = false;

  // Once the root value is complete, any new value event is content after the document: it sets
  // trailing and returns false, which stops sax_parse. Keys and closing events skip this check,
  // because they can only arrive inside an open container.
  bool more() {
    if (!tree.complete()) return true;
    trailing = true;
    return false;
  }
  bool null() { return more() && tree.null(); }
  bool boolean(bool v) { return more() && tree.boolean(v); }
  bool number_integer(std::int64_t v) { return more() && tree.number(integerText(v)); }
  bool number_unsigned(std::uint64_t v) { return more() && tree.number(integerText(v)); }
  bool number_float(double, const std::string& literal) { return more() && tree.number(literal); }
  bool string(std::string& v) { return more() && tree.string(v); }
  bool binary(nlohmann::json::binary_t&) { return false; }
  bool start_object(std::size_t) { return more() && tree.startObject(); }
  bool key(std::string& k) { return tree.key(k); }
  bool end_object() { return tree.close(); }
  bool start_array(std::size_t) { return more() && tree.startArray(); }
  bool end_array() { return tree.close(); }
  // A parse error after a complete document comes from what follows it, so it counts as trailing
  // data rather than as a fault of the document. Before that, it is the document's own error, and
  // setError keeps only the first.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    if (tree.complete()) {
      trailing = true;
    } else {
      tree.setError(parseError(ex));
    }
    return false;
  }
};

}  // namespace

Result<Parsed> parseDocument(std::string_view text, bool skipBom) {
  // Only callers that ask get the byte-order mark removed; decodeThroughTree asks in strict mode
  // alone.
  if (skipBom && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  DocumentHandler handler;
  try {
    // sax_parse's return value is ignored: the outcome is read from the handler's state below.
    nlohmann::json::sax_parse(text.begin(), text.end(), &handler);
  } catch (const std::exception& ex) {
    return fail(ErrorKind::Invalid, std::string("json: ") + ex.what());
  }
  // A recorded error comes first. A parse that stopped without a complete value and without an
  // error still fails, so a partial tree is never returned.
  if (handler.tree.error()) return fail(*handler.tree.error());
  if (!handler.tree.complete()) return fail(ErrorKind::Invalid, "json: unexpected end of JSON input");
  return Parsed{std::move(handler.tree.value()), handler.trailing};
}

Error trailingData() { return Error("expected exactly one JSON document", ErrorKind::Invalid); }

Error abandon(JsonScanner& scanner) {
  scanner.fail();
  return Error("json: read through the document tree instead", ErrorKind::Invalid);
}

// Returns false for a non-string or invalid Base64, abandoning the scan so that the tree gives the
// message; the target is assigned only after a full decode.
bool decodeDirectBytes(JsonScanner& scanner, bool, void* target) {
  std::string text;
  if (!scanner.string(text)) return false;
  auto raw = base64Decode(text);
  if (!raw) return false;
  static_cast<std::string*>(target)->assign(raw->begin(), raw->end());
  return true;
}

Error numberError(const JsonIn& in, std::string_view typeName) {
  // At the root the place is "value"; otherwise it is the quoted path, for example 300 at a.b read
  // as uint8 gives: cannot unmarshal number 300 into "a.b" of type uint8.
  std::string where = in.path().empty() ? "value" : quote(in.path());
  return Error(fmt::format("json: cannot unmarshal number {} into {} of type {}", in.value().text(), where, typeName),
               ErrorKind::Invalid);
}

}  // namespace json_detail

// Fails the scan so the direct attempt is dropped, and returns a static null so the caller's
// reference stays valid.
const JsonValue& JsonIn::abandoned() const {
  static const JsonValue null;
  scanner_->fail();
  return null;
}

// Paths join with dots: "conditions" and "max_seconds" give "conditions.max_seconds"; at the root
// the key stands alone. Elements join the same way, so "tests" with index 2 gives "tests.2".
JsonIn JsonIn::member(std::string_view key, const JsonValue& v) const {
  std::string path = path_;
  if (!path.empty()) path += '.';
  path += key;
  return JsonIn(v, mode_, std::move(path));
}

JsonIn JsonIn::item(std::size_t index, const JsonValue& v) const {
  std::string path = path_;
  if (!path.empty()) path += '.';
  path += std::to_string(index);
  return JsonIn(v, mode_, std::move(path));
}

Error JsonIn::typeError(std::string_view typeName) const {
  std::string where = path_.empty() ? "value" : quote(path_);
  return Error(fmt::format("json: cannot unmarshal {} into {} of type {}", jsonKindName(value_->kind()), where, typeName),
               ErrorKind::Invalid);
}

Error JsonIn::valueError(std::string_view message) const {
  if (path_.empty()) return Error(fmt::format("json: {}", message), ErrorKind::Invalid);
  return Error(fmt::format("json: {}: {}", quote(path_), message), ErrorKind::Invalid);
}

JsonFieldReader::JsonFieldReader(const JsonIn& in) : in_(in) {
  // On the tree, null is accepted like an empty object, so every field keeps its default.
  if (in.scanner() != nullptr) return;  // done() finds out what the value is
  if (!in.value().isObject() && !in.value().isNull()) error_ = in.typeError("object");
}

// Tree mode declares the key for the strict check and decodes through std::vector<uint8_t>'s
// Base64 rule; on failure the target is left as it was.
JsonFieldReader& JsonFieldReader::bytes(std::string_view key, std::string& target) {
  if (in_.scanner() != nullptr) {
    note(key, &target, JsonScanField::Kind::Custom, &json_detail::decodeDirectBytes);
    return *this;
  }
  declare(key);
  const JsonValue* v = find(key);
  if (v == nullptr) return *this;
  std::vector<std::uint8_t> raw;
  if (Status s = decodeJson(in_.member(key, *v), raw); !s) {
    addError(s.error());
    return *this;
  }
  target.assign(raw.begin(), raw.end());
  return *this;
}

// Lenient tree mode needs no list, because done() checks unknown keys only in strict mode.
void JsonFieldReader::declare(std::string_view key) {
  if (in_.scanner() != nullptr) {
    note(key, nullptr, JsonScanField::Kind::Declared, nullptr);
  } else if (in_.mode() == JsonMode::Strict) {
    declared_.push_back(key);
  }
}

const JsonValue* JsonFieldReader::find(std::string_view key) const {
  if (in_.scanner() != nullptr) {
    in_.scanner()->fail();  // a member by hand needs the tree
    return nullptr;
  }
  return in_.value().find(key);
}

void JsonFieldReader::checkNote([[maybe_unused]] std::string_view key) const {
#ifndef NDEBUG
  // keyIs compares a declared key with the text as it stands, which is the
  // key itself only for plain ASCII without quotes or backslashes.
  for (char c : key) assert(c >= 0x20 && c < 0x7F && c != '"' && c != '\\');
  // A key declared twice would be read into both targets by the tree and
  // into one here; readers declare each key once.
  for (std::size_t i = 0; i < directCount_; ++i) assert(std::string_view(direct_[i].key, direct_[i].keySize) != key);
#endif
}

// The reader's own error wins. A value already read before done() cannot be read as an object
// here, so the scan is abandoned.
Status JsonFieldReader::doneDirect() {
  JsonScanner& s = *in_.scanner();
  if (error_) {
    s.fail();
    return fail(*error_);
  }
  if (s.failed() || !in_.untouched()) return fail(json_detail::abandon(s));
  if (!s.object(direct_, directCount_, nullptr, flags_, in_.mode() == JsonMode::Strict))
    return fail(json_detail::abandon(s));
  return {};
}

// A key never noted counts as not given; on the tree, a null member counts as not given too.
bool JsonFieldReader::given(std::string_view key) const {
  if (in_.scanner() != nullptr) {
    for (std::size_t i = 0; i < directCount_; ++i)
      if (std::string_view(direct_[i].key, direct_[i].keySize) == key) return (flags_[i] & JsonScanField::Given) != 0;
    return false;
  }
  const JsonValue* v = in_.value().isObject() ? in_.value().find(key) : nullptr;
  return v != nullptr && !v->isNull();
}

void JsonFieldReader::addError(Error error) {
  if (!error_) error_ = std::move(error);
}

// Unknown keys are checked only when no field has failed, so a field error takes precedence. With
// "path" and "entry" declared, an input key "worker" gives: unknown field "worker".
Status JsonFieldReader::done() {
  if (in_.scanner() != nullptr) return doneDirect();
  if (!error_ && in_.mode() == JsonMode::Strict && in_.value().isObject()) {
    for (const JsonValue::Member& m : in_.value().members()) {
      bool known = false;
      for (std::string_view d : declared_) {
        if (d == m.key) {
          known = true;
          break;
        }
      }
      if (!known) {
        error_ = Error(fmt::format("json: unknown field {}", quote(m.key)), ErrorKind::Invalid);
        break;
      }
    }
  }
  if (error_) return fail(*error_);
  return {};
}

// No byte-order mark is skipped here, and any non-blank text after the value fails even though the
// tree parsed.
Result<JsonValue> parseJson(std::string_view text) {
  auto parsed = json_detail::parseDocument(text, false);
  if (!parsed) return fail(parsed.error());
  if (parsed->trailing) return fail(json_detail::trailingData());
  return std::move(parsed->value);
}

}  // namespace kelmor
