// Reading JSON into typed records.
//
// Parsing builds a JsonValue (nlohmann-json underneath, kept out of this
// header); decoding then walks it into the destination by type, the mirror
// of JsonWriter. A record type reads itself through a free function found by
// ADL, declaring each key it knows:
//
//   Status readJson(const JsonIn& in, Source& s) {
//     JsonFields f(in);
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
#pragma once

#include "base/base64.h"
#include "base/error.h"
#include "base/json_traits.h"
#include "base/json_value.h"
#include "base/number.h"
#include "base/time.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

  const JsonValue& value() const { return *value_; }
  JsonMode mode() const { return mode_; }
  const std::string& path() const { return path_; }
  JsonIn member(std::string_view key, const JsonValue& v) const;   // a member below this value
  JsonIn item(std::size_t index, const JsonValue& v) const;        // an element below this value

  // "json: cannot unmarshal string into "a.b" of type float64"
  Error typeError(std::string_view typeName) const;
  // "json: "a.b": <message>" for a value of the right kind that is still wrong
  Error valueError(std::string_view message) const;

 private:
  const JsonValue* value_;
  JsonMode mode_;
  std::string path_;
};

// Decodes an object member by member into a record; see the file comment.
class JsonFields {
 public:
  explicit JsonFields(const JsonIn& in);

  template <class T>
  JsonFields& field(std::string_view key, T& target);  // decodes the member if the input has it
  void declare(std::string_view key);                   // a key read by hand through find()
  const JsonValue* find(std::string_view key) const;    // the member's value, or null
  void addError(Error error);                           // records an error of the caller's own checks

  // The first error: the input was neither an object nor null, a field
  // failed, or (strict mode) the input has a key nobody declared:
  // "json: unknown field "worker"".
  Status done();

 private:
  const JsonIn& in_;
  std::vector<std::string_view> declared_;
  std::optional<Error> error_;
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
// read with decodeJsonStrict; open and read errors are returned as they are.
template <class T>
Status readJsonFileStrict(const std::string& path, T& out);
// A cache or history file of any size, read with decodeJsonLenient.
template <class T>
Status readJsonFileLenient(const std::string& path, T& out);

// ---------------------------------------------------------------------------

namespace json_detail {

struct Parsed {
  JsonValue value;
  bool trailing = false;  // something other than white space follows the document
};
// Parses the first document of a text, optionally after a UTF-8 byte-order
// mark; what follows it is only looked at to tell whether it is blank.
Result<Parsed> parseDocument(std::string_view text, bool skipBom);
Result<std::string> readWhole(const std::string& path, bool capped);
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

}  // namespace json_detail

template <class T>
Status decodeJson(const JsonIn& in, T& out) {
  using namespace json_detail;
  using Kind = JsonValue::Kind;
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
      return readJson(in, out);  // a record type's own reader, found by ADL
    }
  }
}

template <class T>
JsonFields& JsonFields::field(std::string_view key, T& target) {
  declared_.push_back(key);
  if (!in_.value().isObject()) return *this;
  if (const JsonValue* v = find(key)) {
    Status s = decodeJson(in_.member(key, *v), target);
    if (!s) addError(s.error());
  }
  return *this;
}

template <class T>
Status decodeJsonStrict(std::string_view text, T& out) {
  auto parsed = json_detail::parseDocument(text, true);
  if (!parsed) return fail(parsed.error());
  // Decode first, so that a file with trailing data still yields its values.
  Status s = decodeJson(JsonIn(parsed->value, JsonMode::Strict), out);
  if (!s) return s;
  if (parsed->trailing) return fail(json_detail::trailingData());
  return {};
}

template <class T>
Status decodeJsonLenient(std::string_view text, T& out) {
  auto parsed = json_detail::parseDocument(text, false);
  if (!parsed) return fail(parsed.error());
  return decodeJson(JsonIn(parsed->value, JsonMode::Lenient), out);
}

template <class T>
Status readJsonFileStrict(const std::string& path, T& out) {
  auto text = json_detail::readWhole(path, true);
  if (!text) return fail(text.error());
  return decodeJsonStrict(*text, out);
}

template <class T>
Status readJsonFileLenient(const std::string& path, T& out) {
  auto text = json_detail::readWhole(path, false);
  if (!text) return fail(text.error());
  return decodeJsonLenient(*text, out);
}

}  // namespace kelmor
