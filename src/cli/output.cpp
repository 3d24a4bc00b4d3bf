#include "cli/output.h"

#include "base/file.h"
#include "cli/run.h"
#include "reference/profile.h"
#include "reports/export.h"
#include "reports/tables.h"
#include "workspace/settings_file.h"

namespace kelmor::cli {

namespace {
// A font file is read whole; this is far above any real font.
constexpr std::size_t kMaxFontSize = 64u << 20;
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

Result<output::Built> output::build(std::vector<benchmark::Record> records,
                                    std::vector<library::Diagnostic> diagnostics) const {
  reports::Options settings = reports::DefaultOptions();
  if (!options.empty()) TRY(workspace::ReadJSON(options, settings));
  Built built;
  if (!font.empty()) built.font = TRY(readFileLimited(font, kMaxFontSize));
  built.model = reports::Build(std::move(records), std::move(diagnostics), std::move(settings));
  if (!reference.empty()) {
    reference::Profile profile;
    TRY(workspace::ReadJSON(reference, profile));
    reports::AddVehicleReferences(built.model, "", profile);
  }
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
