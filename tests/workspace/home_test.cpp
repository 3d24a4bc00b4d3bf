/*
 * Checks that Home picks the per-user configuration folder from XDG_CONFIG_HOME and HOME, with
 * EnvVar setting both variables for each case and putting them back afterwards.
 */
#include "workspace/home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kelmor::workspace {
namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  // The old value is read before the change so that the destructor can restore it, and a variable
  // that was unset stays unset.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Home, FollowsTheConfigurationFolderOfTheUser) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string want;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf/kelmor"},
      {std::nullopt, "/home/u", "/home/u/.config/kelmor"},
      {"", "/home/u/", "/home/u/.config/kelmor"},
      {"relative", "/home/u", "/home/u/.config/kelmor"},  // a relative folder would move with the working folder
      {std::nullopt, std::nullopt, ""},
      {"", "", ""},
      {"rel", "also-rel", ""},
  };
  // Each case builds fresh guards, and at the end of the iteration they undo HOME first, then
  // XDG_CONFIG_HOME.
  for (const Case& c : cases) {
    EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(Home(), c.want) << c.xdg.value_or("<unset>") << " " << c.home.value_or("<unset>");
  }
}

}  // namespace
}  // namespace kelmor::workspace
