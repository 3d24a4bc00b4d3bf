/*
 * Converts between format-prompt rows and format names by their position in kReportFormats, picks
 * the primary format by a fixed precedence, and splits a chosen save path into folder and base
 * name. Only '/' separates path elements, and case folding covers ASCII letters only.
 */
#include "ui/reports/formats.h"

#include <algorithm>

namespace kelmor::ui {

namespace {

constexpr std::array<std::string_view, 7> kPrimaryOrder = {"pdf", "html", "json", "csv", "svg", "png", "typst"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string> reportFormatsOf(const std::vector<std::int64_t>& ticked) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kReportFormats.size(); ++i)
    if (std::find(ticked.begin(), ticked.end(), std::int64_t(i)) != ticked.end())
      out.emplace_back(kReportFormats[i].name);
  return out;
}

std::vector<std::int64_t> reportFormatTicks(const std::vector<std::string>& stored) {
  std::vector<std::int64_t> out;
  for (std::size_t i = 0; i < kReportFormats.size(); ++i)
    if (std::find(stored.begin(), stored.end(), kReportFormats[i].name) != stored.end()) out.push_back(std::int64_t(i));
  // Rows 2 and 3 are HTML and PDF in kReportFormats.
  if (out.empty()) out = {2, 3};  // HTML and PDF
  return out;
}

std::string primaryReportFormat(const std::vector<std::string>& formats) {
  for (std::string_view f : kPrimaryOrder)
    if (std::find(formats.begin(), formats.end(), f) != formats.end()) return std::string(f);
  return {};
}

// For example, "/tmp/Run1.PDF" with "pdf": the base is "Run1.PDF", n is 4, base[4] is '.', and
// "PDF" matches "pdf", giving "Run1". "Run1.pdfx" or "Run1.html" stays whole.
std::string reportBaseName(std::string_view path, std::string_view primary) {
  const std::size_t slash = path.find_last_of('/');
  std::string base(slash == std::string_view::npos ? path : path.substr(slash + 1));
  const std::size_t n = primary.size() + 1;
  if (!primary.empty() && base.size() >= n && base[base.size() - n] == '.') {
    bool same = true;
    for (std::size_t i = 0; i < primary.size(); ++i) same = same && lower(base[base.size() - primary.size() + i]) == lower(primary[i]);
    if (same) base.resize(base.size() - n);
  }
  return base;
}

// "a/b.pdf" gives "a"; "/b.pdf" gives "/", so the root is never returned as an empty string.
std::string reportFolder(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string extensionFilter(std::string_view extension) {
  std::string upper;
  // "csv" gives "CSV|*.csv|All files|*.*"; only ASCII letters are upper-cased.
  for (char c : extension) upper += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  return upper + "|*." + std::string(extension) + "|All files|*.*";
}

}  // namespace kelmor::ui
