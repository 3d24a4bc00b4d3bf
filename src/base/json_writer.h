// The one JSON writer of the program. Its output is hashed (cache keys) and
// compared byte for byte, so every rule is fixed here:
//   - object keys in the order they are written, map keys sorted by bytes;
//   - compact, or indented by two spaces with "key": value;
//   - numbers by jsonNumber / jsonNumber32 (100, 1e+21, 1e-7, float32 0.1);
//   - NaN or an infinity is an error, and then finish() gives no text;
//   - strings escaped with \" \\ \b \f \n \r \t, other control bytes and
//     "<", ">", "&", U+2028, U+2029 as \u00XX, invalid UTF-8 as \ufffd.
//
// A record type writes itself through a free function found by ADL:
//
//   void writeJson(JsonWriter& w, const Source& s) {
//     w.beginObject();
//     w.field("path", s.Path);
//     w.fieldOmitEmpty("entry", s.Entry);
//     w.endObject();
//   }
//   Result<std::string> text = encodeJsonLine(catalog);   // compact + "\n"
//
// Values map to JSON by type: bool; integers; double and float (float32
// form); strings; std::optional (null when empty); std::vector<uint8_t> as
// a Base64 string; other vectors, spans and std::array (also of uint8_t) as
// arrays; std::map with string or integer keys as objects; Time as RFC 3339;
// JsonValue as it is; anything else through writeJson.
#pragma once

#include "base/error.h"
#include "base/json_traits.h"
#include "base/json_value.h"
#include "base/time.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelmor {

enum class JsonStyle {
  Compact,   // {"a":1,"b":[1,2]}
  Indented,  // two spaces per level, "key": value, one member per line
};

class JsonWriter {
 public:
  explicit JsonWriter(JsonStyle style = JsonStyle::Compact);

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);  // the next member's key; a value must follow

  JsonWriter& null();
  JsonWriter& value(bool v);
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  JsonWriter& value(I v) {  // any integer type, in decimal
    if constexpr (std::is_signed_v<I>) return integer(static_cast<std::int64_t>(v));
    else return unsignedInteger(static_cast<std::uint64_t>(v));
  }
  JsonWriter& value(double v);             // NaN or infinity: error
  JsonWriter& value(float v);              // shortest float32 form
  JsonWriter& value(std::string_view v);
  JsonWriter& value(const char* v) { return value(std::string_view(v)); }
  JsonWriter& value(const std::string& v) { return value(std::string_view(v)); }
  JsonWriter& value(const JsonValue& v);   // written as parsed (numbers as their literal)
  JsonWriter& value(const Time& v);        // RFC 3339 text; a year outside 0..9999 is an error
  JsonWriter& bytes(std::span<const std::uint8_t> v);  // Base64 string

  template <class T>
  JsonWriter& write(const T& v);  // any supported value, see the file comment

  template <class T>
  JsonWriter& field(std::string_view name, const T& v) {  // key and value
    key(name);
    return write(v);
  }
  // Leaves the member out when the value is false, zero, empty or absent.
  template <class T>
  JsonWriter& fieldOmitEmpty(std::string_view name, const T& v);
  // Writes null instead of [] for an empty list.
  template <class T>
  JsonWriter& fieldNullIfEmpty(std::string_view name, const T& list);

  void setError(Error error);  // records the first error; finish() returns it
  bool ok() const { return !error_.has_value(); }

  // The text written, or the first error (and no text). The writer must
  // have closed every object and array it opened.
  Result<std::string> finish();

 private:
  void beforeValue();
  void newline();
  JsonWriter& integer(std::int64_t v);
  JsonWriter& unsignedInteger(std::uint64_t v);

  struct Frame {
    bool object;
    int count;
  };
  JsonStyle style_;
  std::string out_;
  std::vector<Frame> stack_;
  bool afterKey_ = false;
  std::optional<Error> error_;
};

// Encodes a value; `encodeJsonLine` adds the line feed that files end with.
template <class T>
Result<std::string> encodeJson(const T& v, JsonStyle style = JsonStyle::Compact);
template <class T>
Result<std::string> encodeJsonLine(const T& v, JsonStyle style = JsonStyle::Compact);

// ---------------------------------------------------------------------------

namespace json_detail {

template <class T>
constexpr bool isStringLike = std::is_convertible_v<const T&, std::string_view>;

// Map keys as JSON writes them: strings as they are, integers in decimal.
template <class K>
std::string keyText(const K& k) {
  if constexpr (isStringLike<K>) {
    return std::string(std::string_view(k));
  } else {
    static_assert(std::is_integral_v<K> && !std::is_same_v<K, bool>, "JSON map keys are strings or integers");
    return std::to_string(k);
  }
}

}  // namespace json_detail

template <class T>
JsonWriter& JsonWriter::write(const T& v) {
  using namespace json_detail;
  if constexpr (std::is_same_v<T, bool>) {
    return value(v);
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
    return null();
  } else if constexpr (std::is_integral_v<T>) {
    return value(v);
  } else if constexpr (std::is_enum_v<T>) {
    // An enumeration is written through its text, as the file format names
    // it, by a writer of its own found by ADL.
    static_assert(requires(JsonWriter& w) { writeJson(w, v); },
                  "write enumerations through their text, as the file format names them");
    writeJson(*this, v);
    return *this;
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    return value(v);
  } else if constexpr (isStringLike<T>) {
    return value(std::string_view(v));
  } else if constexpr (std::is_same_v<T, JsonValue> || std::is_same_v<T, Time>) {
    return value(v);
  } else if constexpr (IsOptional<T>::value) {
    if (!v) return null();
    return write(*v);
  } else if constexpr (IsByteVector<T>::value) {
    return bytes(v);
  } else if constexpr (IsVector<T>::value || IsArray<T>::value || IsSpan<T>::value) {
    beginArray();
    for (const auto& item : v) write(item);
    return endArray();
  } else if constexpr (IsMap<T>::value) {
    // Keys sort by the bytes of their text whatever the map's own order
    // (integer keys too, as every reader of the file sees them).
    std::vector<std::pair<std::string, const typename T::mapped_type*>> members;
    members.reserve(v.size());
    for (const auto& [k, item] : v) members.emplace_back(keyText(k), &item);
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    beginObject();
    for (const auto& [k, item] : members) field(k, *item);
    return endObject();
  } else {
    writeJson(*this, v);  // a record type's own writer, found by ADL
    return *this;
  }
}

// Empty as "omit when empty" understands it: false, zero, "", an absent
// optional, an empty list or map. Records have no empty form.
template <class T>
bool jsonEmpty(const T& v) {
  using namespace json_detail;
  if constexpr (std::is_arithmetic_v<T>) {
    return v == T(0);
  } else if constexpr (isStringLike<T>) {
    return std::string_view(v).empty();
  } else if constexpr (IsOptional<T>::value) {
    return !v.has_value();
  } else if constexpr (IsVector<T>::value || IsMap<T>::value || IsSpan<T>::value || IsArray<T>::value) {
    return v.size() == 0;
  } else {
    static_assert(IsOptional<T>::value, "this type has no empty form; use field()");
    return false;
  }
}

template <class T>
JsonWriter& JsonWriter::fieldOmitEmpty(std::string_view name, const T& v) {
  if (jsonEmpty(v)) return *this;
  return field(name, v);
}

template <class T>
JsonWriter& JsonWriter::fieldNullIfEmpty(std::string_view name, const T& list) {
  key(name);
  if (list.size() == 0) return null();
  return write(list);
}

template <class T>
Result<std::string> encodeJson(const T& v, JsonStyle style) {
  JsonWriter w(style);
  w.write(v);
  return w.finish();
}

template <class T>
Result<std::string> encodeJsonLine(const T& v, JsonStyle style) {
  auto text = encodeJson(v, style);
  if (text) text->push_back('\n');
  return text;
}

}  // namespace kelmor
