// Reading JSON into typed records.
//
// Parsing builds a JsonValue (nlohmann-json underneath, kept out of this
// header); decoding then walks it into the destination by type, the mirror
// of JsonWriter. A record type reads itself through a free function found by
// ADL, declaring each key it knows:
//
//   Status readJsonRecord(const JsonIn& in, Source& s) {
//     JsonFieldReader f(in);
//     f.field("path", s.Path);
//     f.field("entry", s.Entry);
//     return f.done();  // in strict mode an undeclared key fails here
//   }
//
// Decoding follows the usual rules of such readers: a key missing from the
// input leaves the field as it was (so defaults survive), null leaves a
// plain field as it was and empties an optional, list or map, a list in the
// input replaces the whole list, integers must be whole and in range for
// their type, float fields read at their own precision, std::vector<uint8_t>
// reads Base64, Time reads RFC 3339. Decoding goes on after a field fails,
// so the fields before and after it are filled, and reports the first error.
//
// Reading a text first decodes straight from it with JsonScanner, without
// a tree: JsonFieldReader then only notes each declared key and its target, and
// done() reads the object's members into them. Anything this cannot do
// exactly as the tree would (a fault in the text, a value of the wrong type
// or range, a key given twice, a key a strict reader does not declare, a
// reader that looks at value() or find(), a JsonValue field) abandons that
// attempt, and the text is read again through the tree, which gives the
// result and the messages described above. The files the program writes
// itself never take that second way. So a reader must not look at its
// targets before done(), as they may not be filled yet, and declares each
// key once.
#pragma once

#include "base/base64.h"
#include "base/error.h"
#include "base/file.h"
#include "base/json_scan.h"
#include "base/json_traits.h"
#include "base/json_value.h"
#include "base/number.h"
#include "base/time.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelmor {

enum class JsonMode {
  Strict,   // settings files: a key the record does not declare is an error
  Lenient,  // cache entries, history sessions: unknown keys are ignored
};

// One value being decoded: the value, the mode, and where it sits in the
// document ("conditions.max_seconds", "tests.2") for messages.
class JsonIn {
 public:
  JsonIn(const JsonValue& value, JsonMode mode, std::string path = {})
      : value_(&value), mode_(mode), path_(std::move(path)) {}
  // The value that comes next in a scan (see the file comment).
  JsonIn(JsonScanner& scanner, JsonMode mode) : scanner_(&scanner), start_(scanner.position()), mode_(mode) {}

  // The value; when decoding straight from text there is none, and asking
  // for it abandons that attempt (a null value is returned).
  const JsonValue& value() const { return scanner_ == nullptr ? *value_ : abandoned(); }
  JsonScanner* scanner() const { return scanner_; }           // set when decoding straight from text
  bool untouched() const { return scanner_->position() == start_; }  // nothing of the value read yet
  JsonMode mode() const { return mode_; }
  const std::string& path() const { return path_; }
  JsonIn member(std::string_view key, const JsonValue& v) const;   // a member below this value
  JsonIn item(std::size_t index, const JsonValue& v) const;        // an element below this value

  // "json: cannot unmarshal string into "a.b" of type float64"
  Error typeError(std::string_view typeName) const;
  // "json: "a.b": <message>" for a value of the right kind that is still wrong
  Error valueError(std::string_view message) const;

 private:
  const JsonValue& abandoned() const;

  const JsonValue* value_ = nullptr;
  JsonScanner* scanner_ = nullptr;
  std::size_t start_ = 0;
  JsonMode mode_;
  std::string path_;
};

// Decodes an object member by member into a record; see the file comment.
class JsonFieldReader {
 public:
  explicit JsonFieldReader(const JsonIn& in);

  template <class T>
  JsonFieldReader& field(std::string_view key, T& target);  // decodes the member if the input has it
  JsonFieldReader& bytes(std::string_view key, std::string& target);  // Base64 text into raw bytes
  void declare(std::string_view key);                   // a key read by hand through find()
  const JsonValue* find(std::string_view key) const;    // the member's value, or null
  void addError(Error error);                           // records an error of the caller's own checks

  // The first error: the input was neither an object nor null, a field
  // failed, or (strict mode) the input has a key nobody declared:
  // "json: unknown field "worker"".
  Status done();

  // After done(): whether the input gave the declared key a value other
  // than null, for a reader that must tell an absent or null key from one
  // that holds an empty or default value.
  bool given(std::string_view key) const;

 private:
  static constexpr std::size_t kMaxDirect = 32;  // a record with more keys is read through the tree

  void note(std::string_view key, void* target, JsonScanField::Kind kind, JsonScanField::DecodeFn decode) {
    if (directCount_ == kMaxDirect) {
      in_.scanner()->fail();  // read through the tree
      return;
    }
#ifndef NDEBUG
    checkNote(key);
#endif
    flags_[directCount_] = 0;
    direct_[directCount_++] = JsonScanField{key.data(), static_cast<std::uint32_t>(key.size()), kind,
                                            reinterpret_cast<std::uintptr_t>(target), decode};
  }
  void checkNote(std::string_view key) const;
  Status doneDirect();

  const JsonIn& in_;
  std::vector<std::string_view> declared_;  // strict mode only
  std::optional<Error> error_;
  std::size_t directCount_ = 0;
  JsonScanField direct_[kMaxDirect];  // the declared keys when decoding straight from text
  std::uint8_t flags_[kMaxDirect];    // what the scan found of each
};

// Decodes a value into any supported type (see the file comment).
template <class T>
Status decodeJson(const JsonIn& in, T& out);

// Parses one whole JSON text; anything but white space after the value
// fails with "expected exactly one JSON document".
Result<JsonValue> parseJson(std::string_view text);

// Settings files: a UTF-8 byte-order mark skipped, one JSON document
// (trailing white space accepted, anything else "expected exactly one JSON
// document"), keys the record does not declare refused. Whatever decoded
// before an error stays in `out`; read into a fresh record when a failure
// must leave nothing behind.
template <class T>
Status decodeJsonStrict(std::string_view text, T& out);
// Cache entries and history sessions: the first JSON document, unknown keys
// ignored, nothing after the document looked at.
template <class T>
Status decodeJsonLenient(std::string_view text, T& out);
// A settings file of at most 16 MiB ("file exceeds size limit" beyond),
// read with decodeJsonStrict; open and read errors are returned as they
// are. `source` as for readFileLimited.
template <class T>
Status readJsonFileStrict(const std::string& path, T& out, FileSource source = FileSource::Any);
// A cache or history file of at most `limit` bytes (the caller's bound for
// its kind of file; "file exceeds size limit" beyond), read with
// decodeJsonLenient; other errors as for readJsonFileStrict.
template <class T>
Status readJsonFileLenient(const std::string& path, T& out, std::size_t limit, FileSource source = FileSource::Any);

// ---------------------------------------------------------------------------

namespace json_detail {

struct Parsed {
  JsonValue value;
  bool trailing = false;  // something other than white space follows the document
};
// Parses the first document of a text, optionally after a UTF-8 byte-order
// mark; what follows it is only looked at to tell whether it is blank.
Result<Parsed> parseDocument(std::string_view text, bool skipBom);
Error trailingData();

template <class T>
const char* integerName() {
  if constexpr (std::is_signed_v<T>) {
    switch (sizeof(T)) {
      case 1: return "int8";
      case 2: return "int16";
      case 4: return "int32";
      default: return "int64";
    }
  } else {
    switch (sizeof(T)) {
      case 1: return "uint8";
      case 2: return "uint16";
      case 4: return "uint32";
      default: return "uint64";
    }
  }
}

Error numberError(const JsonIn& in, std::string_view typeName);

// Marks a scan as abandoned and returns an error that says so; its text is
// never shown, as the tree reads the input again.
Error abandon(JsonScanner& scanner);

template <class T>
Status decodeDirect(const JsonIn& in, T& out);
template <class T>
Status decodeDirectValue(const JsonIn& in, T& out);  // decodeDirect for all but records

template <class T>
struct VectorFill {
  T* out;
  JsonMode mode;
};
template <class T>
bool appendElement(JsonScanner& s, void* context) {
  auto& fill = *static_cast<VectorFill<T>*>(context);
  return decodeDirect(JsonIn(s, fill.mode), fill.out->emplace_back()).has_value();
}

// A type read by a reader of its own rather than by the rules above.
template <class T>
constexpr bool isRecord() {
  return !(IsOptional<T>::value || std::is_same_v<T, JsonValue> || std::is_arithmetic_v<T> ||
           std::is_same_v<T, std::string> || std::is_same_v<T, Time> || IsVector<T>::value || IsArray<T>::value ||
           IsMap<T>::value);
}

template <class T>
bool decodeDirectField(JsonScanner& scanner, bool strict, void* target) {
  return decodeDirect(JsonIn(scanner, strict ? JsonMode::Strict : JsonMode::Lenient), *static_cast<T*>(target))
      .has_value();
}

// How the scanner decodes a member of type T by itself; Custom for what
// takes decodeDirectField.
template <class T>
constexpr JsonScanField::Kind scanKind() {
  using K = JsonScanField::Kind;
  if constexpr (std::is_same_v<T, bool>) return K::Bool;
  else if constexpr (std::is_same_v<T, double>) return K::Double;
  else if constexpr (std::is_same_v<T, float>) return K::Float;
  else if constexpr (std::is_same_v<T, std::string>) return K::String;
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    switch (sizeof(T)) {
      case 1: return K::Int8;
      case 2: return K::Int16;
      case 4: return K::Int32;
      default: return K::Int64;
    }
  } else if constexpr (std::is_integral_v<T>) {
    switch (sizeof(T)) {
      case 1: return K::UInt8;
      case 2: return K::UInt16;
      case 4: return K::UInt32;
      default: return K::UInt64;
    }
  } else {
    return K::Custom;
  }
}

// Decodes the first document of a text straight into out; false when the
// text or the record is one to read through the tree instead, with out then
// partly decoded.
template <class T>
bool decodeDirectlyWith(JsonScanner& scanner, JsonMode mode, T& out) {
  Status s = decodeDirect(JsonIn(scanner, mode), out);
  // A settings file holds one document; the tree says what follows it.
  return s && !scanner.failed() && (mode == JsonMode::Lenient || scanner.atEnd());
}
template <class T>
bool decodeDirectly(std::string_view text, JsonMode mode, T& out) {
  JsonScanner scanner(text);
  return decodeDirectlyWith(scanner, mode, out);
}

// Decodes a text through the document tree, with the rules and messages
// of decodeJsonStrict and decodeJsonLenient.
template <class T>
Status decodeThroughTree(std::string_view text, JsonMode mode, T& out) {
  auto parsed = parseDocument(text, mode == JsonMode::Strict);
  if (!parsed) return fail(parsed.error());
  // Decode first, so that a file with trailing data still yields its values.
  TRY(decodeJson(JsonIn(parsed->value, mode), out));
  if (mode == JsonMode::Strict && parsed->trailing) return fail(trailingData());
  return {};
}

// Reads a file straight into the scan's buffer and decodes it, through the
// tree when the scan cannot.
template <class T>
Status readJsonFile(const std::string& path, JsonMode mode, std::size_t limit, T& out, FileSource source) {
  JsonScanner scanner;
  TRY(scanner.openFile(path, limit, mode == JsonMode::Strict, source));
  {
    T direct = out;
    if (decodeDirectlyWith(scanner, mode, direct)) {
      out = std::move(direct);
      return {};
    }
  }
  return decodeThroughTree(scanner.text(), mode, out);
}

// Base64 text into a string of raw bytes.
bool decodeDirectBytes(JsonScanner& scanner, bool strict, void* target);

// Reads an object straight from the text into the keys of a table whose
// targets are addresses (JsonScanner::object).
inline Status scanFields(const JsonIn& in, const JsonScanField* fields, std::size_t count, void* record,
                         std::uint8_t* flags) {
  JsonScanner& s = *in.scanner();
  if (s.failed() || !in.untouched() || !s.object(fields, count, record, flags, in.mode() == JsonMode::Strict))
    return fail(abandon(s));
  return {};
}

template <class T>
Status decodeDirect(const JsonIn& in, T& out) {
  JsonScanner& s = *in.scanner();
  if (s.failed() || !in.untouched()) return fail(abandon(s));  // read twice
  if constexpr (isRecord<T>()) {
    // A record's reader takes null itself (JsonScanner::object), as the
    // tree's null leaves a record as it is.
    TRY(readJsonRecord(in, out));  // a record type's own reader, found by ADL
    // A reader that returned without reading its value cannot be followed.
    if (in.untouched() || s.failed()) return fail(abandon(s));
    return {};
  } else {
    return decodeDirectValue(in, out);
  }
}

template <class T>
Status decodeDirectValue(const JsonIn& in, T& out) {
  using Kind = JsonScanner::Kind;
  JsonScanner& s = *in.scanner();
  const Kind kind = s.peek();
  if constexpr (IsOptional<T>::value) {
    if (kind == Kind::Null) {
      out.reset();
      if (!s.null()) return fail(abandon(s));
      return {};
    }
    if (!out) out.emplace();
    return decodeDirect(JsonIn(s, in.mode()), *out);
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    return fail(abandon(s));
  } else {
    if (kind == Kind::Null) {
      if constexpr (IsVector<T>::value || IsMap<T>::value) out.clear();
      if (!s.null()) return fail(abandon(s));
      return {};
    }
    if constexpr (std::is_same_v<T, bool>) {
      if (!s.boolean(out)) return fail(abandon(s));
      return {};
    } else if constexpr (std::is_integral_v<T>) {
      using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
      Wide n = 0;
      if (!s.integer(n)) return fail(abandon(s));
      if (!std::in_range<T>(n)) return fail(abandon(s));
      out = T(n);
      return {};
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
      if (!s.number(out)) return fail(abandon(s));
      return {};
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!s.string(out)) return fail(abandon(s));
      return {};
    } else if constexpr (std::is_same_v<T, Time> || IsByteVector<T>::value) {
      std::string text;
      if (!s.string(text)) return fail(abandon(s));
      auto v = [&] {
        if constexpr (std::is_same_v<T, Time>) return parseRFC3339(text);
        else return base64Decode(text);
      }();
      if (!v) return fail(abandon(s));
      out = std::move(*v);
      return {};
    } else if constexpr (IsVector<T>::value) {
      out.clear();
      VectorFill<T> fill{&out, in.mode()};
      if (!s.array(&appendElement<T>, &fill)) return fail(abandon(s));
      return {};
    } else if constexpr (IsArray<T>::value) {
      if (!s.enterArray()) return fail(abandon(s));
      std::size_t n = 0;
      out = T{};
      for (bool first = true; s.item(first); first = false, ++n) {
        if (n < out.size()) {
          TRY(decodeDirect(JsonIn(s, in.mode()), out[n]));
        } else if (!s.skip()) {
          // A fixed-size array takes what fits and ignores the rest.
          return fail(abandon(s));
        }
      }
      if (s.failed()) return fail(abandon(s));
      return {};
    } else if constexpr (IsMap<T>::value) {
      using K = typename T::key_type;
      if (!s.enterObject()) return fail(abandon(s));
      std::string_view name;
      for (bool first = true; s.member(first); first = false) {
        if (!s.key(name)) return fail(abandon(s));
        K key{};
        if constexpr (std::is_same_v<K, std::string>) {
          key = name;
        } else {
          static_assert(std::is_integral_v<K>, "JSON map keys are strings or integers");
          auto k = parseInt<K>(name);
          if (!k) return fail(abandon(s));
          key = *k;
        }
        typename T::mapped_type item{};
        TRY(decodeDirect(JsonIn(s, in.mode()), item));
        out.insert_or_assign(std::move(key), std::move(item));
      }
      if (s.failed()) return fail(abandon(s));
      return {};
    }
  }
}

}  // namespace json_detail

template <class T>
Status decodeJson(const JsonIn& in, T& out) {
  using namespace json_detail;
  using Kind = JsonValue::Kind;
  if (in.scanner() != nullptr) return decodeDirect(in, out);
  const JsonValue& v = in.value();
  if constexpr (IsOptional<T>::value) {
    if (v.isNull()) {
      out.reset();
      return {};
    }
    if (!out) out.emplace();
    return decodeJson(in, *out);
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    out = v;
    return {};
  } else {
    if (v.isNull()) {
      // null empties what can be empty and leaves the rest as it was.
      if constexpr (IsVector<T>::value || IsMap<T>::value) out.clear();
      return {};
    }
    if constexpr (std::is_same_v<T, bool>) {
      if (v.kind() != Kind::Bool) return fail(in.typeError("bool"));
      out = v.asBool();
      return {};
    } else if constexpr (std::is_integral_v<T>) {
      if (v.kind() != Kind::Number) return fail(in.typeError(integerName<T>()));
      auto n = parseInt<T>(v.text());
      if (!n) return fail(numberError(in, integerName<T>()));
      out = *n;
      return {};
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
      const char* name = std::is_same_v<T, float> ? "float32" : "float64";
      if (v.kind() != Kind::Number) return fail(in.typeError(name));
      Result<T> n = [&] {
        if constexpr (std::is_same_v<T, float>) return parseFloat32(v.text());
        else return parseNumber(v.text());
      }();
      if (!n) return fail(numberError(in, name));
      out = *n;
      return {};
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (v.kind() != Kind::String) return fail(in.typeError("string"));
      out = v.text();
      return {};
    } else if constexpr (std::is_same_v<T, Time>) {
      if (v.kind() != Kind::String) return fail(in.typeError("time"));
      auto t = parseRFC3339(v.text());
      if (!t) return fail(in.valueError(t.error().message()));
      out = *t;
      return {};
    } else if constexpr (IsByteVector<T>::value) {
      if (v.kind() != Kind::String) return fail(in.typeError("bytes"));
      auto bytes = base64Decode(v.text());
      if (!bytes) return fail(in.valueError(bytes.error().message()));
      out = std::move(*bytes);
      return {};
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
      if (v.kind() != Kind::Array) return fail(in.typeError("array"));
      std::optional<Error> first;
      std::size_t n = v.items().size();
      if constexpr (IsVector<T>::value) {
        out.clear();
        out.resize(n);
      } else {
        // A fixed-size array takes what fits; elements beyond the input are zero.
        out = T{};
        n = std::min(n, out.size());
      }
      for (std::size_t i = 0; i < n; ++i) {
        Status s = decodeJson(in.item(i, v.items()[i]), out[i]);
        if (!s && !first) first = s.error();
      }
      if (first) return fail(*first);
      return {};
    } else if constexpr (IsMap<T>::value) {
      using K = typename T::key_type;
      if (v.kind() != Kind::Object) return fail(in.typeError("object"));
      std::optional<Error> first;
      for (const JsonValue::Member& m : v.members()) {
        K key{};
        if constexpr (std::is_same_v<K, std::string>) {
          key = m.key;
        } else {
          static_assert(std::is_integral_v<K>, "JSON map keys are strings or integers");
          auto k = parseInt<K>(m.key);
          if (!k) {
            if (!first) first = in.member(m.key, m.value).valueError("invalid map key");
            continue;
          }
          key = *k;
        }
        typename T::mapped_type item{};
        Status s = decodeJson(in.member(m.key, m.value), item);
        if (!s && !first) first = s.error();
        out.insert_or_assign(std::move(key), std::move(item));
      }
      if (first) return fail(*first);
      return {};
    } else {
      return readJsonRecord(in, out);  // a record type's own reader, found by ADL
    }
  }
}

template <class T>
JsonFieldReader& JsonFieldReader::field(std::string_view key, T& target) {
  if (in_.scanner() != nullptr) {
    constexpr JsonScanField::Kind kind = json_detail::scanKind<T>();
    note(key, &target, kind, kind == JsonScanField::Kind::Custom ? &json_detail::decodeDirectField<T> : nullptr);
    return *this;
  }
  if (in_.mode() == JsonMode::Strict) declared_.push_back(key);
  if (!in_.value().isObject()) return *this;
  if (const JsonValue* v = find(key)) {
    Status s = decodeJson(in_.member(key, *v), target);
    if (!s) addError(s.error());
  }
  return *this;
}

template <class T>
Status decodeJsonStrict(std::string_view text, T& out) {
  {
    const std::string_view body = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
    T direct = out;
    if (json_detail::decodeDirectly(body, JsonMode::Strict, direct)) {
      out = std::move(direct);
      return {};
    }
  }
  return json_detail::decodeThroughTree(text, JsonMode::Strict, out);
}

template <class T>
Status decodeJsonLenient(std::string_view text, T& out) {
  {
    T direct = out;
    if (json_detail::decodeDirectly(text, JsonMode::Lenient, direct)) {
      out = std::move(direct);
      return {};
    }
  }
  return json_detail::decodeThroughTree(text, JsonMode::Lenient, out);
}

template <class T>
Status readJsonFileStrict(const std::string& path, T& out, FileSource source) {
  return json_detail::readJsonFile(path, JsonMode::Strict, kMaxFileSize, out, source);
}

template <class T>
Status readJsonFileLenient(const std::string& path, T& out, std::size_t limit, FileSource source) {
  return json_detail::readJsonFile(path, JsonMode::Lenient, limit, out, source);
}

}  // namespace kelmor
