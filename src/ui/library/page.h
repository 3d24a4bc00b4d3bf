// The Vehicle Library tab: the catalog of the last scan, the chosen
// configurations and how the table shows them.
#pragma once

#include "ui/library/avatar_cache.h"
#include "ui/library/library_view.h"
#include "ui/page.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kelmor::ui {

struct libraryPage : page {
  library::Catalog cat;                 // rows and diagnostics of the last scan
  std::string scanRoot;                 // folder of the last scan
  std::map<std::string, bool> chosen;   // configurations marked in the library, saved as the selection
  std::shared_ptr<avatarCache> avatars; // preview pictures and their loader task
  std::string filter;                   // library filter text
  std::string sortBy;                   // library sort column
  libraryViewCache view;                // libraryView: grouped, filtered, sorted
  std::int64_t col = 0;                 // libraryCol: first column of the column paging
  bool desc = false;                    // sorted descending

  void clear(UI& ui) override;  // takes in the finished preview pictures, once a frame before any page draws
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;
};

}  // namespace kelmor::ui
