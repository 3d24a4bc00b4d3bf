// One field list per JSON record type: each key is named once, with the
// member it carries and when the writer leaves it out, and the same list
// drives the writer and the strict and lenient readers, so the two sides
// cannot drift apart.
//
//   // run.cpp; the header keeps its plain writeJson / readJson declarations
//   constexpr auto shiftFields = jsonFields(
//       jsonField("seconds", &Shift::Time),            // always written
//       jsonFieldOmitEmpty("rpm", &Shift::RPM),        // left out when 0, "", absent or empty
//       jsonFieldNullIfEmpty("gears", &Shift::Gears)); // null instead of []
//   void writeJson(JsonWriter& w, const Shift& s) { writeJsonFields(w, s, shiftFields); }
//   Status readJson(const JsonIn& in, Shift& s) { return readJsonFields(in, s, shiftFields); }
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
  void read(JsonFields& f, const JsonIn&, R& r) const { f.field(key, r.*member); }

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
  void read(JsonFields& f, const JsonIn&, R& r) const { f.bytes(key, r.*member); }

  static constexpr bool scannable = true;
  JsonScanField scanField(R& r) const {
    return {key.data(), static_cast<std::uint32_t>(key.size()), JsonScanField::Kind::Custom,
            reinterpret_cast<std::uintptr_t>(&(r.*member)), &json_detail::decodeDirectBytes};
  }
};

// A key written and read by functions of the record's own. The writer
// writes the key and its value, or nothing; the reader declares the key
// and decodes it (JsonFields::declare, find and addError).
template <class R>
struct JsonCustomField {
  std::string_view key;
  void (*writer)(JsonWriter& w, std::string_view key, const R& r);
  void (*reader)(JsonFields& f, const JsonIn& in, std::string_view key, R& r);

  void write(JsonWriter& w, const R& r) const { writer(w, key, r); }
  void read(JsonFields& f, const JsonIn& in, R& r) const { reader(f, in, key, r); }

  static constexpr bool scannable = false;  // its reader works through JsonFields
};

template <class... F>
struct JsonFieldList {
  std::tuple<F...> fields;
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
template <class R>
constexpr JsonBytesField<R> jsonBytesFieldOmitEmpty(std::string_view key, std::string R::*member) {
  return {key, member};
}
template <class R>
constexpr JsonCustomField<R> jsonCustomField(std::string_view key,
                                             void (*writer)(JsonWriter&, std::string_view, const R&),
                                             void (*reader)(JsonFields&, const JsonIn&, std::string_view, R&)) {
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

// Reads the listed keys of an object into r, by the rules of JsonFields
// (strict or lenient as the input says); notes the keys given in `given`
// when there is one.
template <class R, class... F>
Status readFields(const JsonIn& in, R& r, const JsonFieldList<F...>& list, JsonGiven* given) {
  constexpr std::size_t n = sizeof...(F);
  if constexpr ((F::scannable && ...) && n <= 64) {
    if (in.scanner() != nullptr) {
      // Straight from the text, the list itself is the table of keys, its
      // targets as offsets into the record. A thread makes the table once
      // for the first list of R it reads, as a long array of records reads
      // that list for every element, and never changes it, so that a record
      // read within another reads it too; another list of R gets a table of
      // its own at every read.
      auto make = [&] {
        std::array<JsonScanField, n> table =
            std::apply([&](const F&... f) { return std::array<JsonScanField, n>{f.scanField(r)...}; }, list.fields);
        for (JsonScanField& field : table) {
          field.at -= reinterpret_cast<std::uintptr_t>(&r);
          field.setKeyWords();
        }
        return table;
      };
      struct Kept {
        const void* list = nullptr;
        std::array<JsonScanField, n> table;
      };
      thread_local Kept kept;
      std::array<JsonScanField, n> own;
      const JsonScanField* table = kept.table.data();
#ifndef NDEBUG
      // A list made anew for each read could take the address of the one kept.
      if (kept.list == &list) {
        const std::array<JsonScanField, n> fresh = make();
        for (std::size_t i = 0; i < n; ++i) assert(fresh[i].key == kept.table[i].key && fresh[i].at == kept.table[i].at);
      }
#endif
      if (kept.list != &list) {
        if (kept.list == nullptr) {
          kept.table = make();
          kept.list = &list;
        } else {
          own = make();
          table = own.data();
        }
      }
      std::uint8_t flags[n] = {};
      TRY(scanFields(in, table, n, &r, flags));
      if (given != nullptr) {
        for (std::size_t i = 0; i < n; ++i)
          if (flags[i] & JsonScanField::Given) given->add(std::string_view(table[i].key, table[i].keySize));
      }
      return {};
    }
  }
  JsonFields f(in);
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

// Reads the listed keys of an object into r, by the rules of JsonFields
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
