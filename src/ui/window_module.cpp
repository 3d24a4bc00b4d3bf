// The window module: the workshop on a real window over SDL. The program
// opens it by path when it starts without arguments (see run.h).
#include "engine/sdl_runner.h"
#include "ui/run.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

int refuse(const std::string& text, char* message, std::size_t size) {
  if (size == 0) return 1;
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(message, text.data(), n);
  message[n] = '\0';
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kelmor_window_run(int interface, std::size_t contextSize,
                                                                        const kelmor::Context* ctx, char* message,
                                                                        std::size_t size) {
  using namespace kelmor;
  if (interface != ui::kWindowInterface || contextSize != sizeof(Context) || !ctx) {
    return refuse("the window module belongs to another build of the program", message, size);
  }
  Result<std::unique_ptr<engine::Runner>> runner = engine::OpenSdlRunner();
  if (!runner) return refuse(runner.error().message(), message, size);
  Status s = ui::Run(*ctx, **runner, {});
  if (!s) return refuse(s.error().message(), message, size);
  return 0;
}

// The entry's type is the one the program calls through.
static_assert(std::is_same_v<decltype(&kelmor_window_run), kelmor::ui::WindowEntryFunc>);
