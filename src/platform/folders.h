// The folders of the user and of the program itself.
#pragma once

#include "base/error.h"

#include <string>

namespace kelmor::platform {

class Folders {
 public:
  virtual ~Folders() = default;
  virtual Result<std::string> Home() const = 0;        // the user's home folder
  virtual Result<std::string> ConfigHome() const = 0;  // per-user settings (XDG_CONFIG_HOME or ~/.config)
  virtual Result<std::string> DataHome() const = 0;    // per-user data (XDG_DATA_HOME or ~/.local/share)
  virtual Result<std::string> CacheHome() const = 0;   // per-user caches (XDG_CACHE_HOME or ~/.cache)
  virtual Result<std::string> Working() const = 0;     // the working folder
  virtual Result<std::string> Program() const = 0;     // the running program's own file
};

// From the environment and /proc, like the rest of the desktop: an XDG
// variable counts only when it is an absolute path.
class LinuxFolders : public Folders {
 public:
  Result<std::string> Home() const override;
  Result<std::string> ConfigHome() const override;
  Result<std::string> DataHome() const override;
  Result<std::string> CacheHome() const override;
  Result<std::string> Working() const override;
  Result<std::string> Program() const override;
};

// In memory, for tests: an empty value fails with "folder unknown".
class FakeFolders : public Folders {
 public:
  Result<std::string> Home() const override { return get(home); }
  Result<std::string> ConfigHome() const override { return get(config); }
  Result<std::string> DataHome() const override { return get(data); }
  Result<std::string> CacheHome() const override { return get(cache); }
  Result<std::string> Working() const override { return get(working); }
  Result<std::string> Program() const override { return get(program); }

  std::string home, config, data, cache, working, program;

 private:
  static Result<std::string> get(const std::string& v);
};

}  // namespace kelmor::platform
