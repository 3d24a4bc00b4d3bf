#include "ui/library/open_rows.h"

#include "app/services.h"
#include "base/dir.h"
#include "base/path.h"
#include "ui/slots.h"
#include "vehicle/document.h"
#include "vehicle/library/scan.h"

namespace kelmor::ui {

std::vector<library::Row> siblingDocuments(const library::Row& row) {
  std::vector<library::Row> out;
  const std::string folder = pathDir(row.Source.Path);
  const std::string_view self = pathBase(row.Source.Path);
  Result<std::vector<DirEntry>> listing = listDir(folder);
  if (!listing) return out;
  for (const DirEntry& e : *listing) {
    if (e.isDir() || e.name == self || !vehicle::Identify(e.name).IsConfiguration) continue;
    Result<std::vector<library::Row>> rows = library::Inspect(joinPath(folder, e.name));
    if (!rows) continue;
    out.insert(out.end(), std::make_move_iterator(rows->begin()), std::make_move_iterator(rows->end()));
  }
  return out;
}

Result<openedFile> openedRows(const std::string& path) {
  openedFile f;
  f.rows = TRY(app::Rows(path, ""));
  if (f.rows.empty()) return fail("no supported CARP entries in {}", path);
  if (f.rows.front().Source.Entry.empty()) {
    f.open = f.rows.front();
    for (library::Row& r : siblingDocuments(f.open)) f.rows.push_back(std::move(r));
  } else {
    f.open = firstEditorRow(f.rows);
  }
  return f;
}

}  // namespace kelmor::ui
