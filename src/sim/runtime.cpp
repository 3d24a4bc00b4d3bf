#include "sim/runtime.h"

namespace kelmor::sim {

const Error& ErrPortIncomplete() {
  // Made once; callers compare with it by identity whatever context is
  // wrapped around it.
  static const Error err = Error::sentinel("the player physics cannot step a computer-driven car");
  return err;
}

}  // namespace kelmor::sim
