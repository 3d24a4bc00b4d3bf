// Rectangles in logical screen pixels: minimum inclusive, maximum exclusive.
#pragma once

#include "base/rect.h"

namespace kelmor::ui {

using Rect = kelmor::Rect;

}  // namespace kelmor::ui
