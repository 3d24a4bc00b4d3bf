/*
 * Reads a car file's rows through app::Rows and picks the row the editor opens. For a loose file,
 * whose first row has no archive entry, it also appends the rows of the sibling documents.
 */
#include "ui/library/open_rows.h"

#include "app/services.h"
#include "ui/editor/pickers.h"
#include "ui/slots.h"

namespace kelmor::ui {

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
