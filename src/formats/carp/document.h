// The CARP text: the game's numbered car-performance records, read so that
// a rewrite changes only the records that were edited and leaves every other
// byte (blank lines, byte-order marks, labels, line breaks, a NUL tail) as
// it was.
#pragma once

#include "base/error.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::carp {

inline constexpr std::size_t MaxTextSize = 16u << 20;  // largest text Parse accepts, 16 MiB

class Document;

// The values stock TXT physics reads, per record, seen in place in a
// document (see Document::Stock); valid while that document lives unchanged.
class StockView {
 public:
  // The values of record `id`; none when the physics reads no such record.
  std::optional<std::span<const double>> find(int64_t id) const;

 private:
  friend class Document;
  std::vector<std::pair<int64_t, std::span<const double>>> entries_;  // by record number
};

// One numbered record of the text.
class Field {
 public:
  int64_t ID = 0;                  // the record number
  std::string Label;               // the trimmed label line, number included
  std::span<const double> Values;  // the values of all its value lines, in order, held by the document

 private:
  friend class Document;
  friend Result<Document> Parse(std::string_view bytes);

  bool hasValueLine() const { return start_ != end_; }

  // Where Values lies in the document's store: one list for all records
  // instead of one for each, since a text is read for every run.
  std::size_t valuesAt_ = 0;
  std::size_t valuesCount_ = 0;

  int64_t start_ = 0;       // where the first value line begins (== end_ while there is none)
  int64_t end_ = 0;         // just past the line break of the last value line, or of the label line
  std::size_t firstCount_ = 0;  // values on the first value line
  bool updated_ = false;    // set by Set; only updated records are rewritten
};

// A parsed CARP text. Built only by Parse; records are never added or
// removed, only their values replaced.
class Document {
 public:
  Document() = default;
  // A copy's fields see the copy's own values.
  Document(const Document& other);
  Document& operator=(const Document& other);
  Document(Document&&) noexcept = default;
  Document& operator=(Document&&) noexcept = default;

  const std::vector<Field>& Fields() const { return fields_; }  // the records in file order

  // A copy of all values of the record; empty when there is no such record
  // or it has no values.
  std::vector<double> Get(int64_t record) const;

  // The values stock TXT physics reads: per record its first value line (or
  // the edited values, cut to the native array size), records above 80
  // left out, and a record that directly follows an unedited one without
  // any value line shadowed: the game's reader never sees it.
  std::map<int64_t, std::vector<double>> StockFields() const;
  // The same values seen in place, without a copy: the physics reads them
  // for every run.
  StockView Stock() const;

  // Replaces all values of an existing record and marks it for rewriting.
  // Nothing changes on failure.
  Status Set(int64_t record, const std::vector<double>& values);

  // The text with the edited records rewritten; an unedited document gives
  // back its input byte for byte. The caller checks the size limit.
  std::string Bytes() const;

 private:
  friend Result<Document> Parse(std::string_view bytes);

  std::vector<Field> fields_;
  // Record number and position in fields_, sorted by number: a CARP text
  // holds a hundred records or so, mostly in order, and a flat list spares
  // a node for each.
  std::vector<std::pair<int64_t, std::size_t>> index_;
  const std::pair<int64_t, std::size_t>* find(int64_t record) const;
  std::string raw_;       // the complete input, also the bytes from a NUL on
  std::string newline_;   // "\r\n" or "\n", used for every rewritten line
  std::vector<double> values_;  // the values of every record, each record's together
  void seeValues();             // points each field's Values at its place in values_
};

// Reads a whole CARP text.
Result<Document> Parse(std::string_view bytes);

}  // namespace kelmor::carp
