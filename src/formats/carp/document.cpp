#include "formats/carp/document.h"

#include "formats/carp/native_array.h"
#include "formats/carp/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace kelmor::carp {
namespace {

constexpr std::string_view kBOM = "\xEF\xBB\xBF";
constexpr double kMaxFloat32 = std::numeric_limits<float>::max();

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a label line: the trimmed line ends with "(digits)".
std::optional<std::string_view> labelDigits(std::string_view line) {
  if (line.size() < 3 || line.back() != ')') return std::nullopt;
  std::size_t end = line.size() - 1;
  std::size_t begin = end;
  while (begin > 0 && isDigit(line[begin - 1])) --begin;
  if (begin == end || begin == 0 || line[begin - 1] != '(') return std::nullopt;
  return line.substr(begin, end - begin);
}

// The shadowing walk shared by StockFields and Set: a record shadows its
// successor when it is unedited, numbered 80 or below and has no value line.
struct ShadowWalk {
  bool carry = false;

  // Steps onto a record; true when that record is shadowed.
  bool step(const Field& f, bool updated, bool hasValueLine) {
    if (carry) {
      carry = false;
      return true;
    }
    if (f.ID <= 80 && !updated && !hasValueLine) carry = true;
    return false;
  }
};

// The entry of a record in a list of (record number, what) sorted by
// number; null when the record is not there.
template <class T>
const std::pair<int64_t, T>* findRecord(const std::vector<std::pair<int64_t, T>>& list, int64_t record) {
  auto it = std::lower_bound(list.begin(), list.end(), record,
                             [](const auto& entry, int64_t want) { return entry.first < want; });
  return it != list.end() && it->first == record ? &*it : nullptr;
}

}  // namespace

Result<Document> Parse(std::string_view bytes) {
  if (bytes.size() > MaxTextSize) return fail("CARP exceeds size limit");

  Document doc;
  doc.raw_.assign(bytes);
  std::string_view text = doc.raw_;
  // Some tools leave garbage behind a NUL; only what comes before it is
  // read, the rest is kept for the rewrite.
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);

  std::size_t firstLF = text.find('\n');
  doc.newline_ = (firstLF != std::string_view::npos && (firstLF == 0 || text[firstLF - 1] != '\r'))
                     ? "\n"
                     : "\r\n";

  // Room for the records of a whole car at once, so that the lists are
  // not moved as they grow.
  constexpr std::size_t kCarRecords = 128;
  doc.fields_.reserve(kCarRecords);
  doc.index_.reserve(kCarRecords);
  Field* current = nullptr;
  int64_t lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    ++lineNo;
    std::string_view line = text.substr(pos, next - pos);
    if (line.starts_with(kBOM)) line.remove_prefix(kBOM.size());
    line = trimSpace(line);
    std::size_t lineStart = pos;
    pos = next;
    if (line.empty()) continue;

    if (auto digits = labelDigits(line)) {
      int64_t id = 0;
      auto [ptr, ec] = std::from_chars(digits->data(), digits->data() + digits->size(), id);
      auto at = doc.index_.end();
      if (!doc.index_.empty() && doc.index_.back().first >= id) {
        at = std::lower_bound(doc.index_.begin(), doc.index_.end(), id,
                              [](const auto& entry, int64_t want) { return entry.first < want; });
      }
      if (ec != std::errc() || (at != doc.index_.end() && at->first == id)) {
        return fail("line {}: invalid or duplicate record {}", lineNo, *digits);
      }
      doc.index_.insert(at, {id, doc.fields_.size()});
      Field& f = doc.fields_.emplace_back();
      f.ID = id;
      f.Label.assign(line);
      f.start_ = f.end_ = static_cast<int64_t>(next);
      current = &doc.fields_.back();
      continue;
    }

    if (current == nullptr) return fail("line {}: expected a numbered record", lineNo);
    // A record's value lines follow its label, so its values lie together
    // at the end of the store.
    const std::size_t before = doc.values_.size();
    if (current->valuesCount_ == 0) current->valuesAt_ = before;
    if (!(line == "," && NativeArraySize(current->ID) != 0)) {
      TRY_WRAP(AppendValues(line, doc.values_), fmt::format("line {}", lineNo));
    }
    current->valuesCount_ += doc.values_.size() - before;
    if (!current->hasValueLine()) {
      current->start_ = static_cast<int64_t>(lineStart);
      current->firstCount_ = doc.values_.size() - before;
    }
    current->end_ = static_cast<int64_t>(next);
  }
  if (doc.fields_.empty()) return fail("empty CARP");
  doc.seeValues();
  return doc;
}

Document::Document(const Document& other)
    : fields_(other.fields_),
      index_(other.index_),
      raw_(other.raw_),
      newline_(other.newline_),
      values_(other.values_) {
  seeValues();
}

Document& Document::operator=(const Document& other) {
  if (this != &other) {
    Document copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void Document::seeValues() {
  for (Field& f : fields_) f.Values = std::span<const double>(values_.data() + f.valuesAt_, f.valuesCount_);
}

std::vector<double> Document::Get(int64_t record) const {
  const auto* entry = find(record);
  if (entry == nullptr) return {};
  const std::span<const double> values = fields_[entry->second].Values;
  return std::vector<double>(values.begin(), values.end());
}

const std::pair<int64_t, std::size_t>* Document::find(int64_t record) const { return findRecord(index_, record); }

StockView Document::Stock() const {
  StockView view;
  view.entries_.reserve(fields_.size());
  ShadowWalk walk;
  for (const Field& f : fields_) {
    if (walk.step(f, f.updated_, f.hasValueLine())) continue;
    if (f.ID > 80) continue;
    std::size_t n = f.firstCount_;
    if (f.updated_) {
      n = f.Values.size();
      const std::size_t native = static_cast<std::size_t>(NativeArraySize(f.ID));
      if (native != 0 && n > native) n = native;
    }
    view.entries_.emplace_back(f.ID, f.Values.first(n));
  }
  // Parse has refused a record given twice, so each number is there once.
  std::sort(view.entries_.begin(), view.entries_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return view;
}

std::optional<std::span<const double>> StockView::find(int64_t id) const {
  const auto* entry = findRecord(entries_, id);
  if (entry == nullptr) return std::nullopt;
  return entry->second;
}

std::map<int64_t, std::vector<double>> Document::StockFields() const {
  std::map<int64_t, std::vector<double>> out;
  for (const auto& [id, values] : Stock().entries_) out.emplace(id, std::vector<double>(values.begin(), values.end()));
  return out;
}

Status Document::Set(int64_t record, const std::vector<double>& values) {
  if (values.empty() && NativeArraySize(record) == 0) return fail("expected at least one number");
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!(std::fabs(values[i]) <= kMaxFloat32)) return fail("invalid number at position {}", i + 1);
  }
  ShadowWalk walk;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    Field& f = fields_[i];
    bool shadowed = walk.step(f, f.updated_, f.hasValueLine());
    if (f.ID != record) continue;
    // An empty multi-value record before it would hide the edit from the
    // physics; writing it out as "," ends the shadow.
    if (shadowed && i > 0 && NativeArraySize(fields_[i - 1].ID) != 0) fields_[i - 1].updated_ = true;
    if (values.size() == f.valuesCount_) {
      std::copy(values.begin(), values.end(), values_.begin() + static_cast<std::ptrdiff_t>(f.valuesAt_));
    } else {
      // Laid out anew, so that edits leave no unused values behind.
      std::vector<double> store;
      store.reserve(values_.size() - f.valuesCount_ + values.size());
      for (Field& g : fields_) {
        const std::span<const double> own = &g == &f ? std::span<const double>(values) : g.Values;
        g.valuesAt_ = store.size();
        g.valuesCount_ = own.size();
        store.insert(store.end(), own.begin(), own.end());
      }
      values_ = std::move(store);
      seeValues();
    }
    f.updated_ = true;
    return {};
  }
  return fail("unknown record {}", record);
}

std::string Document::Bytes() const {
  std::string out;
  out.reserve(raw_.size() + 64);
  std::size_t read = 0;
  for (const Field& f : fields_) {
    if (!f.updated_) continue;
    std::size_t start = static_cast<std::size_t>(f.start_);
    out.append(raw_, read, start - read);
    // A label on the last line without a line break needs one before the
    // values can follow it.
    if (start != 0 && raw_[start - 1] != '\n') out += newline_;
    std::span<const double> rest(f.Values);
    if (std::size_t native = static_cast<std::size_t>(NativeArraySize(f.ID)); native != 0) {
      if (rest.empty()) out += ',';
      while (rest.size() > native) {
        out += Format(rest.first(native));
        out += newline_;
        rest = rest.subspan(native);
      }
    }
    out += Format(rest);
    out += newline_;
    read = static_cast<std::size_t>(f.end_);
  }
  out.append(raw_, read, std::string::npos);
  return out;
}

}  // namespace kelmor::carp
