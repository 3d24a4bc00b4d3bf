#include "base/json_scan.h"

#include "base/file.h"
#include "base/number.h"

#include <simdjson.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelmor {
namespace json_detail {

namespace sj = simdjson::ondemand;

namespace {

// The kinds made known, before main runs; read by every scan after.
std::vector<const JsonFlatRecords*>& flatKinds() {
  static std::vector<const JsonFlatRecords*> kinds;
  return kinds;
}

std::atomic<std::size_t> flatMinimum{4096};

}  // namespace

bool registerFlatRecords(const JsonFlatRecords& kind) {
  using F = JsonScanField::Kind;
  if (kind.count == 0) return false;
  for (std::size_t i = 0; i < kind.count; ++i) {
    const F k = kind.fields[i].kind;
    if (k < F::Bool || k > F::Double || kind.fields[i].keySize == 0) return false;
  }
  flatKinds().push_back(&kind);
  return true;
}

std::size_t setFlatRecordsMinimum(std::size_t bytes) {
  return flatMinimum.exchange(bytes, std::memory_order_relaxed);
}

// The state of one scan: simdjson's parser and document, and the chain of
// containers entered. A thread keeps one cursor for its next scan, so that
// the parser's buffers are set up once rather than for every file.
class ScanCursor : public ScanState {
 public:
  using Kind = JsonScanner::Kind;
  static constexpr std::size_t kMaxRecordKeys = 64;  // keys of a record read by records()

  ScanCursor() { frames_.reserve(JsonScanner::kMaxDepth); }

  bool open(std::string_view text) {
    // simdjson reads a little beyond the end of the text, which therefore
    // goes into a buffer of our own with room for that.
    if (buffer_.size() < text.size() + simdjson::SIMDJSON_PADDING) buffer_.resize(text.size() + simdjson::SIMDJSON_PADDING);
    if (!text.empty()) std::memcpy(buffer_.data(), text.data(), text.size());
    size_ = text.size();
    return start(0);
  }

  Status openFile(const std::string& path, std::size_t limit, bool skipBom, FileSource source) {
    size_ = 0;
    Result<std::size_t> size = readFileInto(path, limit, buffer_, source);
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
    dropTaken();
    if (buffer_.size() > kKeep) {
      buffer_ = std::string();
      composed_ = std::string();
      parser_ = sj::parser();
    }
  }
  ~ScanCursor() { dropTaken(); }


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
        // A list read ahead that no one asks for: its stand-in is passed.
        if (taken() != nullptr) return passStandIn();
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
    if (taken()) return failWith();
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
               bool strict, const JsonFlatRecords* flat) {
    if (count > kMaxRecordKeys) return failWith();
    if (Taken* t = taken()) {
      // Read ahead, with no record left out: an empty array stands in its
      // place in what simdjson reads.
      if (flat == nullptr || t->list == nullptr || depth_ + 1 >= JsonScanner::kMaxDepth) return failWith();
      if (!passStandIn()) return false;
      ++reads;
      if (t->kind != flat) {
        // Read ahead as another kind whose keys it also fits: read again
        // as the one asked for.
        t->kind->drop(t->list);
        t->list = flat->make();
        t->kind = flat;
        if (flatList(text_ + t->origin, text_ + t->end, *flat, t->list) != text_ + t->end) return failWith();
      }
      flat->handOver(t->list, list);
      flat->drop(t->list);
      t->list = nullptr;
      return true;
    }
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
    dropTaken();
    const char* const text = buffer_.data() + skip;
    const std::size_t size = size_ - skip;
    text_ = text;
    if (size >= flatMinimum.load(std::memory_order_relaxed) && !flatKinds().empty()) takeFlatLists(text, size);
    if (taken_.empty()) {
      base_ = text;
      if (parser_.iterate(buffer_.data() + skip, size, buffer_.size() - skip).get(doc_)) return failWith();
      return true;
    }
    composeWithoutTaken(text, size);
    base_ = composed_.data();
    if (parser_.iterate(composed_.data(), composedSize_, composed_.size()).get(doc_)) return failWith();
    return true;
  }

  // A list read ahead: where its stand-in lies in the text simdjson reads,
  // and its records until records() takes them.
  struct Taken {
    std::size_t at;      // offset of the stand-in's "[" in what simdjson reads
    std::size_t origin;  // offset of the list's "[" in the text
    std::size_t end;     // in the text: just past the list's "]"
    const JsonFlatRecords* kind;
    void* list;
  };

  // Reads the empty array that stands in for a list read ahead.
  bool passStandIn() {
    sj::array array;
    std::size_t items = 0;
    if (!take() || (wasRoot_ ? doc_.get_array() : cur_->get_array()).get(array) ||
        array.count_elements().get(items) || items != 0)
      return failWith();
    return true;
  }

  void dropTaken() {
    for (Taken& t : taken_)
      if (t.list != nullptr) t.kind->drop(t.list);
    taken_.clear();
    nextTaken_ = 0;
  }

  // The list read ahead whose stand-in is the value at hand, if any.
  Taken* taken() {
    if (taken_.empty() || !haveValue_ || failed) return nullptr;
    std::string_view token;
    if (root_) {
      if (doc_.raw_json_token().get(token)) return nullptr;
    } else {
      token = cur_->raw_json_token();
    }
    const std::size_t at = static_cast<std::size_t>(token.data() - base_);
    // Values are met in the order of the text.
    while (nextTaken_ < taken_.size() && taken_[nextTaken_].at < at) ++nextTaken_;
    if (nextTaken_ < taken_.size() && taken_[nextTaken_].at == at) return &taken_[nextTaken_];
    return nullptr;
  }

  // Finds the long lists of known kinds in the text and reads them. A list
  // is found by the first key of its kind in its first record, then checked
  // to stand outside every string by walking the strings before it.
  void takeFlatLists(const char* text, std::size_t size) {
    const std::size_t minimum = flatMinimum.load(std::memory_order_relaxed);
    std::size_t from = 0;     // where to look for the next list
    std::size_t outside = 0;  // a place known to lie outside every string
    for (;;) {
      std::size_t found = std::string_view::npos;
      for (const JsonFlatRecords* kind : flatKinds()) {
        const std::size_t at = findKey(text, size, from, kind->fields[0]);
        if (at < found) found = at;
      }
      if (found == std::string_view::npos) return;
      from = found + 1;
      // Back from the key to the list's "[": "[", "{" and white space alone.
      std::size_t at = found;
      while (at > 0 && isSpace(text[at - 1])) --at;
      if (at == 0 || text[at - 1] != '{') continue;
      --at;
      while (at > 0 && isSpace(text[at - 1])) --at;
      if (at == 0 || text[at - 1] != '[') continue;
      --at;
      bool broken = false;
      if (!outsideStrings(text, size, outside, at, broken)) {
        if (broken) return;
        continue;
      }
      for (const JsonFlatRecords* kind : flatKinds()) {
        if (!keyAt(text + found + 1, text + size, kind->fields[0])) continue;
        void* list = kind->make();
        const char* end = flatList(text + at, text + size, *kind, list);
        if (end == nullptr || static_cast<std::size_t>(end - (text + at)) < minimum) {
          kind->drop(list);
          continue;
        }
        taken_.push_back({at, at, static_cast<std::size_t>(end - text), kind, list});
        outside = from = static_cast<std::size_t>(end - text);
        break;
      }
    }
  }

  // The text with every list read ahead replaced by "[]", then padding.
  void composeWithoutTaken(const char* text, std::size_t size) {
    std::size_t length = size;
    for (const Taken& t : taken_) length -= t.end - t.at - 2;
    if (composed_.size() < length + simdjson::SIMDJSON_PADDING) composed_.resize(length + simdjson::SIMDJSON_PADDING);
    char* out = composed_.data();
    std::size_t from = 0;
    for (Taken& t : taken_) {
      std::memcpy(out, text + from, t.at - from);
      out += t.at - from;
      t.at = static_cast<std::size_t>(out - composed_.data());
      *out++ = '[';
      *out++ = ']';
      from = t.end;
    }
    std::memcpy(out, text + from, size - from);
    out += size - from;
    composedSize_ = static_cast<std::size_t>(out - composed_.data());
    std::memset(out, 0, simdjson::SIMDJSON_PADDING);
  }

  // Where `"key"` next stands in the text after `from`, or npos.
  static std::size_t findKey(const char* text, std::size_t size, std::size_t from, const JsonScanField& key) {
    const std::string_view all(text, size), k(key.key, key.keySize);
    for (std::size_t at = all.find(k, from + 1); at != std::string_view::npos; at = all.find(k, at + 1))
      if (text[at - 1] == '"' && at + k.size() < size && text[at + k.size()] == '"') return at - 1;
    return std::string_view::npos;
  }

  // Whether `at` lies outside every string, walking the strings from
  // `outside` (a place outside them all), which moves on; `broken` when a
  // string never ends.
  static bool outsideStrings(const char* text, std::size_t size, std::size_t& outside, std::size_t at, bool& broken) {
    if (at < outside) return false;
    for (;;) {
      const void* quote = std::memchr(text + outside, '"', at - outside);
      if (quote == nullptr) {
        outside = at;
        return true;
      }
      const std::size_t open = static_cast<std::size_t>(static_cast<const char*>(quote) - text);
      std::size_t close = open + 1;
      for (;;) {
        const void* q = std::memchr(text + close, '"', size - close);
        if (q == nullptr) {
          broken = true;
          return false;
        }
        close = static_cast<std::size_t>(static_cast<const char*>(q) - text);
        std::size_t backslashes = 0;
        while (close - backslashes - 1 > open && text[close - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) break;
        ++close;
      }
      outside = close + 1;
      if (outside > at) return false;
    }
  }

  static constexpr std::size_t kKeep = 4 << 20;  // bytes of text whose buffers a thread keeps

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

  // The last number read for each key of a list's records, by its text: a
  // series holds its values for long stretches (a car at its top speed, in
  // its top gear), and telling that a number's text is the one before costs
  // far less than reading it.
  struct Repeats {
    const char* text[kMaxRecordKeys];
    std::uint32_t size[kMaxRecordKeys];  // 0: none yet
    double value[kMaxRecordKeys];
  };
  static constexpr std::size_t kRepeatable = 32;  // bytes of a number's text compared at most

  // Reads the list at p, "[" to "]", into `list` by the keys of `kind`;
  // returns the end of the list, or nullptr for a list not written in the
  // plain form taken here: records of the kind's keys alone, each key once
  // and written without escapes, numbers, booleans and null as their keys
  // take them. What is taken is read exactly as object() reads it.
  static const char* flatList(const char* p, const char* end, const JsonFlatRecords& kind, void* list) {
    if (kind.count > kMaxRecordKeys) return nullptr;
    Repeats repeats;
    std::memset(repeats.size, 0, sizeof repeats.size[0] * kind.count);
    ++p;  // "["
    if (!space(p, end)) return nullptr;
    if (*p == ']') return p + 1;
    for (;;) {
      void* record = kind.append(list);
      if (*p == '{') {
        if (!flatObject(++p, end, kind, record, repeats)) return nullptr;
      } else if (!word(p, end, "null")) {
        return nullptr;
      }
      if (!space(p, end)) return nullptr;
      if (*p == ']') return p + 1;
      if (*p != ',' || !space(++p, end)) return nullptr;
    }
  }

  // The members of a record after its "{", up to and with its "}".
  static bool flatObject(const char*& p, const char* end, const JsonFlatRecords& kind, void* record,
                         Repeats& repeats) {
    static_assert(kMaxRecordKeys <= 64, "one bit per key");
    std::uint64_t seen = 0;
    if (!space(p, end)) return false;
    if (*p == '}') {
      ++p;
      return true;
    }
    std::size_t expected = 0;
    for (;;) {
      if (*p != '"') return false;
      ++p;
      const JsonScanField* d = nullptr;
      if (expected < kind.count && keyAt(p, end, kind.fields[expected])) {
        d = &kind.fields[expected];
      } else {
        for (std::size_t i = 0; i < kind.count && d == nullptr; ++i)
          if (keyAt(p, end, kind.fields[i])) d = &kind.fields[i];
        if (d == nullptr) return false;
      }
      p += d->keySize + 1;
      const std::size_t at = static_cast<std::size_t>(d - kind.fields);
      expected = at + 1;
      if ((seen >> at) & 1) return false;
      seen |= std::uint64_t{1} << at;
      if (!space(p, end) || *p != ':' || !space(++p, end)) return false;
      if (*p == 'n') {
        if (!word(p, end, "null")) return false;
      } else {
        void* target = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(record) + d->at);
        if (!flatValue(p, end, d->kind, target, at, repeats)) return false;
      }
      if (!space(p, end)) return false;
      if (*p == '}') {
        ++p;
        return true;
      }
      if (*p != ',' || !space(++p, end)) return false;
    }
  }

  // A number or boolean at p into its target, p moved past it.
  [[gnu::always_inline]] static bool flatValue(const char*& p, const char* end, JsonScanField::Kind kind, void* t,
                                               std::size_t at, Repeats& repeats) {
    using F = JsonScanField::Kind;
    switch (kind) {
      case F::Double: {
        double x = 0;
        const std::uint32_t last = repeats.size[at];
        if (last != 0 && static_cast<std::size_t>(end - p) > last && sameText(p, repeats.text[at], last) &&
            endsValue(p[last])) {
          // The text of this key in the record before: read then, with the
          // same value now.
          x = repeats.value[at];
          p += last;
        } else {
          const char* const first = p;
          if (!flatDouble(p, end, x)) return false;
          asTheTreeReads(std::string_view(first, static_cast<std::size_t>(p - first)), x);
          if (static_cast<std::size_t>(p - first) <= kRepeatable) {
            repeats.text[at] = first;
            repeats.size[at] = static_cast<std::uint32_t>(p - first);
            repeats.value[at] = x;
          }
        }
        *static_cast<double*>(t) = x;
        return true;
      }
      case F::Bool:
        if (word(p, end, "true")) {
          *static_cast<bool*>(t) = true;
          return true;
        }
        if (!word(p, end, "false")) return false;
        *static_cast<bool*>(t) = false;
        return true;
      case F::Int8: return flatInteger<std::int8_t>(p, end, t);
      case F::Int16: return flatInteger<std::int16_t>(p, end, t);
      case F::Int32: return flatInteger<std::int32_t>(p, end, t);
      case F::Int64: return flatInteger<std::int64_t>(p, end, t);
      case F::UInt8: return flatInteger<std::uint8_t>(p, end, t);
      case F::UInt16: return flatInteger<std::uint16_t>(p, end, t);
      case F::UInt32: return flatInteger<std::uint32_t>(p, end, t);
      case F::UInt64: return flatInteger<std::uint64_t>(p, end, t);
      default: return false;
    }
  }

  // A whole number of at most 7 digits, as simdjson's integer readers take
  // it (no sign for an unsigned target) and in the target's range. Its
  // digits are read one by one: along a series their count seldom changes,
  // which keeps the loop easy to foresee.
  template <class T>
  static bool flatInteger(const char*& p, const char* end, void* t) {
    const bool negative = *p == '-';
    if (negative && std::is_unsigned_v<T>) return false;
    const char* q = p + negative;
    const char* const first = q;
    std::int64_t magnitude = 0;
    while (q - first < 8 && static_cast<unsigned char>(*q - '0') <= 9) magnitude = magnitude * 10 + (*q++ - '0');
    const auto digits = static_cast<unsigned>(q - first);
    if (digits == 0 || digits == 8 || (digits > 1 && *first == '0')) return false;
    if (q >= end || !endsValue(*q)) return false;
    const std::int64_t n = negative ? -magnitude : magnitude;
    if (!std::in_range<T>(n)) return false;
    *static_cast<T*>(t) = static_cast<T>(n);
    p = q;
    return true;
  }

  // A number at p, read as simdjson's double reader reads it, p moved past
  // it. The plain form of the program's own files (no exponent, fewer than
  // 8 whole digits, at most 19 digits in all) is read here, its fraction,
  // whose length changes from one number to the next, eight digits at a
  // time, and its digits and power of ten go to the very method simdjson
  // ends in; anything else, to simdjson's reader itself.
  [[gnu::always_inline]] static bool flatDouble(const char*& p, const char* end, double& out) {
    const char* const first = p;
    if (plainDouble(p, out)) return p < end;
    p = first + (*first == '-');
    while (p < end && ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'e' || *p == 'E' || *p == '-' || *p == '+')) ++p;
    if (p >= end || !endsValue(*p)) return false;
    return !simdjson::builtin::numberparsing::parse_double(reinterpret_cast<const std::uint8_t*>(first)).get(out);
  }

  [[gnu::always_inline]] static bool plainDouble(const char*& s, double& out) {
    if constexpr (std::endian::native != std::endian::little) {
      return false;
    } else {
      const bool negative = *s == '-';
      const char* p = s + negative;
      // The whole digits one by one, as flatInteger reads them.
      std::uint64_t mantissa = 0;
      const char* const whole = p;
      while (p - whole < 8 && static_cast<unsigned char>(*p - '0') <= 9) mantissa = mantissa * 10 + (*p++ - '0');
      const auto wholeDigits = static_cast<unsigned>(p - whole);
      if (wholeDigits == 0 || wholeDigits == 8 || (wholeDigits > 1 && *whole == '0')) return false;
      unsigned fraction = 0;
      if (*p == '.') {
        ++p;
        const std::uint64_t a = word(p);
        fraction = digitCount(a);
        mantissa = mantissa * kPowersOfTen[fraction] + digitsOf(a, fraction);
        if (fraction == 8) {
          const std::uint64_t b = word(p + 8);
          const unsigned more = digitCount(b);
          mantissa = mantissa * kPowersOfTen[more] + digitsOf(b, more);
          fraction += more;
          if (more == 8) {
            const std::uint64_t c = word(p + 16);
            const unsigned rest = digitCount(c);
            if (rest == 8) return false;
            mantissa = mantissa * kPowersOfTen[rest] + digitsOf(c, rest);
            fraction += rest;
          }
        }
        // More than 19 digits may have wrapped the mantissa.
        if (fraction == 0 || wholeDigits + fraction > 19) return false;
        p += fraction;
      }
      if (!endsValue(*p)) return false;
      if (!simdjson::builtin::numberparsing::compute_float_64(-static_cast<std::int64_t>(fraction), mantissa, negative,
                                                             out))
        return false;
      s = p;
      return true;
    }
  }
  static constexpr std::uint64_t kPowersOfTen[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  static std::uint64_t word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  // How many of the first bytes of w (in the order of the text) are ASCII
  // digits, 0 to 8.
  static unsigned digitCount(std::uint64_t w) {
    const std::uint64_t t = w ^ 0x3030303030303030;
    // The high bit of each byte that is no digit; a byte after the first
    // such may be marked wrongly, which the count does not look at.
    const std::uint64_t other = ((t + 0x7676767676767676) | t) & 0x8080808080808080;
    return static_cast<unsigned>(std::countr_zero(other)) / 8;
  }
  // The value of the first `count` bytes of w, ASCII digits, the first the
  // most significant.
  static std::uint64_t digitsOf(std::uint64_t w, unsigned count) {
    if (count == 0) return 0;
    std::uint64_t v = (w & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - count));
    v = (v * 10) + (v >> 8);
    return (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
  }
  // Whether two texts of n bytes (at most kRepeatable), both within the
  // padded text, are the same.
  static bool sameText(const char* a, const char* b, std::size_t n) {
    if constexpr (std::endian::native != std::endian::little) {
      return std::memcmp(a, b, n) == 0;
    } else {
      // Numbers that differ mostly differ in their first bytes.
      const std::uint64_t head = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
      if (((word(a) ^ word(b)) & head) != 0) return false;
      std::uint64_t diff = 0;
      for (std::size_t i = 8; i < kRepeatable; i += 8) {
        const std::uint64_t mask =
            i >= n ? 0 : n - i >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (n - i))) - 1;
        diff |= (word(a + i) ^ word(b + i)) & mask;
      }
      return diff == 0;
    }
  }
  // keyText for a key that must also end before `end`.
  [[gnu::always_inline]] static bool keyAt(const char* p, const char* end, const JsonScanField& d) {
    return static_cast<std::size_t>(end - p) > d.keySize && keyText(p, d);
  }
  static bool isSpace(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((std::uint64_t{1} << ' ' | 1 << '\n' | 1 << '\r' | 1 << '\t') >> u & 1) != 0;
  }
  // Moves p past white space; false when the text ends there.
  [[gnu::always_inline]] static bool space(const char*& p, const char* end) {
    while (p < end && isSpace(*p)) ++p;
    return p < end;
  }
  // Whether c may follow a number or word within a list of records.
  static bool endsValue(char c) { return c == ',' || c == '}' || c == ']' || isSpace(c); }
  // Reads a word (null, true, false) standing alone at p.
  static bool word(const char*& p, const char* end, std::string_view w) {
    if (static_cast<std::size_t>(end - p) <= w.size() || std::memcmp(p, w.data(), w.size()) != 0 ||
        !endsValue(p[w.size()]))
      return false;
    p += w.size();
    return true;
  }

  // After a plain read refused a value of another kind: only a null of the
  // right spelling is left, and leaves the target as it is.
  static bool leftAsIs(sj::value& v) {
    bool isNull = false;
    return !v.is_null().get(isNull) && isNull;
  }

  // The key as it stands in the text against a declared one, which holds
  // no quote or backslash.
  [[gnu::always_inline]] static bool keyIs(sj::field& field, const JsonScanField& d) {
    return keyText(field.key().raw(), d);
  }
  // Whether the text at p, just past a key's opening quote, is d's key and
  // its closing quote. The key lies in the text, which the padding follows:
  // 16 bytes from its start are always readable.
  [[gnu::always_inline]] static bool keyText(const char* p, const JsonScanField& d) {
    if (d.mask[0] != 0) {
      std::uint64_t w[2];
      std::memcpy(w, p, sizeof w);
      return ((w[0] & d.mask[0]) == d.head[0]) & ((w[1] & d.mask[1]) == d.head[1]);
    }
    return p[d.keySize] == '"' && std::memcmp(p, d.key, d.keySize) == 0;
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
    if (taken() || !take() || depth_ == JsonScanner::kMaxDepth) return failWith();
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
  std::string composed_;       // the text without the lists read ahead, then padding
  std::size_t composedSize_ = 0;
  const char* base_ = nullptr;  // the start of what simdjson reads
  const char* text_ = nullptr;  // the start of the text read
  std::vector<Taken> taken_;   // the lists read ahead, in the order of the text
  std::size_t nextTaken_ = 0;  // the first of them not yet met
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
Status JsonScanner::openFile(const std::string& path, std::size_t limit, bool skipBom, FileSource source) {
  return cursor_->openFile(path, limit, skipBom, source);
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
                          bool strict, const JsonFlatRecords* flat) {
  return cursor_->records(*this, fields, count, append, list, strict, flat);
}
bool JsonScanner::array(bool (*element)(JsonScanner& scanner, void* context), void* context) {
  return cursor_->array(*this, element, context);
}

}  // namespace kelmor
