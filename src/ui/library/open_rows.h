// What opening one car file brings into the library: the file's own
// configurations, for a loose file also the car files beside it, and the
// configuration the editor opens. Plain file work, run inside the
// background operation; nothing here touches the interface record.
#pragma once

#include "base/error.h"
#include "vehicle/library/row.h"

#include <string>
#include <vector>

namespace kelmor::ui {

struct openedFile {
  std::vector<library::Row> rows;  // the file's rows, then its siblings' for a loose file
  library::Row open;               // the loose file itself, or an archive's representative
};

// The rows of an archive or a loose car file (app::Rows) and the one to
// open; "no supported CARP entries in %s" when it holds none.
Result<openedFile> openedRows(const std::string& path);

}  // namespace kelmor::ui
