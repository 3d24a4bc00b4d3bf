/*
 * runTool runs a shell command through popen with standard error merged into its output and
 * returns the exit status. PdfProbe writes the PDF bytes to probe.pdf in its own temporary folder,
 * and each method runs one command-line tool on that path, quoted for the shell.
 */
#include "pdf_probe.h"

#include <sys/wait.h>

#include <cstdio>
#include <regex>

namespace kelmor::testsupport {

namespace {

// Wraps the text in single quotes and turns each quote into '\'', so it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

ToolRun runTool(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  // When popen fails, the status stays -1 and the output stays empty; a command killed by a signal
  // also gives -1.
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// dir_ is declared before path_, so the folder exists before the file is written into it.
PdfProbe::PdfProbe(std::string_view bytes) : path_(dir_.Write("probe.pdf", bytes).string()) {}

ToolRun PdfProbe::check() const { return runTool("qpdf --check " + shellQuote(path_)); }
std::string PdfProbe::info() const { return runTool("pdfinfo " + shellQuote(path_)).output; }
std::string PdfProbe::fonts() const { return runTool("pdffonts " + shellQuote(path_)).output; }
std::string PdfProbe::images() const { return runTool("pdfimages -list " + shellQuote(path_)).output; }

std::string PdfProbe::text(int page) const {
  std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return runTool("pdftotext -layout -enc UTF-8" + range + " " + shellQuote(path_) + " -").output;
}

std::string PdfProbe::boxes() const {
  return runTool("pdftotext -bbox -enc UTF-8 " + shellQuote(path_) + " -").output;
}

std::string PdfProbe::info(const std::string& field) const {
  std::string all = info();
  std::smatch m;
  // Matches only at the start of a line, and returns the rest of that line after the colon and
  // spaces; no line gives "".
  if (std::regex_search(all, m, std::regex("(^|\n)" + field + ": *([^\n]*)"))) return m[2];
  return "";
}

int PdfProbe::pages() const {
  std::string n = info("Pages");
  return n.empty() ? -1 : std::stoi(n);
}

bool PdfProbe::picture(int page, const std::string& png) const {
  // Drops the last four characters, since pdftoppm with -singlefile adds .png to the stem itself:
  // "shot.png" gives "shot".
  std::string stem = png.size() > 4 ? png.substr(0, png.size() - 4) : png;
  std::string p = std::to_string(page);
  return runTool("pdftoppm -png -r 60 -singlefile -f " + p + " -l " + p + " " + shellQuote(path_) + " " +
                 shellQuote(stem))
             .status == 0;
}

}  // namespace kelmor::testsupport
