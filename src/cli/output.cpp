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

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace kelmor::cli {

namespace {

// A font file is read whole; this is far above any real font.
constexpr std::size_t kMaxFontSize = 64u << 20;

// Whether the folder exists or can be made: the nearest existing folder on
// its way up is a folder. The error is the one making it would give.
Status folderCanBeMade(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return fail(osError("mkdir", path, ENOTDIR));
  }
  if (errno != ENOENT) return fail(osError("mkdir", path, errno));
  const std::string parent = pathDir(path);
  if (parent == path || parent == "." || parent == "/") return {};
  return folderCanBeMade(parent);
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
  if (!options.empty()) TRY(workspace::ReadJSON(options, r.settings));
  if (!font.empty()) r.font = TRY(readFileLimited(font, kMaxFontSize));
  if (!reference.empty()) {
    reference::Profile profile;
    TRY(workspace::ReadJSON(reference, profile));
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
    TRY(folderCanBeMade(directory));
    if (std::find(chosen.begin(), chosen.end(), "typst") != chosen.end()) {
      if (!templ.empty()) TRY(readFileLimited(templ));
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
