/*
 * Writes a Typst project folder for a report: chart SVGs, portrait images, a data.json with layout
 * values and tables, and report.typ from the built-in template or a given file. It can then run
 * the Typst compiler in that folder to produce report.pdf. The template reads data.json by key, so
 * the names written here and the names in the template must agree. Each step returns the first
 * failing status, and files already written stay in place.
 */
#include "base/dir.h"
#include "base/file.h"
#include "base/path.h"
#include "base/publish.h"
#include "reports/avatars.h"
#include "reports/export.h"
#include "reports/tables.h"

namespace kelmor::reports {

namespace {

// The template expects these data.json keys: paper, landscape, lang, layout, title, meta, roster,
// portraits with Name and File, tables with Title, Headers and Rows, and charts as file names.
constexpr std::string_view defaultTemplate = R"(// Edit this template as you like, then run: typst compile report.typ
#let data = json("data.json")
#set page(paper: lower(data.paper), flipped: data.landscape, numbering: "1")
#set text(lang: data.lang, size: if data.layout == "Compact Benchmark" { 8pt } else { 9pt })

= #data.title
#data.meta

#if data.portraits.len() > 0 [
  == #data.roster
  #grid(columns: (1fr, 1fr, 1fr, 1fr), row-gutter: 3pt, ..data.portraits.map(p => align(center)[
    #if p.File != "" [#image(p.File, width: 27mm) \ ]
    #text(size: 8pt, p.Name)
  ]))
]

#for t in data.tables [
  == #t.Title
  #table(columns: t.Headers.len(), inset: 4pt,
    table.header(..t.Headers.map(h => strong(h))),
    ..t.Rows.flatten().map(c => [#c]))
]

#for c in data.charts [
  #image(c, width: 100%)
]
)";

Status publishText(const std::string& path, std::string_view text) { return PublishBytes(path, true, text); }

}  // namespace

std::string_view DefaultTypstTemplate() { return defaultTemplate; }

Status Typst(const Context& ctx, const std::string& folder, const std::string& compiler,
             const std::string& templatePath, const ReportData& report, platform::ProcessRunner& processes) {
  if (Status s = makeFolders(folder, 0755); !s) return s;

  std::vector<std::string> chartFiles;
  for (std::size_t i = 0; i < report.Charts.size(); ++i) {
    // Charts are numbered from 1 in report order, and their file names are kept so data.json lists
    // them in that same order.
    std::string file = FileNames::chart(i + 1, "svg");
    Status s =
        Publish(joinPath(folder, file), true, [&](const Writer& w) { return charts::SVG(w, report.Charts[i]); });
    if (!s) return s;
    chartFiles.push_back(std::move(file));
  }

  // Sections with no rows are dropped because the template draws a table for every entry, and
  // tables() can keep an empty specifications section.
  std::vector<section> kept;
  for (auto& t : tables(report))
    if (!t.Rows.empty()) kept.push_back(std::move(t));

  // The callback publishes each portrait file into the folder. The returned names and files are
  // then written to data.json.
  auto portraits = typstPortraits(report.portraits, [&](const std::string& name, const WriteFunc& content) {
    return Publish(joinPath(folder, name), true, content);
  });
  if (!portraits) return fail(portraits.error());

  // Keys in sorted order. Empty lists are written as [] rather than null,
  // so the template can take their length.
  JsonWriter w;
  w.beginObject();
  w.key("charts").beginArray();
  for (const auto& c : chartFiles) w.value(c);
  w.endArray();
  w.field("landscape", report.Options.Landscape);
  w.field("lang", report.Options.Language);
  w.field("layout", report.Options.Layout);
  w.field("meta", metadata(report));
  w.field("paper", report.Options.Paper);
  w.key("portraits").beginArray();
  for (const auto& p : *portraits) {
    w.beginObject();
    w.field("Name", p.Name).field("File", p.File);
    w.endObject();
  }
  w.endArray();
  // Embeds the whole report through its field table, so a custom template can read any of it.
  // Portraits are not among its keys.
  w.field("report", report);
  w.field("roster", labelsFor(report.Options.Language).Roster);
  // This is the version of data.json itself, separate from the schema_version inside "report".
  w.field("schema_version", 1);
  w.key("tables").beginArray();
  for (const auto& t : kept) w.write(t);
  w.endArray();
  w.field("title", report.Options.Title);
  w.endObject();
  auto data = w.finish();
  if (!data) return fail(data.error());
  *data += '\n';
  if (Status s = publishText(joinPath(folder, "data.json"), *data); !s) return s;

  std::string markup(defaultTemplate);
  // A template file replaces the built-in one entirely. It is read with a size limit and written
  // as is.
  if (!templatePath.empty()) {
    auto bytes = readFileLimited(templatePath);
    if (!bytes) return fail(bytes.error());
    markup = std::move(*bytes);
  }
  if (Status s = publishText(joinPath(folder, "report.typ"), markup); !s) return s;

  // With no compiler name, the folder is the result and no process is run.
  if (compiler.empty()) return {};
  auto program = processes.LookPath(compiler);
  if (!program) return fail(program.error());
  // Runs compile with relative names and the folder as the working directory, so data.json and the
  // images resolve next to report.typ.
  platform::Finished done = processes.Run(ctx, {*program, {"compile", "report.typ", "report.pdf"}, folder});
  if (!done.Err) {
    const Error& e = done.Err.error();
    // The returned message adds the compiler's captured output after the original error text.
    return fail(e.rephrase("Typst failed: " + e.message() + ": " + done.Output));
  }
  return {};
}

}  // namespace kelmor::reports
