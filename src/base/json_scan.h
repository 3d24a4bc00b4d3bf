// A pull reader of JSON text that hands out values one at a time, straight
// from the text, with no tree in between: the fast way to decode the large
// records the program writes itself (cache entries, history sessions).
//
// It accepts exactly what the document parser accepts (RFC 8259 numbers,
// strings of valid UTF-8 with every escape form, whitespace of space, tab,
// CR and LF), but gives no messages: after the first fault every call fails
// and failed() is true, and the caller falls back to the document parser,
// which says what is wrong. Nesting deeper than 256 levels is such a fault.
//
//   JsonScanner s(text);
//   std::string_view key;
//   if (s.enterObject())
//     for (bool first = true; s.member(first); first = false)
//       if (s.keyIs("name")) s.string(name); else if (s.key(key)) s.skip();
//   if (s.failed()) ...
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelmor {

class JsonScanner {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object, Invalid };

  static constexpr int kMaxDepth = 256;  // deeper input fails here and is left to the document parser

  explicit JsonScanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool failed() const { return failed_; }
  void fail() { failed_ = true; }              // marks the input as one this reader does not take
  const char* position() const { return p_; }  // where reading goes on, white space included
  Kind peek();                                 // the kind of the next value, by its first byte; Invalid at the end

  bool null();                                 // reads null
  bool boolean(bool& out);                     // reads true or false
  bool number(std::string_view& literal);      // reads a number and gives its literal as written
  bool number(double& out);                    // reads a number as parseNumber reads its literal
  bool number(float& out);                     // reads a number as parseFloat32 reads its literal
  bool string(std::string& out);               // reads a string, unescaped, into out (replacing it)
  bool skip();                                 // reads past one value of any kind, checking it whole

  bool enterObject();                          // reads "{"
  bool member(bool first);                     // true when a member follows (a comma before all but the first), false at "}" (read)
  bool key(std::string_view& key);             // reads a member's key and colon; valid until the next key
  // Reads the key and colon only if the key is exactly `plain`, which must
  // be printable ASCII without quotes or backslashes (the text is compared
  // as it stands, and such bytes would read otherwise there).
  bool keyIs(std::string_view plain);
  bool enterArray();                           // reads "["
  bool item(bool first);                       // true when an element follows (a comma before all but the first), false at "]" (read)

 private:
  bool failWith() {
    failed_ = true;
    return false;
  }
  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool literal(std::string_view word);
  template <class F>
  bool floating(F& out);
  bool colon();
  bool stringBody(std::string* out, std::string_view* view);
  bool close() {
    ++p_;
    --depth_;
    return false;
  }

  const char* p_;
  const char* end_;
  int depth_ = 0;         // containers entered and not yet left
  bool failed_ = false;
  std::string keyBuffer_;  // a key that had escapes, unescaped
};

inline JsonScanner::Kind JsonScanner::peek() {
  if (failed_) return Kind::Invalid;
  skipSpace();
  if (p_ == end_) return Kind::Invalid;
  switch (*p_) {
    case 'n': return Kind::Null;
    case 't':
    case 'f': return Kind::Bool;
    case '"': return Kind::String;
    case '[': return Kind::Array;
    case '{': return Kind::Object;
    default: return *p_ == '-' || static_cast<unsigned char>(*p_ - '0') < 10 ? Kind::Number : Kind::Invalid;
  }
}

inline bool JsonScanner::member(bool first) {
  if (failed_) return false;
  skipSpace();
  if (p_ == end_) return failWith();
  if (*p_ == '}') return close();
  if (!first) {
    if (*p_ != ',') return failWith();
    ++p_;
    skipSpace();
  }
  return p_ < end_ && *p_ == '"' ? true : failWith();
}

inline bool JsonScanner::item(bool first) {
  if (failed_) return false;
  skipSpace();
  if (p_ == end_) return failWith();
  if (*p_ == ']') return close();
  if (!first) {
    if (*p_ != ',') return failWith();
    ++p_;
  }
  return true;
}

}  // namespace kelmor
