// The graphics and digest libraries are opened on the first call into them
// rather than when the program starts: most commands never draw, and loading
// cairo (with the X libraries behind it), FreeType and the crypto library
// cost more than the rest of a short command's start-up together. Each
// function below has the installed header's own prototype and forwards to
// the library's function, looked up once.
#include "dynlib/lazy.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <openssl/evp.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kelmor::dynlib {
namespace {

// The libraries are part of the installation; without one nothing the
// caller asked for can happen, so the program says which and stops, as the
// dynamic loader itself would have at start-up.
[[noreturn]] void missing(const char* what, const char* detail) {
  std::fprintf(stderr, "kelmor: cannot load %s: %s\n", what, detail ? detail : "unknown error");
  std::abort();
}

void* open(const char* library) {
  static std::mutex mu;
  std::lock_guard lock(mu);
  // RTLD_LOCAL: the program's own forwarders stay the only global names.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) missing(library, dlerror());
  return handle;  // kept open for the life of the process
}

}  // namespace

void* symbol(const char* library, const char* name) {
  void* fn = dlsym(open(library), name);
  if (!fn) missing(name, dlerror());
  return fn;
}

}  // namespace kelmor::dynlib

#define LAZY(library, result, name, params, args)                                               \
  extern "C" result name params {                                                               \
    static const auto fn = reinterpret_cast<result(*) params>(kelmor::dynlib::symbol(library, #name)); \
    return fn args;                                                                             \
  }
#include "dynlib/symbols.inc"
#undef LAZY
