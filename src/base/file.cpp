#include "base/file.h"

#include "base/os_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace kelmor {

Result<std::string> readFileLimited(const std::string& path, std::size_t limit) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return fail(osError("open", path, errno));
  std::string out;
  char buf[65536];
  for (;;) {
    std::size_t want = std::min(sizeof buf, limit + 1 - out.size());
    std::size_t n = std::fread(buf, 1, want, f);
    out.append(buf, n);
    if (out.size() > limit) {
      std::fclose(f);
      return fail("file exceeds size limit");
    }
    if (n < want) {
      int err = std::ferror(f) ? errno : 0;
      std::fclose(f);
      // Reading a folder fails here with EISDIR.
      if (err != 0) return fail(osError("read", path, err));
      return out;
    }
  }
}

}  // namespace kelmor
