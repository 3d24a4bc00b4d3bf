// The detached chart windows and their live feeds.
#pragma once

#include "ui/page.h"

namespace kelmor::ui {

struct detachedCharts : page {
  void poll(UI& ui) override;           // input and content of the windows
};

}  // namespace kelmor::ui
