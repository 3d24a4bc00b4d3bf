#include "base/json_scan.h"

#include "base/file.h"
#include "base/number.h"

#include <simdjson.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace kelmor {
namespace json_detail {

namespace sj = simdjson::ondemand;

// The state of one scan: simdjson's parser and document, and the chain of
// containers entered. A thread keeps one cursor for its next scan, so that
// the parser's buffers are set up once rather than for every file.
class ScanCursor : public ScanState {
 public:
  using Kind = JsonScanner::Kind;

  ScanCursor() { frames_.reserve(JsonScanner::kMaxDepth); }

  bool open(std::string_view text) {
    // simdjson reads a little beyond the end of the text, which therefore
    // goes into a buffer of our own with room for that.
    if (buffer_.size() < text.size() + simdjson::SIMDJSON_PADDING) buffer_.resize(text.size() + simdjson::SIMDJSON_PADDING);
    if (!text.empty()) std::memcpy(buffer_.data(), text.data(), text.size());
    size_ = text.size();
    return start(0);
  }

  Status openFile(const std::string& path, std::size_t limit, bool skipBom) {
    size_ = 0;
    Result<std::size_t> size = readFileInto(path, limit, buffer_);
    if (!size) {
      failWith();
      return fail(size.error());
    }
    size_ = *size;
    if (buffer_.size() < size_ + simdjson::SIMDJSON_PADDING) buffer_.resize(size_ + simdjson::SIMDJSON_PADDING);
    start(skipBom && text().substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    return {};
  }

  std::string_view text() const { return std::string_view(buffer_.data(), size_); }
  // A large buffer is not kept for the next scan of the thread.
  void release() {
    if (buffer_.size() > kKeep) {
      buffer_ = std::string();
      parser_ = sj::parser();
    }
  }


  bool atEnd() {
    if (failed || root_ || depth_ != 0) return false;
    auto where = doc_.current_location();
    return where.error() == simdjson::OUT_OF_BOUNDS;
  }

  Kind peek() {
    if (failed || !haveValue_) return Kind::Invalid;
    sj::json_type type;
    if ((root_ ? doc_.type() : cur_->type()).get(type)) return Kind::Invalid;
    switch (type) {
      case sj::json_type::array: return Kind::Array;
      case sj::json_type::object: return Kind::Object;
      case sj::json_type::number: return Kind::Number;
      case sj::json_type::string: return Kind::String;
      case sj::json_type::boolean: return Kind::Bool;
      case sj::json_type::null: return Kind::Null;
    }
    return Kind::Invalid;
  }

  bool null() {
    if (!take()) return false;
    bool isNull = false;
    if ((wasRoot_ ? doc_.is_null() : cur_->is_null()).get(isNull) || !isNull) return failWith();
    return true;
  }

  bool boolean(bool& out) {
    if (!take()) return false;
    if ((wasRoot_ ? doc_.get_bool() : cur_->get_bool()).get(out)) return failWith();
    return true;
  }

  bool integer(std::int64_t& out) {
    if (!take()) return false;
    if ((wasRoot_ ? doc_.get_int64() : cur_->get_int64()).get(out)) return failWith();
    return true;
  }

  bool integer(std::uint64_t& out) {
    if (!take()) return false;
    if ((wasRoot_ ? doc_.get_uint64() : cur_->get_uint64()).get(out)) return failWith();
    return true;
  }

  bool number(double& out) {
    if (!take()) return false;
    // simdjson rounds correctly, as from_chars does for parseNumber.
    if ((wasRoot_ ? doc_.get_double() : cur_->get_double()).get(out)) return failWith();
    asTheTreeReads(wasRoot_ ? rootToken() : cur_->raw_json_token(), out);
    return true;
  }

  bool number(float& out) {
    if (!take()) return false;
    double checked = 0;
    if ((wasRoot_ ? doc_.get_double() : cur_->get_double()).get(checked)) return failWith();
    // Read at single precision from the literal itself: rounding the double
    // once more could land a step away from the nearest float.
    const std::string_view text = literal();
    Result<float> v = parseFloat32(text);
    if (!v) return failWith();
    out = text == "-0" ? 0.0f : *v;
    return true;
  }

  bool string(std::string& out) {
    if (!take()) return false;
    std::string_view s;
    if ((wasRoot_ ? doc_.get_string() : cur_->get_string()).get(s)) return failWith();
    if (!wellFormed(s)) return failWith();
    out.assign(s);
    return true;
  }

  bool skip() {
    switch (peek()) {
      case Kind::Null: return null();
      case Kind::Bool: {
        bool b = false;
        return boolean(b);
      }
      case Kind::Number: {
        double d = 0;
        return number(d);
      }
      case Kind::String: {
        std::string_view s;
        if (!take()) return false;
        if ((wasRoot_ ? doc_.get_string() : cur_->get_string()).get(s) || !wellFormed(s)) return failWith();
        return true;
      }
      case Kind::Array: {
        if (!enterArray()) return false;
        for (bool first = true; item(first); first = false)
          if (!skip()) return false;
        return !failed;
      }
      case Kind::Object: {
        if (!enterObject()) return false;
        std::string_view k;
        for (bool first = true; member(first); first = false)
          if (!key(k) || !skip()) return false;
        return !failed;
      }
      case Kind::Invalid: break;
    }
    return failWith();
  }

  bool enterObject() {
    Frame* f = push(true);
    if (f == nullptr) return false;
    if ((wasRoot_ ? doc_.get_object() : cur_->get_object()).get(f->object)) return failWith();
    if (f->object.begin().get(f->members)) return failWith();
    return true;
  }

  bool member(bool first) {
    if (failed || frames_.empty() || !frames_.back().isObject) return failWith();
    Frame& f = frames_.back();
    haveValue_ = false;
    if (!first) ++f.members;
    if (!(f.members != f.object.end())) return close();
    if ((*f.members).get(f.field)) return failWith();
    cur_ = &f.field.value();
    haveValue_ = true;
    return true;
  }

  bool key(std::string_view& out) {
    if (failed || !haveValue_ || frames_.empty() || !frames_.back().isObject) return failWith();
    if (frames_.back().field.unescaped_key().get(out) || !wellFormed(out)) return failWith();
    return true;
  }

  bool keyIs(std::string_view plain) {
    if (failed || !haveValue_ || frames_.empty() || !frames_.back().isObject) return false;
    return frames_.back().field.key().unsafe_is_equal(plain);
  }

  bool enterArray() {
    Frame* f = push(false);
    if (f == nullptr) return false;
    if ((wasRoot_ ? doc_.get_array() : cur_->get_array()).get(f->array)) return failWith();
    if (f->array.begin().get(f->items)) return failWith();
    return true;
  }

  bool item(bool first) {
    if (failed || frames_.empty() || frames_.back().isObject) return failWith();
    Frame& f = frames_.back();
    haveValue_ = false;
    if (!first) ++f.items;
    if (!(f.items != f.array.end())) return close();
    if ((*f.items).get(f.element)) return failWith();
    cur_ = &f.element;
    haveValue_ = true;
    return true;
  }

  // The bulk of every record: its members are walked here, with simdjson's
  // iterators in local variables rather than in a frame, and plain values
  // decoded on the spot.
  bool object(JsonScanner& owner, const JsonScanField* fields, std::size_t count, void* record, std::uint8_t* flags,
              bool strict) {
    using F = JsonScanField::Kind;
    if (failed || !haveValue_ || depth_ == JsonScanner::kMaxDepth) return failWith();
    sj::object object;
    if (simdjson::error_code e = (root_ ? doc_.get_object() : cur_->get_object()).get(object)) {
      // A value of another kind is read nowhere, so null can still be read.
      return e == simdjson::INCORRECT_TYPE && null();
    }
    take();
    ++depth_;
    std::size_t expected = 0;
    for (auto next : object) {
      if (next.error()) return failWith();
      sj::field& field = next.value_unsafe();
      const JsonScanField* d = nullptr;
      // Writers put the keys in the order of their lists, so the key after
      // the last one found is tried first, on the text as it stands.
      if (expected < count && keyIs(field, fields[expected])) {
        d = &fields[expected];
      } else {
        std::string_view k;
        if (field.unescaped_key().get(k) || !wellFormed(k)) return failWith();
        for (std::size_t i = 0; i < count; ++i) {
          if (std::string_view(fields[i].key, fields[i].keySize) == k) {
            d = &fields[i];
            break;
          }
        }
      }
      sj::value& v = field.value();
      void* target = nullptr;
      if (d != nullptr) {
        expected = static_cast<std::size_t>(d - fields) + 1;
        std::uint8_t& flag = flags[d - fields];
        // A key given twice counts with its last value alone in the tree.
        if (flag & JsonScanField::Seen) return failWith();
        flag = JsonScanField::Seen;
        target = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(record) + d->at);
        if (d->kind == F::Double) {
          // The bulk of every large record, kept apart from the other kinds.
          ++reads;
          double x = 0;
          if (v.get_double().get(x)) {
            if (!leftAsIs(v)) return failWith();
            continue;
          }
          asTheTreeReads(v.raw_json_token(), x);
          *static_cast<double*>(target) = x;
          flag |= JsonScanField::Given;
          continue;
        }
        if (d->kind >= F::Bool) {
          ++reads;
          const simdjson::error_code e = plain(v, d->kind, target);
          if (e == simdjson::SUCCESS) {
            flag |= JsonScanField::Given;
          } else if (e != simdjson::INCORRECT_TYPE || !leftAsIs(v)) {
            return failWith();
          }
          continue;
        }
      } else if (strict) {
        return failWith();  // the tree names the key
      }
      cur_ = &v;
      haveValue_ = true;
      if (d == nullptr) {
        if (!skip()) return false;
        continue;
      }
      if (peek() != Kind::Null) flags[d - fields] |= JsonScanField::Given;
      if (d->kind == F::Declared ? !skip() : !d->decode(owner, strict, target) || failed) return failWith();
    }
    --depth_;
    ++reads;
    return !failed;
  }

  // The elements of an array of records, each read by object().
  bool records(JsonScanner& owner, const JsonScanField* fields, std::size_t count, void* (*append)(void*), void* list,
               bool strict) {
    if (count > kMaxRecordKeys) return failWith();
    std::uint8_t flags[kMaxRecordKeys];
    return elements([&] {
      std::memset(flags, 0, count);
      return object(owner, fields, count, append(list), flags, strict);
    });
  }

  // The elements of an array, each handed to `element`.
  bool array(JsonScanner& owner, bool (*element)(JsonScanner&, void*), void* context) {
    return elements([&] { return element(owner, context); });
  }

  bool busy = false;  // in use by a scan of this thread

 private:
  // Starts a scan of the text in buffer_ from `skip` bytes in.
  bool start(std::size_t skip) {
    failed = false;
    reads = 0;
    depth_ = 0;
    frames_.clear();
    root_ = true;
    haveValue_ = true;
    cur_ = nullptr;
    std::memset(buffer_.data() + size_, 0, simdjson::SIMDJSON_PADDING);
    // simdjson skips a UTF-8 byte-order mark, which the document parser
    // refuses; a caller that takes one removes it first.
    if (text().substr(skip, 3) == "\xEF\xBB\xBF") return failWith();
    if (parser_.iterate(buffer_.data() + skip, size_ - skip, buffer_.size() - skip).get(doc_)) return failWith();
    return true;
  }

  static constexpr std::size_t kKeep = 4 << 20;  // bytes of text whose buffers a thread keeps
  static constexpr std::size_t kMaxRecordKeys = 64;  // keys of a record read by records()

  struct Frame {
    bool isObject = false;
    sj::object object;
    sj::object_iterator members;
    sj::field field;
    sj::array array;
    sj::array_iterator items;
    sj::value element;
  };

  bool failWith() {
    failed = true;
    haveValue_ = false;
    return false;
  }
  bool close() {
    frames_.pop_back();
    --depth_;
    ++reads;
    return false;
  }

  // A plain value of a member into its target; INCORRECT_TYPE for a value
  // of another kind, null among them.
  simdjson::error_code plain(sj::value& v, JsonScanField::Kind kind, void* t) {
    using F = JsonScanField::Kind;
    switch (kind) {
      case F::Double: {
        double x = 0;
        if (auto e = v.get_double().get(x)) return e;
        asTheTreeReads(v.raw_json_token(), x);
        *static_cast<double*>(t) = x;
        return simdjson::SUCCESS;
      }
      case F::Float: {
        double x = 0;
        if (auto e = v.get_double().get(x)) return e;
        // Read at single precision from the literal itself (see number).
        const std::string_view lit = literalOf(v);
        Result<float> f = parseFloat32(lit);
        if (!f) return simdjson::NUMBER_ERROR;
        *static_cast<float*>(t) = lit == "-0" ? 0.0f : *f;
        return simdjson::SUCCESS;
      }
      case F::Int8: return signedInto<std::int8_t>(v, t);
      case F::Int16: return signedInto<std::int16_t>(v, t);
      case F::Int32: return signedInto<std::int32_t>(v, t);
      case F::Int64: return signedInto<std::int64_t>(v, t);
      case F::UInt8: return unsignedInto<std::uint8_t>(v, t);
      case F::UInt16: return unsignedInto<std::uint16_t>(v, t);
      case F::UInt32: return unsignedInto<std::uint32_t>(v, t);
      case F::UInt64: return unsignedInto<std::uint64_t>(v, t);
      case F::Bool: return v.get_bool().get(*static_cast<bool*>(t));
      case F::String: {
        std::string_view text;
        if (auto e = v.get_string().get(text)) return e;
        if (!wellFormed(text)) return simdjson::STRING_ERROR;
        static_cast<std::string*>(t)->assign(text);
        return simdjson::SUCCESS;
      }
      default: return simdjson::UNEXPECTED_ERROR;
    }
  }

  // Sets a double simdjson has read from `token` (the number and the white
  // space after it) to what the document parser reads.
  [[gnu::always_inline]] static void asTheTreeReads(std::string_view token, double& x) {
    const std::size_t sign = !token.empty() && token[0] == '-';
    if (token.size() <= sign || token[sign] != '0') return;
    const std::string_view literal = trimmed(token);
    // The document parser reads "-0" as an integer, which has no sign.
    if (literal == "-0") {
      x = 0;
      return;
    }
    // simdjson 3.0 reads a fraction written "0." (or "-0.") followed by more
    // than 19 significant digits from their sum wrapped at 64 bits, far
    // from its value: its test for too many digits counts the leading
    // zeros instead. Such a literal is read from its text.
    if (literal.size() <= sign + 21) return;
    std::size_t i = sign + 2;
    while (i < literal.size() && literal[i] == '0') ++i;
    const std::size_t first = i;
    while (i < literal.size() && literal[i] >= '0' && literal[i] <= '9') ++i;
    if (i - first <= 19) return;
    if (Result<double> exact = parseNumber(literal)) x = *exact;
  }

  // After a plain read refused a value of another kind: only a null of the
  // right spelling is left, and leaves the target as it is.
  static bool leftAsIs(sj::value& v) {
    bool isNull = false;
    return !v.is_null().get(isNull) && isNull;
  }

  // The key as it stands in the text against a declared one, which holds
  // no quote or backslash; simdjson's padding keeps the closing quote's
  // byte readable.
  [[gnu::always_inline]] static bool keyIs(sj::field& field, const JsonScanField& d) {
    const char* raw = field.key().raw();
    if (d.mask[0] != 0) {
      // The key lies in the text, which the padding follows: 16 bytes from
      // its start are always readable.
      std::uint64_t w[2];
      std::memcpy(w, raw, sizeof w);
      return ((w[0] & d.mask[0]) == d.head[0]) & ((w[1] & d.mask[1]) == d.head[1]);
    }
    if (raw[d.keySize] != '"') return false;
    for (std::uint32_t i = 0; i < d.keySize; ++i)
      if (raw[i] != d.key[i]) return false;
    return true;
  }

  template <class T>
  [[gnu::always_inline]] static simdjson::error_code signedInto(sj::value& v, void* t) {
    std::int64_t n = 0;
    if (auto e = v.get_int64().get(n)) return e;
    if (!std::in_range<T>(n)) return simdjson::NUMBER_OUT_OF_RANGE;
    *static_cast<T*>(t) = static_cast<T>(n);
    return simdjson::SUCCESS;
  }
  template <class T>
  [[gnu::always_inline]] static simdjson::error_code unsignedInto(sj::value& v, void* t) {
    std::uint64_t n = 0;
    if (auto e = v.get_uint64().get(n)) return e;
    if (!std::in_range<T>(n)) return simdjson::NUMBER_OUT_OF_RANGE;
    *static_cast<T*>(t) = static_cast<T>(n);
    return simdjson::SUCCESS;
  }

  // Reads an array, each element by `each` with the element at hand.
  template <class Each>
  bool elements(Each&& each) {
    if (!take() || depth_ == JsonScanner::kMaxDepth) return failWith();
    sj::array array;
    if ((wasRoot_ ? doc_.get_array() : cur_->get_array()).get(array)) return failWith();
    ++depth_;
    for (auto next : array) {
      if (next.error()) return failWith();
      cur_ = &next.value_unsafe();
      haveValue_ = true;
      if (!each() || failed) return failWith();
    }
    --depth_;
    ++reads;
    return !failed;
  }

  // Claims the value at hand for one read.
  bool take() {
    if (failed || !haveValue_) return failWith();
    haveValue_ = false;
    wasRoot_ = root_;
    root_ = false;
    ++reads;
    return true;
  }

  // Claims the value at hand as a container and makes a frame for it.
  Frame* push(bool isObject) {
    if (!take() || depth_ == JsonScanner::kMaxDepth) {
      failWith();
      return nullptr;
    }
    ++depth_;
    Frame& f = frames_.emplace_back();
    f.isObject = isObject;
    return &f;
  }

  // The literal of the number just read, as written.
  std::string_view literal() { return trimmed(wasRoot_ ? rootToken() : cur_->raw_json_token()); }
  // The top-level value's token: the number and the white space after it.
  std::string_view rootToken() {
    std::string_view raw;
    if (doc_.raw_json_token().get(raw)) return {};
    return raw;
  }
  static std::string_view literalOf(sj::value& v) { return trimmed(v.raw_json_token()); }
  static std::string_view trimmed(std::string_view raw) {
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\n' || raw.back() == '\r' || raw.back() == '\t'))
      raw.remove_suffix(1);
    return raw;
  }

  // simdjson writes a lone surrogate escape as the three bytes of its code
  // point, which are no UTF-8; the document parser refuses them.
  static bool wellFormed(std::string_view s) {
    for (std::size_t i = s.find('\xED'); i != std::string_view::npos; i = s.find('\xED', i + 1)) {
      if (i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xA0) return false;
    }
    return true;
  }

  sj::parser parser_;
  sj::document doc_;
  std::string buffer_;         // the text, then simdjson's padding
  std::size_t size_ = 0;       // bytes of text in buffer_
  std::vector<Frame> frames_;  // containers entered through enterObject and enterArray
  sj::value* cur_ = nullptr;   // the value at hand below the top level
  std::size_t depth_ = 0;      // containers open, frames or not
  bool root_ = true;           // the top-level value is next
  bool wasRoot_ = false;       // the value just claimed is the top-level one
  bool haveValue_ = false;     // a value is at hand to read
};

namespace {

thread_local ScanCursor threadCursor;

ScanCursor* claimCursor() {
  if (!threadCursor.busy) {
    threadCursor.busy = true;
    return &threadCursor;
  }
  // A reader that scans another text while its own is open.
  ScanCursor* c = new ScanCursor;
  c->busy = true;
  return c;
}

void returnCursor(ScanCursor* c) {
  if (c == &threadCursor) {
    c->release();
    c->busy = false;
  } else {
    delete c;
  }
}

}  // namespace
}  // namespace json_detail

void JsonScanField::setKeyWords() {
  head[0] = head[1] = mask[0] = mask[1] = 0;
  if constexpr (std::endian::native != std::endian::little) return;
  if (keySize + 1 > 16) return;
  for (std::uint32_t i = 0; i <= keySize; ++i) {
    const std::uint64_t byte = static_cast<unsigned char>(i < keySize ? key[i] : '"');
    head[i / 8] |= byte << (8 * (i % 8));
    mask[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
  }
}

JsonScanner::JsonScanner(std::string_view text) : JsonScanner() { cursor_->open(text); }
JsonScanner::JsonScanner() : cursor_(json_detail::claimCursor()), state_(cursor_) { state_->failed = true; }
Status JsonScanner::openFile(const std::string& path, std::size_t limit, bool skipBom) {
  return cursor_->openFile(path, limit, skipBom);
}
std::string_view JsonScanner::text() const { return cursor_->text(); }
JsonScanner::~JsonScanner() { json_detail::returnCursor(cursor_); }

bool JsonScanner::atEnd() { return cursor_->atEnd(); }
JsonScanner::Kind JsonScanner::peek() { return cursor_->peek(); }
bool JsonScanner::null() { return cursor_->null(); }
bool JsonScanner::boolean(bool& out) { return cursor_->boolean(out); }
bool JsonScanner::integer(std::int64_t& out) { return cursor_->integer(out); }
bool JsonScanner::integer(std::uint64_t& out) { return cursor_->integer(out); }
bool JsonScanner::number(double& out) { return cursor_->number(out); }
bool JsonScanner::number(float& out) { return cursor_->number(out); }
bool JsonScanner::string(std::string& out) { return cursor_->string(out); }
bool JsonScanner::skip() { return cursor_->skip(); }
bool JsonScanner::enterObject() { return cursor_->enterObject(); }
bool JsonScanner::member(bool first) { return cursor_->member(first); }
bool JsonScanner::key(std::string_view& key) { return cursor_->key(key); }
bool JsonScanner::keyIs(std::string_view plain) { return cursor_->keyIs(plain); }
bool JsonScanner::enterArray() { return cursor_->enterArray(); }
bool JsonScanner::item(bool first) { return cursor_->item(first); }
bool JsonScanner::object(const JsonScanField* fields, std::size_t count, void* record, std::uint8_t* flags,
                         bool strict) {
  return cursor_->object(*this, fields, count, record, flags, strict);
}
bool JsonScanner::records(const JsonScanField* fields, std::size_t count, void* (*append)(void* list), void* list,
                          bool strict) {
  return cursor_->records(*this, fields, count, append, list, strict);
}
bool JsonScanner::array(bool (*element)(JsonScanner& scanner, void* context), void* context) {
  return cursor_->array(*this, element, context);
}

}  // namespace kelmor
