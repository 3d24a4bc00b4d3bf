// A PDF checked the way a person would: qpdf's structure check and the
// poppler tools that read its information, fonts, pictures and text.
#pragma once

#include "temp_dir.h"

#include <string>
#include <string_view>

namespace kelmor::testsupport {

struct ToolRun {
  int status = -1;     // the command's exit status
  std::string output;  // standard output and error together
};

// Runs a shell command and collects what it prints.
ToolRun runTool(const std::string& command);

class PdfProbe {
 public:
  explicit PdfProbe(std::string_view bytes);

  const std::string& path() const { return path_; }
  ToolRun check() const;                 // qpdf --check
  std::string info() const;              // pdfinfo
  std::string info(const std::string& field) const;  // one value of pdfinfo ("Title"), without the padding
  std::string fonts() const;             // pdffonts
  std::string images() const;            // pdfimages -list
  std::string text(int page = 0) const;  // pdftotext -layout of one page (0: all pages)
  std::string boxes() const;             // pdftotext -bbox: every word with its box in points
  int pages() const;                     // the "Pages:" line of pdfinfo, -1 without one
  // Renders a page as a PNG at 60 dpi into `png` (for looking at it).
  bool picture(int page, const std::string& png) const;

 private:
  TempDir dir_{"pdf"};
  std::string path_;
};

}  // namespace kelmor::testsupport
