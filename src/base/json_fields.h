// One field list per JSON record type: each key is named once, with the
// member it carries and when the writer leaves it out, and the same list
// drives the writer and the strict and lenient readers, so the two sides
// cannot drift apart.
//
//   // run.cpp; the header keeps its plain writeJson / readJsonRecord declarations
//   constexpr auto shiftFields = jsonFields(
//       jsonField("seconds", &Shift::Time),            // always written
//       jsonFieldOmitEmpty("rpm", &Shift::RPM),        // left out when 0, "", absent or empty
//       jsonFieldNullIfEmpty("gears", &Shift::Gears)); // null instead of []
//   void writeJson(JsonWriter& w, const Shift& s) { writeJsonFields(w, s, shiftFields); }
//   Status readJsonRecord(const JsonIn& in, Shift& s) { return readJsonFields(in, s, shiftFields); }
//
// Keys are written in the order of the list. Raw bytes kept in a string
// travel as Base64 through jsonBytesFieldOmitEmpty. A key whose value needs
// its own treatment (a member written only when another is set) takes a
// jsonCustomField with a writer and a reader of its own. A type that is only
// ever written uses writeJsonFields alone.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kelmor {

enum class JsonOmit {
  Never,        // always written
  Empty,        // left out when false, zero, empty or absent (JsonWriter::fieldOmitEmpty)
  NullIfEmpty,  // an empty list written as null (JsonWriter::fieldNullIfEmpty)
};

// A key carried by one member of record R.
template <class R, class M, JsonOmit Omit>
struct JsonMemberField {
  std::string_view key;
  M R::*member;

  void write(JsonWriter& w, const R& r) const {
    if constexpr (Omit == JsonOmit::Empty) w.fieldOmitEmpty(key, r.*member);
    else if constexpr (Omit == JsonOmit::NullIfEmpty) w.fieldNullIfEmpty(key, r.*member);
    else w.field(key, r.*member);
  }
  void read(JsonFieldReader& f, const JsonIn&, R& r) const { f.field(key, r.*member); }

  static constexpr bool scannable = true;
  JsonScanField scanField(R& r) const {
    constexpr JsonScanField::Kind kind = json_detail::scanKind<M>();
    return {key.data(), static_cast<std::uint32_t>(key.size()), kind, reinterpret_cast<std::uintptr_t>(&(r.*member)),
            kind == JsonScanField::Kind::Custom ? &json_detail::decodeDirectField<M> : nullptr};
  }
};

// A string member that holds raw bytes: written as Base64 text, and left
// out when empty.
template <class R>
struct JsonBytesField {
  std::string_view key;
  std::string R::*member;

  void write(JsonWriter& w, const R& r) const {
    const std::string& bytes = r.*member;
    if (bytes.empty()) return;
    w.key(key).bytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  void read(JsonFieldReader& f, const JsonIn&, R& r) const { f.bytes(key, r.*member); }

  static constexpr bool scannable = true;
  JsonScanField scanField(R& r) const {
    return {key.data(), static_cast<std::uint32_t>(key.size()), JsonScanField::Kind::Custom,
            reinterpret_cast<std::uintptr_t>(&(r.*member)), &json_detail::decodeDirectBytes};
  }
};

// A key written and read by functions of the record's own. The writer
// writes the key and its value, or nothing; the reader declares the key
// and decodes it (JsonFieldReader::declare, find and addError).
template <class R>
struct JsonCustomKeyField {
  std::string_view key;
  void (*writer)(JsonWriter& w, std::string_view key, const R& r);
  void (*reader)(JsonFieldReader& f, const JsonIn& in, std::string_view key, R& r);

  void write(JsonWriter& w, const R& r) const { writer(w, key, r); }
  void read(JsonFieldReader& f, const JsonIn& in, R& r) const { reader(f, in, key, r); }

  static constexpr bool scannable = false;  // its reader works through JsonFieldReader
};

template <class... F>
struct JsonFieldList {
  std::tuple<F...> fields;
};
namespace json_detail {
template <auto& List, class E>
bool decodeListedRecords(JsonScanner& s, bool strict, void* target);
}

// A list of records of type E whose reader reads the keys of Elements (a
// field list constant) and nothing else: straight from the text, each
// element is then read without a call of that reader, which in a long
// series costs as much as reading its numbers. Through the tree it is read
// as any other member.
template <auto& Elements, class R, class E, JsonOmit Omit>
struct JsonRecordsField : JsonMemberField<R, std::vector<E>, Omit> {
  JsonScanField scanField(R& r) const {
    JsonScanField f = JsonMemberField<R, std::vector<E>, Omit>::scanField(r);
    f.decode = &json_detail::decodeListedRecords<Elements, E>;
    return f;
  }
};

template <class R, class M>
constexpr JsonMemberField<R, M, JsonOmit::Never> jsonField(std::string_view key, M R::*member) {
  return {key, member};
}
template <class R, class M>
constexpr JsonMemberField<R, M, JsonOmit::Empty> jsonFieldOmitEmpty(std::string_view key, M R::*member) {
  return {key, member};
}
template <class R, class M>
constexpr JsonMemberField<R, M, JsonOmit::NullIfEmpty> jsonFieldNullIfEmpty(std::string_view key, M R::*member) {
  return {key, member};
}
template <auto& Elements, class R, class E>
constexpr JsonRecordsField<Elements, R, E, JsonOmit::Empty> jsonRecordsOmitEmpty(std::string_view key,
                                                                                 std::vector<E> R::*member) {
  return {{key, member}};
}
template <class R>
constexpr JsonBytesField<R> jsonBytesFieldOmitEmpty(std::string_view key, std::string R::*member) {
  return {key, member};
}
template <class R>
constexpr JsonCustomKeyField<R> jsonCustomField(std::string_view key,
                                             void (*writer)(JsonWriter&, std::string_view, const R&),
                                             void (*reader)(JsonFieldReader&, const JsonIn&, std::string_view, R&)) {
  return {key, writer, reader};
}

template <class... F>
constexpr JsonFieldList<F...> jsonFields(F... fields) {
  return {std::tuple<F...>(fields...)};
}

// Writes r as an object with the listed keys, in their order.
template <class R, class... F>
void writeJsonFields(JsonWriter& w, const R& r, const JsonFieldList<F...>& list) {
  w.beginObject();
  std::apply([&](const F&... f) { (f.write(w, r), ...); }, list.fields);
  w.endObject();
}

// Which keys of a field list the input gave a value other than null, for a
// reader that must tell an absent or null key from one that holds an empty
// or default value.
class JsonGiven {
 public:
  bool has(std::string_view key) const {
    for (std::string_view k : keys_)
      if (k == key) return true;
    return false;
  }
  void add(std::string_view key) { keys_.push_back(key); }

 private:
  std::vector<std::string_view> keys_;
};

namespace json_detail {

// The table of keys of `list` for records of type R (r is any of them).
template <class R, class... F>
std::array<JsonScanField, sizeof...(F)> makeScanTable(const R& r, const JsonFieldList<F...>& list) {
  constexpr std::size_t n = sizeof...(F);
  R& any = const_cast<R&>(r);  // only the members' addresses are taken
  std::array<JsonScanField, n> table =
      std::apply([&](const F&... f) { return std::array<JsonScanField, n>{f.scanField(any)...}; }, list.fields);
  for (JsonScanField& field : table) {
    field.at -= reinterpret_cast<std::uintptr_t>(&r);
    field.setKeyWords();
  }
  return table;
}

// The table of keys for reading records of type R straight from the text
// by `list`, its targets as offsets into the record (r is any record of the
// type). A thread makes the table once for the first list of R it reads, as
// a long array of records reads that list for every element, and never
// changes it, so that a record read within another reads it too; another
// list of R gets a table of its own in `own` at every read.
template <class R, class... F>
const JsonScanField* scanTable(const R& r, const JsonFieldList<F...>& list,
                               std::array<JsonScanField, sizeof...(F)>& own) {
  constexpr std::size_t n = sizeof...(F);
  auto make = [&] { return makeScanTable(r, list); };
  struct Kept {
    const void* list = nullptr;
    std::array<JsonScanField, n> table;
  };
  thread_local Kept kept;
#ifndef NDEBUG
  // A list made anew for each read could take the address of the one kept.
  if (kept.list == &list) {
    const std::array<JsonScanField, n> fresh = make();
    for (std::size_t i = 0; i < n; ++i) assert(fresh[i].key == kept.table[i].key && fresh[i].at == kept.table[i].at);
  }
#endif
  if (kept.list == &list) return kept.table.data();
  if (kept.list == nullptr) {
    kept.table = make();
    kept.list = &list;
    return kept.table.data();
  }
  own = make();
  return own.data();
}

// The kind of a list of records of E read by the keys of List, with a
// table of its own that lives as long as the program.
template <auto& List, class E>
const JsonFlatRecords& flatRecordsOf() {
  constexpr std::size_t n = std::tuple_size_v<decltype(List.fields)>;
  static const std::array<JsonScanField, n> table = [] {
    const E any{};
    return makeScanTable(any, List);
  }();
  static const JsonFlatRecords kind{
      table.data(),
      n,
      []() -> void* { return new std::vector<E>(); },
      [](void* list) { delete static_cast<std::vector<E>*>(list); },
      [](void* list) -> void* { return &static_cast<std::vector<E>*>(list)->emplace_back(); },
      [](void* from, void* to) { static_cast<std::vector<E>*>(to)->swap(*static_cast<std::vector<E>*>(from)); },
  };
  return kind;
}
// Every list of records read by a field list is made known to the scan
// before main runs.
template <auto& List, class E>
inline const bool flatRecordsKnown = registerFlatRecords(flatRecordsOf<List, E>());

// Reads a list of records straight from the text, each element by the keys
// of List alone, as readFields reads it; null empties the list. False
// leaves the input to the tree.
template <auto& List, class E>
bool decodeListedRecords(JsonScanner& s, bool strict, void* target) {
  (void)flatRecordsKnown<List, E>;
  auto& out = *static_cast<std::vector<E>*>(target);
  out.clear();
  if (s.peek() == JsonScanner::Kind::Null) return s.null();
  const JsonFlatRecords& kind = flatRecordsOf<List, E>();
  return s.records(kind.fields, kind.count, kind.append, &out, strict, &kind);
}

// Reads the listed keys of an object into r, by the rules of JsonFieldReader
// (strict or lenient as the input says); notes the keys given in `given`
// when there is one.
template <class R, class... F>
Status readFields(const JsonIn& in, R& r, const JsonFieldList<F...>& list, JsonGiven* given) {
  constexpr std::size_t n = sizeof...(F);
  if constexpr ((F::scannable && ...) && n <= 64) {
    if (in.scanner() != nullptr) {
      std::array<JsonScanField, n> own;
      const JsonScanField* table = scanTable(r, list, own);
      std::uint8_t flags[n] = {};
      TRY(scanFields(in, table, n, &r, flags));
      if (given != nullptr) {
        for (std::size_t i = 0; i < n; ++i)
          if (flags[i] & JsonScanField::Given) given->add(std::string_view(table[i].key, table[i].keySize));
      }
      return {};
    }
  }
  JsonFieldReader f(in);
  std::apply([&](const F&... field) { (field.read(f, in, r), ...); }, list.fields);
  TRY(f.done());
  if (given != nullptr) {
    std::apply(
        [&](const F&... field) {
          ((f.given(field.key) ? given->add(field.key) : void()), ...);
        },
        list.fields);
  }
  return {};
}

}  // namespace json_detail

// Reads the listed keys of an object into r, by the rules of JsonFieldReader
// (strict or lenient as the input says). The list is a constant that lives
// as long as the program: a thread keeps the table it makes of the first
// one it reads for R, known by its address.
template <class R, class... F>
Status readJsonFields(const JsonIn& in, R& r, const JsonFieldList<F...>& list) {
  return json_detail::readFields(in, r, list, nullptr);
}
// The same, noting which keys the input gave a value other than null.
template <class R, class... F>
Status readJsonFields(const JsonIn& in, R& r, const JsonFieldList<F...>& list, JsonGiven& given) {
  return json_detail::readFields(in, r, list, &given);
}

}  // namespace kelmor
