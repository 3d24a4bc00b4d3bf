// The SAX handler that turns nlohmann-json's events into JsonValue trees;
// shared by the document reader and the streaming reader, and kept out of
// public headers so that only these two sources pay for the parser.
#pragma once

#include "base/error.h"
#include "base/json_value.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kelmor::json_detail {

inline constexpr std::size_t kMaxDepth = 10000;  // deeper input is refused rather than risking the stack

// "json: parse error at line 1, column 2: ..." from the parser's exception.
Error parseError(const nlohmann::detail::exception& ex);
Error tooDeep();

// Builds one value from SAX events; the events of a value start at the
// first call and the value is complete when its last container closes.
class TreeBuilder {
 public:
  bool complete() const { return complete_; }
  bool started() const { return started_; }
  JsonValue& value() { return root_; }
  const std::optional<Error>& error() const { return error_; }
  void setError(Error e) {
    if (!error_) error_ = std::move(e);
  }

  bool null() { return put(JsonValue()); }
  bool boolean(bool v) { return put(JsonValue::boolean(v)); }
  bool number(std::string literal) { return put(JsonValue::number(std::move(literal))); }
  bool string(std::string& v) { return put(JsonValue::string(std::move(v))); }
  bool key(std::string& k) {
    key_ = std::move(k);
    return true;
  }
  bool startObject() { return open(JsonValue::object()); }
  bool startArray() { return open(JsonValue::array()); }
  bool close() {
    stack_.pop_back();
    if (stack_.empty()) complete_ = true;
    return true;
  }
  std::size_t depth() const { return stack_.size(); }

 private:
  JsonValue* place(JsonValue v) {
    started_ = true;
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    JsonValue* top = stack_.back();
    if (top->isArray()) return &top->push(std::move(v));
    return &top->add(std::move(key_), std::move(v));
  }
  bool put(JsonValue v) {
    place(std::move(v));
    if (stack_.empty()) complete_ = true;
    return true;
  }
  bool open(JsonValue v) {
    if (stack_.size() >= kMaxDepth) {
      setError(tooDeep());
      return false;
    }
    stack_.push_back(place(std::move(v)));
    return true;
  }

  JsonValue root_;
  std::vector<JsonValue*> stack_;
  std::string key_;
  bool started_ = false;
  bool complete_ = false;
  std::optional<Error> error_;
};

std::string integerText(std::int64_t v);
std::string integerText(std::uint64_t v);

}  // namespace kelmor::json_detail
