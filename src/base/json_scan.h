// A pull reader of JSON text that hands out values one at a time, straight
// from the text, with no tree in between: the fast way to decode the records
// the program writes itself (cache entries, history sessions, settings).
// simdjson's On-Demand parser does the work underneath, kept out of this
// header so that only json_scan.cpp pays for it.
//
// It takes a value only where the document parser takes it with the very
// same result (RFC 8259 numbers, strings of valid UTF-8 with every escape
// form, white space of space, tab, CR and LF), but gives no messages: after
// the first fault every call fails and failed() is true, and the caller
// falls back to the document parser, which says what is wrong. Input the
// document parser would read differently (a top-level value followed by
// anything but a further document, nesting deeper than 256 levels) is such
// a fault as well.
//
//   JsonScanner s(text);
//   std::string_view key;
//   if (s.enterObject())
//     for (bool first = true; s.member(first); first = false)
//       if (s.keyIs("name")) s.string(name); else if (s.key(key)) s.skip();
//   if (s.failed()) ...
#pragma once

#include "base/error.h"
#include "base/file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kelmor {

namespace json_detail {
class ScanCursor;
// What every call asks of a scan, kept where the inline calls below see it.
struct ScanState {
  bool failed = false;
  std::size_t reads = 0;  // values read or entered so far
};
}

class JsonScanner;

// One key of a record read straight from the text (JsonScanner::object):
// plain values are decoded where they stand, anything else by `decode`.
// Its target lies `at` bytes from the record's start, or at the address
// `at` when no record is given.
struct JsonScanField {
  enum class Kind : std::uint8_t {
    Declared,  // read past, its value checked
    Custom,    // decoded by `decode`
    Bool, Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Double, Float, String,
  };
  using DecodeFn = bool (*)(JsonScanner& scanner, bool strict, void* target);  // false abandons the scan

  // What object() notes of each key, one byte per key.
  static constexpr std::uint8_t Seen = 1;   // the key was in the text
  static constexpr std::uint8_t Given = 2;  // ... with a value other than null

  const char* key;
  std::uint32_t keySize;
  Kind kind;
  std::uintptr_t at;
  DecodeFn decode;
  // The key and its closing quote as two little-endian words, compared
  // with the text a word at a time where mask[0] is set (setKeyWords).
  std::uint64_t head[2] = {0, 0};
  std::uint64_t mask[2] = {0, 0};

  // Fills head and mask for a key of at most 15 bytes on a little-endian
  // machine; other keys are compared byte by byte.
  void setKeyWords();
};

// A kind of record read by JsonScanner::records whose keys all hold
// numbers or booleans, such as the points of a run's series. Once made
// known, a long list of such records is read by every scan ahead of the
// rest of its text, and simdjson is given the text without it, an empty
// array in its place: such a list is most of a cache entry or a history
// session, and simdjson's walk over each of its values costs more than
// reading them. Only a list whose records hold the kind's keys alone,
// plainly written, is read ahead; any other stays in the text and is read
// the ordinary way.
struct JsonFlatRecords {
  const JsonScanField* fields;  // in the order writers write them, targets as offsets into one record
  std::size_t count;
  void* (*make)();                     // a new empty list
  void (*drop)(void* list);            // deletes a list made by make
  void* (*append)(void* list);         // adds a record, as given to records()
  void (*handOver)(void* from, void* to);  // moves the records of `from` into the empty list `to`
};

namespace json_detail {
// Makes a kind known to every scan from then on; meant for static
// initialisation. A kind with a key of another kind is not taken. Returns
// whether it was.
bool registerFlatRecords(const JsonFlatRecords& kind);
// Lists of fewer bytes of text than this are read the ordinary way; tests
// set it to 0 to read every list of a known kind ahead. Returns the one it
// replaces.
std::size_t setFlatRecordsMinimum(std::size_t bytes);
// Sets that minimum for as long as it lives.
class ScopedFlatRecordsMinimum {
 public:
  explicit ScopedFlatRecordsMinimum(std::size_t bytes) : saved_(setFlatRecordsMinimum(bytes)) {}
  ~ScopedFlatRecordsMinimum() { setFlatRecordsMinimum(saved_); }
  ScopedFlatRecordsMinimum(const ScopedFlatRecordsMinimum&) = delete;
  ScopedFlatRecordsMinimum& operator=(const ScopedFlatRecordsMinimum&) = delete;

 private:
  std::size_t saved_;
};
}  // namespace json_detail

class JsonScanner {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object, Invalid };

  static constexpr std::size_t kMaxDepth = 256;  // deeper input fails here and is left to the document parser

  explicit JsonScanner(std::string_view text);
  // A scanner over a file read into its own buffer (no copy of the text):
  // openFile's errors are readFileLimited's for the same source, and a
  // UTF-8 byte-order mark is skipped when asked; text() gives the file as
  // read.
  JsonScanner();
  Status openFile(const std::string& path, std::size_t limit, bool skipBom, FileSource source = FileSource::Any);
  std::string_view text() const;
  ~JsonScanner();
  JsonScanner(const JsonScanner&) = delete;
  JsonScanner& operator=(const JsonScanner&) = delete;

  bool failed() const { return state_->failed; }
  void fail() { state_->failed = true; }       // marks the input as one this reader does not take
  std::size_t position() const { return state_->reads; }  // counts the values read or entered so far
  bool atEnd();                                // nothing but white space after the top-level value
  Kind peek();                                 // the kind of the next value; Invalid after a fault

  bool null();                                 // reads null
  bool boolean(bool& out);                     // reads true or false
  bool integer(std::int64_t& out);             // reads a number written as a whole number in range
  bool integer(std::uint64_t& out);
  bool number(double& out);                    // reads a number as parseNumber reads its literal
  bool number(float& out);                     // reads a number as parseFloat32 reads its literal
  bool string(std::string& out);               // reads a string, unescaped, into out (replacing it)
  bool skip();                                 // reads past one value of any kind, checking it whole

  bool enterObject();                          // reads "{"
  bool member(bool first);                     // true when a member follows (its key read), false at "}" (read)
  bool key(std::string_view& key);             // the member's key, unescaped; valid until the text is done
  // Whether the member's key is exactly `plain`, compared with the text as
  // it stands: a key written with escapes is only told by key().
  bool keyIs(std::string_view plain);
  bool enterArray();                           // reads "["
  bool item(bool first);                       // true when an element follows, false at "]" (read)

  // Reads an object, or null, into the listed keys of `record`, in the way
  // of the document tree: a key the text lacks or gives null leaves its
  // plain target as it is. Keys the list lacks are read past, or fail in
  // strict mode; a key given twice fails. `fields` are expected in the
  // order the text most likely has them; `flags` (zeroed, one per field)
  // receive JsonScanField::Seen and Given.
  bool object(const JsonScanField* fields, std::size_t count, void* record, std::uint8_t* flags, bool strict);
  // Reads an array of records, each element (or null) by object() into the
  // record `append` adds to `list`, with flags of its own; a list of a kind
  // made known (`flat`) may have been read ahead, and is then handed over.
  bool records(const JsonScanField* fields, std::size_t count, void* (*append)(void* list), void* list, bool strict,
               const JsonFlatRecords* flat = nullptr);
  // Reads an array, handing each element to `element` (false abandons).
  bool array(bool (*element)(JsonScanner& scanner, void* context), void* context);

 private:
  json_detail::ScanCursor* cursor_;
  json_detail::ScanState* state_;  // cursor_'s own
};

}  // namespace kelmor
