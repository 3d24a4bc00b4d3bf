// A parsed JSON value, kept as read: numbers keep their literal text so
// that an integer of 64 bits or a float32 field decodes exactly, and object
// members keep their order (a key given twice counts with its last value).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelmor {

class JsonValue {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  struct Member;

  JsonValue() = default;                                   // null
  static JsonValue boolean(bool value);
  static JsonValue number(std::string literal);            // the literal as written ("1e-7")
  static JsonValue string(std::string value);
  static JsonValue array();
  static JsonValue object();

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isObject() const { return kind_ == Kind::Object; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool asBool() const { return flag_; }                    // the value of a Bool
  const std::string& text() const { return text_; }        // a String's value or a Number's literal
  const std::vector<JsonValue>& items() const { return items_; }   // an Array's elements
  const std::vector<Member>& members() const { return members_; }  // an Object's members in order
  const JsonValue* find(std::string_view key) const;       // the last member with the key, or null

  JsonValue& push(JsonValue item);                         // appends to an Array; the element added
  JsonValue& add(std::string key, JsonValue value);        // appends a member to an Object; its value

 private:
  Kind kind_ = Kind::Null;
  bool flag_ = false;
  std::string text_;
  std::vector<JsonValue> items_;
  std::vector<Member> members_;
};

struct JsonValue::Member {
  std::string key;
  JsonValue value;
};

const char* jsonKindName(JsonValue::Kind kind);  // "null", "bool", "number", "string", "array", "object"

}  // namespace kelmor
