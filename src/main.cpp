// The kelmor program: the command line when it is given arguments, the
// graphical workshop when it is not. The workshop comes from the window
// module beside the program, so a command never loads the window's code.
#include "base/error.h"
#include "base/heap.h"
#include "cli/interrupt.h"
#include "cli/run.h"
#include "ui/run.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// The graphical workshop; its errors are printed as they are, without the
// program's name in front.
int startWorkshop(const kelmor::Context& ctx) {
  kelmor::Status s = kelmor::ui::RunWindow(ctx);
  if (!s) {
    std::cerr << s.error().message() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Process-wide, so set here where it is seen: batches of benchmark jobs
  // would otherwise spend much of their time handing memory back.
  kelmor::KeepFreedHeapMemory();
  kelmor::cli::InterruptWatch interrupt;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return startWorkshop(interrupt.context());
  kelmor::Status s = kelmor::cli::Run(interrupt.context(), args, std::cout, std::cerr);
  if (!s) {
    std::cout.flush();
    std::cerr << "kelmor: " << s.error().message() << '\n';
    return 1;
  }
  return 0;
}
