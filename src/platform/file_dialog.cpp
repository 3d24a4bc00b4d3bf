#include "platform/file_dialog.h"

#include "base/path.h"
#include "platform/child.h"

#include <sys/stat.h>

namespace kelmor::platform {

namespace {

std::vector<std::string> split(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(sep, start);
    out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// A pattern that matches letters of either case: zenity compares case by
// case, so "*.viv" alone would hide the game's own CAR.VIV. Letters inside
// a bracket expression are left as they are.
std::string eitherCase(std::string_view pattern) {
  std::string out;
  bool inBrackets = false;
  for (char c : pattern) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (inBrackets || !letter) {
      if (c == '[') inBrackets = true;
      else if (c == ']') inBrackets = false;
      out += c;
      continue;
    }
    const char lower = char(c | 0x20), upper = char(c & ~0x20);
    out += '[';
    out += lower;
    out += upper;
    out += ']';
  }
  return out;
}

// zenity's "Name | pat pat" form: patterns are separated by blanks there,
// and "*.*" would hide files without a dot, which "All files" must show.
std::string zenityFilter(const std::string& description, const std::string& patterns) {
  std::string out = description + " |";
  for (const std::string& p : split(patterns, ';')) {
    if (p.empty()) continue;
    out += ' ';
    out += p == "*.*" ? std::string("*") : eitherCase(p);
  }
  return out;
}

bool exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string DefaultExtension(const std::string& suggestion) {
  std::size_t slash = suggestion.find_last_of("/\\");
  std::string_view base = slash == std::string::npos ? std::string_view(suggestion)
                                                     : std::string_view(suggestion).substr(slash + 1);
  std::size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(base.substr(dot + 1));
}

std::vector<std::string> ZenityArguments(const FileDialogRequest& r) {
  std::vector<std::string> args{"--file-selection"};
  if (r.save) {
    args.push_back("--save");
    if (!r.newOnly) args.push_back("--confirm-overwrite");
  }
  if (!r.title.empty()) args.push_back("--title=" + r.title);
  std::string start;
  if (!r.folder.empty()) start = r.folder.back() == '/' ? r.folder : r.folder + "/";
  if (r.save) start += r.suggestion;
  if (!start.empty()) args.push_back("--filename=" + start);
  std::vector<std::string> items = split(r.filter, '|');
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    if (items[i + 1].empty()) continue;
    args.push_back("--file-filter=" + zenityFilter(items[i], items[i + 1]));
  }
  return args;
}

bool ZenityFileDialogs::Available() const { return ProgramAvailable(program); }

Result<std::string> ZenityFileDialogs::Choose(const Context& ctx, const FileDialogRequest& request) {
  ChildResult r = TRY(RunChild(ctx, program, ZenityArguments(request), true));
  if (r.exitCode == 1) return std::string();
  if (r.exitCode != 0) return fail(ChildFailure(program, r));
  std::string path = r.output;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  if (path.empty() || !request.save) return path;
  std::string ext = DefaultExtension(request.suggestion);
  if (ext.empty() || !pathExt(path).empty()) return path;
  // The name the user typed has no extension: the file to be written is the
  // one with it, and that one zenity did not ask about.
  std::string full = path + "." + ext;
  if (exists(full) && !request.newOnly) {
    ChildResult q = TRY(RunChild(ctx, program,
                                 {"--question", "--title=" + request.title,
                                  "--text=" + std::string(pathBase(full)) + " already exists. Replace it?"},
                                 false));
    if (q.exitCode != 0) return std::string();
  }
  return full;
}

Result<std::string> FakeFileDialogs::Choose(const Context& ctx, const FileDialogRequest& request) {
  requests.push_back(request);
  if (ctx.cancelled()) return fail(ctx.err().error());
  if (answers.empty()) return std::string();
  Result<std::string> a = answers.front();
  answers.erase(answers.begin());
  return a;
}

}  // namespace kelmor::platform
