/*
 * Builds JsonValue nodes through named constructors that set the kind and the one field that kind
 * uses, leaving the rest at their defaults. Lookup and appending work directly on the member and
 * item vectors, with no check of the kind.
 */
#include "base/json_value.h"

namespace kelmor {

JsonValue JsonValue::boolean(bool value) {
  JsonValue v;
  v.kind_ = Kind::Bool;
  v.flag_ = value;
  return v;
}

JsonValue JsonValue::number(std::string literal) {
  JsonValue v;
  v.kind_ = Kind::Number;
  v.text_ = std::move(literal);
  return v;
}

JsonValue JsonValue::string(std::string value) {
  JsonValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(value);
  return v;
}

JsonValue JsonValue::array() {
  JsonValue v;
  v.kind_ = Kind::Array;
  return v;
}

JsonValue JsonValue::object() {
  JsonValue v;
  v.kind_ = Kind::Object;
  return v;
}

// Searching from the back makes a repeated key resolve to its last member: in {"a":1,"a":2} it
// finds 2.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

// The returned reference points into items_, so a later push may move it when the vector grows;
// add behaves the same for members_.
JsonValue& JsonValue::push(JsonValue item) { return items_.emplace_back(std::move(item)); }

JsonValue& JsonValue::add(std::string key, JsonValue value) {
  return members_.emplace_back(Member{std::move(key), std::move(value)}).value;
}

const char* jsonKindName(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return "bool";
    case JsonValue::Kind::Number: return "number";
    case JsonValue::Kind::String: return "string";
    case JsonValue::Kind::Array: return "array";
    case JsonValue::Kind::Object: return "object";
  }
  // Only a value outside the listed enumerators reaches this fallback.
  return "value";
}

}  // namespace kelmor
