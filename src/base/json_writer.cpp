/*
 * Writes JSON into one string as calls arrive, keeping a stack of frames that records for each
 * open object or array whether it is an object and how many entries it has so far. Every value
 * passes through beforeValue for its comma and indentation, except directly after key(), which
 * writes those itself and sets afterKey_. An error such as a non-finite number is recorded once
 * and null is written in its place so the nesting stays balanced; finish then returns the error
 * instead of the text. Nesting rules are checked only by assert.
 */
#include "base/json_writer.h"

#include "base/base64.h"
#include "base/number.h"
#include "base/utf8.h"

#include <cassert>
#include <cmath>

namespace kelmor {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// ASCII bytes are escaped one at a time; from a byte of 0x80 up, a whole UTF-8 rune is decoded so
// a valid sequence is copied unchanged.
void appendEscaped(std::string& out, std::string_view s) {
  out += '"';
  while (!s.empty()) {
    auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          // Control bytes, and the three characters that would let the
          // text be read as markup when it is embedded in a page.
          if (b < 0x20 || b == '<' || b == '>' || b == '&') {
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
          } else {
            out += static_cast<char>(b);
          }
      }
      s.remove_prefix(1);
      continue;
    }
    DecodedRune r = decodeRune(s);
    if (r.width == 1) {
      out += "\\ufffd";  // not UTF-8: each bad byte becomes one replacement character
    } else if (r.rune == 0x2028 || r.rune == 0x2029) {
      out += r.rune == 0x2028 ? "\\u2028" : "\\u2029";  // line separators end a line in script texts
    } else {
      out.append(s.substr(0, r.width));
    }
    s.remove_prefix(r.width);
  }
  out += '"';
}

Error unsupported(double v) { return Error("json: unsupported value: " + formatNumber(v), ErrorKind::Invalid); }

}  // namespace

JsonWriter::JsonWriter(JsonStyle style) : style_(style) {}

void JsonWriter::newline() {
  out_ += '\n';
  // Indentation follows the stack size, so the end calls pop first and their closing bracket lines
  // up with its opener.
  out_.append(2 * stack_.size(), ' ');
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (stack_.empty()) return;
  Frame& top = stack_.back();
  assert(!top.object && "a member needs key() first");
  // The post-increment makes only the first entry go without a comma.
  if (top.count++ > 0) out_ += ',';
  if (style_ == JsonStyle::Indented) newline();
}

JsonWriter& JsonWriter::key(std::string_view name) {
  assert(!stack_.empty() && stack_.back().object && !afterKey_ && "key() outside an object");
  Frame& top = stack_.back();
  if (top.count++ > 0) out_ += ',';
  if (style_ == JsonStyle::Indented) newline();
  appendEscaped(out_, name);
  out_ += style_ == JsonStyle::Indented ? ": " : ":";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::beginObject() {
  beforeValue();
  out_ += '{';
  stack_.push_back({true, 0});
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  assert(!stack_.empty() && stack_.back().object && !afterKey_);
  int count = stack_.back().count;
  stack_.pop_back();
  // An empty container gets no newline, giving {} or [] even in the indented style.
  if (count > 0 && style_ == JsonStyle::Indented) newline();
  out_ += '}';
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  beforeValue();
  out_ += '[';
  stack_.push_back({false, 0});
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  assert(!stack_.empty() && !stack_.back().object);
  int count = stack_.back().count;
  stack_.pop_back();
  if (count > 0 && style_ == JsonStyle::Indented) newline();
  out_ += ']';
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::value(bool v) {
  beforeValue();
  out_ += v ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t v) {
  beforeValue();
  out_ += std::to_string(v);
  return *this;
}

JsonWriter& JsonWriter::unsignedInteger(std::uint64_t v) {
  beforeValue();
  out_ += std::to_string(v);
  return *this;
}

JsonWriter& JsonWriter::value(double v) {
  beforeValue();
  if (!std::isfinite(v)) {
    setError(unsupported(v));
    out_ += "null";  // keeps the structure; the text is never handed out
    return *this;
  }
  out_ += jsonNumber(v);
  return *this;
}

JsonWriter& JsonWriter::value(float v) {
  beforeValue();
  if (!std::isfinite(v)) {
    setError(unsupported(v));
    out_ += "null";
    return *this;
  }
  out_ += jsonNumber32(v);
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view v) {
  beforeValue();
  appendEscaped(out_, v);
  return *this;
}

JsonWriter& JsonWriter::bytes(std::span<const std::uint8_t> v) { return value(std::string_view(base64Encode(v))); }

JsonWriter& JsonWriter::value(const Time& v) {
  CivilTime c = toCivil(v);
  // Years outside 0..9999 record an error and write null, like a non-finite number.
  if (c.year < 0 || c.year > 9999) {
    setError(Error("json: time year outside of range [0,9999]", ErrorKind::Invalid));
    return null();
  }
  return value(std::string_view(formatRFC3339(v)));
}

JsonWriter& JsonWriter::value(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return null();
    case JsonValue::Kind::Bool: return value(v.asBool());
    case JsonValue::Kind::Number:
      beforeValue();
      // The literal is copied as parsed, with no reformatting by jsonNumber.
      out_ += v.text();
      return *this;
    case JsonValue::Kind::String: return value(std::string_view(v.text()));
    case JsonValue::Kind::Array:
      beginArray();
      for (const JsonValue& item : v.items()) value(item);
      return endArray();
    case JsonValue::Kind::Object:
      beginObject();
      // Every member is written in order, a repeated key included, so the text keeps the parsed
      // member list as it was.
      for (const JsonValue::Member& m : v.members()) {
        key(m.key);
        value(m.value);
      }
      return endObject();
  }
  return *this;
}

void JsonWriter::setError(Error error) {
  if (!error_) error_ = std::move(error);
}

Result<std::string> JsonWriter::finish() {
  if (error_) return fail(*error_);
  assert(stack_.empty() && !afterKey_ && "unclosed object or array");
  return std::move(out_);
}

}  // namespace kelmor
