// The main window reopens where the user left it: its normal rectangle and
// whether it was maximized, kept in window.json in the per-user folder and
// saved once the placement has been still for a second, or at once when
// the window closes.
#pragma once

#include "base/error.h"
#include "platform/window_placement.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kelmor {
class JsonIn;
class JsonWriter;
}  // namespace kelmor

namespace kelmor::engine {
class Host;
}

namespace kelmor::ui {

using Clock = std::chrono::steady_clock;

inline constexpr std::int32_t kRestoreMinW = 400, kRestoreMinH = 300;  // a smaller saved window is not applied
inline constexpr std::int32_t kRestoreMax = 16000;                    // nor a larger one
inline constexpr auto kPlacementSaveDelay = std::chrono::seconds(1);   // stillness before a change is saved
// After restoring, the window manager reports moves and resizes of its own
// for a moment; they are not the user's and are not observed.
inline constexpr auto kRestoreSettle = std::chrono::milliseconds(500);

struct windowRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // desktop pixels
  friend bool operator==(const windowRect&, const windowRect&) = default;
};

struct windowState {  // the content of window.json
  windowRect Normal;       // "normal"
  bool Maximized = false;  // "maximized"
  friend bool operator==(const windowState&, const windowState&) = default;
};

void writeJson(JsonWriter& w, const windowRect& r);
Status readJsonRecord(const JsonIn& in, windowRect& r);
void writeJson(JsonWriter& w, const windowState& s);
Status readJsonRecord(const JsonIn& in, windowState& s);

// The placement saved in window.json. Unknown keys are passed over; a file
// that does not decode cleanly (a value out of range, a wrong type) gives
// its error and is used as a whole or not at all; what is not a regular
// file is refused at once ("not a regular file: PATH").
Result<windowState> readWindowState(const std::string& path);

// Whether a saved rectangle may be applied: on a monitor, 400 … 16000 wide
// and 300 … 16000 high.
bool restorable(const windowRect& r, const platform::WindowPlacement& placement);

struct windowSession {
  std::string path;                       // window.json; empty: nothing restored or saved
  bool found = false;                     // the window is shown and its placement can be read
  std::optional<Clock::time_point> settleUntil;  // a restore was applied; not observed until then
  windowState state;                      // last observed
  windowState saved;                      // last read from or written to the file
  std::optional<Clock::time_point> changed;  // last observed change not yet saved

  // Remembers the path, reads the saved placement (a file that does not
  // read cleanly counts as none) and leaves closing to the program.
  void prepare(const std::string& path, engine::Host& host);
  // One tick of bookkeeping; true when the user is closing the window.
  bool update(engine::Host& host, Clock::time_point now);

 private:
  void save();
};

}  // namespace kelmor::ui
