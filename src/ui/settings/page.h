// The Settings tab. Everything it shows lives in the project (the one
// place settings are kept); the page keeps nothing of its own yet.
#pragma once

#include "ui/page.h"

namespace kelmor::ui {

struct settingsPage : page {
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;
};

}  // namespace kelmor::ui
