/*
 * Finds the user's and the program's folders from the environment, the password database and
 * /proc. Home prefers an absolute $HOME, then the password entry's folder. Each XDG folder takes
 * its variable when that is absolute, and otherwise joins a fallback onto Home, so it fails
 * whenever Home fails. Working and Program double their buffer until the path fits.
 */
#include "platform/folders.h"

#include "base/path.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kelmor::platform {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A relative or empty variable is ignored, not resolved against the working folder.
Result<std::string> xdg(const char* variable, const Folders& f, const char* fallback) {
  std::string v = env(variable);
  if (isAbsPath(v)) return cleanPath(v);
  std::string home = TRY(f.Home());
  return joinPath(home, fallback);
}

}  // namespace

Result<std::string> LinuxFolders::Home() const {
  std::string h = env("HOME");
  if (isAbsPath(h)) return cleanPath(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && isAbsPath(pw->pw_dir)) return cleanPath(pw->pw_dir);
  return fail("home folder unknown: $HOME is not set");
}

Result<std::string> LinuxFolders::ConfigHome() const { return xdg("XDG_CONFIG_HOME", *this, ".config"); }
Result<std::string> LinuxFolders::DataHome() const { return xdg("XDG_DATA_HOME", *this, ".local/share"); }
Result<std::string> LinuxFolders::CacheHome() const { return xdg("XDG_CACHE_HOME", *this, ".cache"); }

Result<std::string> LinuxFolders::Working() const {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    // ERANGE means the buffer was too short, so it is doubled from 4096 up to 2 MiB; past 1 MiB
    // any failure ends the attempt.
    if (errno != ERANGE || buf.size() > (1u << 20)) return fail("working folder: {}", std::strerror(errno));
    buf.resize(buf.size() * 2);
  }
  return std::string(buf.data());
}

Result<std::string> LinuxFolders::Program() const {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return fail("program path: {}", std::strerror(errno));
    // readlink neither terminates the text nor reports truncation, so a result that fills the
    // whole buffer may be cut and is read again into a larger one.
    if (std::size_t(n) < buf.size()) return std::string(buf.data(), std::size_t(n));
    if (buf.size() > (1u << 20)) return fail("program path: too long");
    buf.resize(buf.size() * 2);
  }
}

Result<std::string> FakeFolders::get(const std::string& v) {
  if (v.empty()) return fail("folder unknown");
  return v;
}

}  // namespace kelmor::platform
