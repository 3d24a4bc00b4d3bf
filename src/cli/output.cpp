#include "cli/output.h"

#include "base/file.h"
#include "base/os_error.h"
#include "base/path.h"
#include "cli/run.h"
#include "fonts/font.h"
#include "platform/process.h"
#include "reports/export.h"
#include "reports/tables.h"
#include "workspace/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kelmor::cli {

namespace {

// A font file is read whole; this is far above any real font.
constexpr std::size_t kMaxFontSize = 64u << 20;

// Whether the report folder can be made and written to, before any work:
// it, or the nearest folder on its way up that exists, must be a folder.
// An existing folder must take new files. For a missing one only the file
// system knows whether it will take it (a read-only mount, a link to
// nowhere in the way, /proc), so its first missing step is made and at
// once removed again; deeper steps then lie in a folder of our own. The
// errors are those the export would give.
Status folderCanBeWritten(const std::string& path) {
  std::string missing;  // the first step of the way that does not exist yet
  for (std::string at = path;;) {
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return fail(osError("mkdir", at, ENOTDIR));
      break;
    }
    if (errno != ENOENT) return fail(osError("mkdir", at, errno));
    missing = at;
    const std::string parent = pathDir(at);
    if (parent == at) break;
    at = parent;
  }
  if (missing.empty()) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return fail(osError("write", path, errno));
    return {};
  }
  if (::mkdir(missing.c_str(), 0700) != 0) {
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(missing.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};  // made meanwhile
    return fail(osError("mkdir", missing, err));
  }
  ::rmdir(missing.c_str());
  return {};
}

}  // namespace

void output::flags(FlagSet& set) {
  set.String("output", &directory, "", "output directory");
  set.String("format", &formats, "json,csv,html", "comma-separated json,csv,html,pdf,typst,png,svg");
  set.String("report-options", &options, "", "report settings JSON");
  set.String("reference", &reference, "", "reference profile JSON");
  set.String("pdf-font", &font, "", "optional Unicode TTF file");
  set.String("typst", &compiler, "", "optional Typst executable (also include typst in --format)");
  set.String("typst-template", &templ, "", "optional Typst template path");
}

Result<output::Read> output::read() const {
  Read r;
  r.settings = reports::DefaultOptions();
  if (!options.empty()) TRY(nameTooLarge(workspace::ReadJSON(options, r.settings), options));
  // The font serves the PDF alone: without a PDF it is neither read nor checked.
  const std::vector<std::string> chosen = list(formats);
  if (!font.empty() && std::find(chosen.begin(), chosen.end(), "pdf") != chosen.end())
    r.font = TRY(nameTooLarge(readFileLimited(font, kMaxFontSize), font));
  if (!reference.empty()) {
    reference::Profile profile;
    TRY(nameTooLarge(workspace::ReadJSON(reference, profile), reference));
    r.reference = std::move(profile);
  }
  return r;
}

Status output::check() {
  Read r = TRY(read());
  if (!r.font.empty()) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(r.font.data()), r.font.size());
    if (auto face = fonts::Face::OpenBytes(bytes, 13, fonts::Hinting::None); !face) {
      return fail(face.error().wrap("pdf-font " + font));
    }
  }
  if (!directory.empty()) {
    const std::vector<std::string> chosen = list(formats);
    for (const std::string& format : chosen) TRY(reports::CheckFormat(format));
    TRY(folderCanBeWritten(directory));
    if (std::find(chosen.begin(), chosen.end(), "typst") != chosen.end()) {
      if (!templ.empty()) TRY(nameTooLarge(readFileLimited(templ), templ));
      if (!compiler.empty()) TRY(platform::SystemProcesses().LookPath(compiler));
    }
  }
  checked_ = std::move(r);
  return {};
}

Result<output::Built> output::build(std::vector<benchmark::Record> records,
                                    std::vector<library::Diagnostic> diagnostics) const {
  Read r = checked_ ? *checked_ : TRY(read());
  Built built;
  built.font = std::move(r.font);
  built.model = reports::Build(std::move(records), std::move(diagnostics), std::move(r.settings));
  if (r.reference) reports::AddVehicleReferences(built.model, "", *r.reference);
  built.compiler = compiler;
  built.templ = templ;
  return built;
}

Status exportReport(const Context& ctx, std::vector<benchmark::Record> records,
                    std::vector<library::Diagnostic> diagnostics, const output& out) {
  output::Built built = TRY(out.build(std::move(records), std::move(diagnostics)));
  return exportBuilt(ctx, std::move(built), out);
}

Status exportBuilt(const Context& ctx, output::Built built, const output& out) {
  const std::span<const std::byte> font(reinterpret_cast<const std::byte*>(built.font.data()), built.font.size());
  return reports::Export(ctx, out.directory, list(out.formats), built.model, built.compiler, built.templ, font, "");
}

}  // namespace kelmor::cli
