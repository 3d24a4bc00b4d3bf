/*
 * Tests the platform layer. It covers the https-only address check and launching xdg-open,
 * building zenity file-dialog arguments and reading zenity's exit status, and the clipboard's NUL
 * and size rules. It also covers window placement and folder lookup from the XDG environment
 * variables. Small shell scripts written into a TempDir take the place of the outside programs:
 * they print a chosen output, record their arguments or exit with a chosen status. EnvGuard puts
 * back every environment variable a test changes once the test ends.
 */
#include "platform/child.h"
#include "platform/clipboard.h"
#include "platform/file_dialog.h"
#include "platform/folders.h"
#include "platform/web_opener.h"
#include "platform/window_placement.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace kelmor::platform {
namespace {

using testsupport::TempDir;

TEST(WebAddress, OnlyHttpsPasses) {
  for (const char* ok : {"https://example.org", "https://example.org/donate?x=1#y"}) {
    EXPECT_TRUE(CheckWebAddress(ok)) << ok;
  }
  // The rejects are an uppercase scheme, a missing host, a host that starts like a command-line
  // option, embedded whitespace, other schemes and the empty string. Each must give the same "only
  // https addresses" message.
  for (const char* bad : {"http://example.org", "file:///etc/passwd", "HTTPS://example.org", "https://",
                          "https:///path", "https://-flag", "https://a b", "https://a\nb", "javascript:alert(1)",
                          "--help", ""}) {
    Status st = CheckWebAddress(bad);
    ASSERT_FALSE(st) << bad;
    EXPECT_NE(st.error().message().find("only https addresses"), std::string::npos);
  }
  // FakeWebOpener applies the same check and records only the addresses it accepts.
  FakeWebOpener fake;
  EXPECT_FALSE(fake.Open("http://example.org"));
  EXPECT_TRUE(fake.Open("https://example.org"));
  EXPECT_EQ(fake.opened, std::vector<std::string>{"https://example.org"});
}

// A stand-in for an outside program: writes its arguments, one per line, to
// a file, prints `output` and exits with `code`.
std::string fakeProgram(const TempDir& dir, const std::string& name, const std::string& body) {
  std::string path = dir.path(name);
  // The script only runs directly if it has a shebang line and mode 0755.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

std::vector<std::string> lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(WebAddress, XdgOpenGetsTheAddressAsOneArgument) {
  TempDir dir("opener");
  XdgWebOpener o;
  // The script appends each argument it receives to the args file, one line per argument.
  o.program = fakeProgram(dir, "xdg-open", "for a in \"$@\"; do echo \"$a\" >> " + dir.path("args") + "; done");
  // The address holds shell substitutions. A single recorded line equal to the whole address, and
  // no pwned file, show that the address went over as one argument that no shell expanded.
  ASSERT_TRUE(o.Open("https://example.org/a;$(touch${IFS}pwned)&b=`id`"));
  EXPECT_EQ(lines(dir.path("args")), std::vector<std::string>{"https://example.org/a;$(touch${IFS}pwned)&b=`id`"});
  EXPECT_FALSE(std::ifstream(dir.path("pwned")));
  // A non-zero exit becomes an error that names the status. A program that does not exist also
  // fails.
  o.program = fakeProgram(dir, "failing", "exit 3");
  Status st = o.Open("https://example.org");
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().message().find("exit status 3"), std::string::npos);
  o.program = dir.path("missing");
  EXPECT_FALSE(o.Open("https://example.org"));
}

TEST(ZenityArguments, BuildsTheDialogFromTheRequest) {
  // The filter string alternates label and pattern list, separated by '|'. Its ';'-separated
  // patterns become blank-separated, each letter after the dot becomes a bracket class of both
  // cases, and "*.*" becomes "*". An open dialog gets the folder with a trailing slash and ignores
  // the suggested name.
  FileDialogRequest open{false, "Open file…", "/cars/a", "ignored.viv", "CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk|All files|*.*"};
  EXPECT_EQ(ZenityArguments(open), (std::vector<std::string>{
                                       "--file-selection",
                                       "--title=Open file…",
                                       "--filename=/cars/a/",
                                       "--file-filter=CAR.VIV, CARP TXT/ZRK | *.[vV][iI][vV] *.[tT][xX][tT] *.[zZ][rR][kK]",
                                       "--file-filter=All files | *",
                                   }));
  FileDialogRequest save{true, "Save As", "/out/", "fit.json", "JSON document|*.json"};
  // A save dialog adds --save and --confirm-overwrite, and the filename is the folder followed by
  // the suggestion.
  EXPECT_EQ(ZenityArguments(save), (std::vector<std::string>{
                                       "--file-selection",
                                       "--save",
                                       "--confirm-overwrite",
                                       "--title=Save As",
                                       "--filename=/out/fit.json",
                                       "--file-filter=JSON document | *.[jJ][sS][oO][nN]",
                                   }));
  // Save As never replaces: the program refuses an existing name itself.
  FileDialogRequest newOnly = save;
  newOnly.newOnly = true;
  EXPECT_EQ(ZenityArguments(newOnly), (std::vector<std::string>{
                                          "--file-selection",
                                          "--save",
                                          "--title=Save As",
                                          "--filename=/out/fit.json",
                                          "--file-filter=JSON document | *.[jJ][sS][oO][nN]",
                                      }));
  // An empty title gives no --title argument. An empty folder leaves the bare suggestion, and a
  // label with no patterns adds no filter.
  FileDialogRequest bare{true, "", "", "report", "odd|"};
  EXPECT_EQ(ZenityArguments(bare), (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite",
                                                             "--filename=report"}));
  // DefaultExtension returns the text after the last dot of the final path part. "a.b/c" has no
  // dot after the slash, so it gives "".
  EXPECT_EQ(DefaultExtension("fit.json"), "json");
  EXPECT_EQ(DefaultExtension("tuned-car.viv"), "viv");
  EXPECT_EQ(DefaultExtension("report"), "");
  EXPECT_EQ(DefaultExtension("a.b/c"), "");
}

// The patterns handed to the dialog match names as the program's own
// browser does, whatever the case of the name or of the pattern.
TEST(ZenityArguments, FiltersMatchEitherCase) {
  struct Case {
    std::string filter, name;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk", "CAR.VIV", true},
      {"CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk", "car.viv", true},
      {"CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk", "Carp.Txt", true},
      {"CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk", "carp1.ZRK", true},
      {"CAR.VIV, CARP TXT/ZRK|*.viv;*.txt;*.zrk", "car.vivx", false},
      {"JSON document|*.JSON", "fit.json", true},
      {"FRD|*.frd", "TR01.FRD", true},
      {"FRD|*.frd", "tr01.frx", false},
      {"Cars|car?.[vx]iv", "CAR1.viv", true},
      {"All files|*.*", "README", true},
  };
  for (const Case& c : cases) {
    // With no title, folder or suggestion, an open request produces only --file-selection and one
    // filter.
    const std::vector<std::string> args = ZenityArguments({false, "", "", "", c.filter});
    ASSERT_EQ(args.size(), 2u) << c.filter;
    const std::string& filter = args[1];
    const std::string patterns = filter.substr(filter.find(" | ") + 3);
    bool shown = false;
    // Splits the pattern list at blanks. The loop stops once `at` passes the end, one past the
    // last pattern.
    for (std::size_t at = 0; at <= patterns.size();) {
      std::size_t end = patterns.find(' ', at);
      if (end == std::string::npos) end = patterns.size();
      // fnmatch with flags 0 is case-sensitive, so matching either case must come from the bracket
      // classes. "*" matches README even though it has no dot.
      shown = shown || fnmatch(patterns.substr(at, end - at).c_str(), c.name.c_str(), 0) == 0;
      at = end + 1;
    }
    EXPECT_EQ(shown, c.shown) << filter << " " << c.name;
  }
}

TEST(ZenityFileDialogs, ExitStatusTellsPathCancelAndFailure) {
  TempDir dir("zenity");
  ZenityFileDialogs z;
  FileDialogRequest open{false, "Open", dir.path(), "", "All|*.*"};
  // Stdout is taken as the path verbatim, with the newline removed, and the $(x) is left
  // unexpanded.
  z.program = fakeProgram(dir, "ok", "echo '/cars/my car$(x).viv'");
  EXPECT_EQ(*z.Choose(Context(), open), "/cars/my car$(x).viv");
  // Exit status 1 means the user cancelled. It gives an empty path rather than an error.
  z.program = fakeProgram(dir, "cancel", "exit 1");
  EXPECT_EQ(*z.Choose(Context(), open), "");
  // Exit status 5 becomes an error with the program path, the status and only the last line of
  // stderr. The earlier Gtk warning is left out.
  z.program = fakeProgram(dir, "broken",
                          "echo '(zenity:1): Gtk-WARNING **: noise' >&2\necho 'cannot open display: :9' >&2\nexit 5");
  auto r = z.Choose(Context(), open);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), z.program + ": exit status 5: cannot open display: :9");
  // A missing zenity makes Available false and makes Choose fail with NotExist.
  z.program = dir.path("not-installed");
  EXPECT_FALSE(z.Available());
  r = z.Choose(Context(), open);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is(ErrorKind::NotExist));  // callers fall back to their own browser
}

TEST(ZenityFileDialogs, SaveAddsTheExtensionBeforeAskingToReplace) {
  TempDir dir("zenity-save");
  std::string typed = dir.path("fit");
  FileDialogRequest save{true, "Save As", dir.path(), "fit.json", "JSON document|*.json"};
  ZenityFileDialogs z;
  // The dialog returns the typed name; the question answers with $answer.
  auto program = [&](int answer) {
    // When the first argument is --question, the script records its arguments to the asked file
    // and exits with `answer`. Otherwise it prints the typed path, which has no extension.
    return fakeProgram(dir, "z" + std::to_string(answer),
                       "case \"$1\" in --question) echo \"$@\" > " + dir.path("asked") + "; exit " +
                           std::to_string(answer) + ";; esac\necho '" + typed + "'");
  };
  z.program = program(0);
  // The extension of the suggestion, json, is added to the typed name. No file by that name
  // exists, so no question is asked.
  EXPECT_EQ(*z.Choose(Context(), save), typed + ".json");  // no file yet: nothing asked
  EXPECT_FALSE(std::ifstream(dir.path("asked")));

  // Creating fit.json makes the next save ask whether to replace it.
  std::ofstream(typed + ".json") << "{}";
  EXPECT_EQ(*z.Choose(Context(), save), typed + ".json");  // replaced after a yes
  EXPECT_NE(lines(dir.path("asked")).at(0).find("fit.json already exists"), std::string::npos);
  z.program = program(1);
  // Answering no to the replace question counts as a cancel.
  EXPECT_EQ(*z.Choose(Context(), save), "");  // a no is a cancel

  // Save As asks nothing: the name with the extension comes back for the
  // program to refuse.
  FileDialogRequest newOnly = save;
  newOnly.newOnly = true;
  // Removing the asked file makes the later absence check mean something.
  std::filesystem::remove(dir.path("asked"));
  z.program = program(0);
  EXPECT_EQ(*z.Choose(Context(), newOnly), typed + ".json");
  EXPECT_FALSE(std::ifstream(dir.path("asked")));

  FileDialogRequest noExt = save;
  noExt.suggestion = "report";
  // The suggestion "report" has no extension, so the typed name comes back unchanged.
  EXPECT_EQ(*z.Choose(Context(), noExt), typed);
}

TEST(Clipboard, RefusesNulAndCapsWhatItReads) {
  FakeClipboard c;
  // Text with a NUL is refused before anything is written, so the write count stays 0.
  Status st = c.Write(std::string("a\0b", 3));
  ASSERT_FALSE(st);
  EXPECT_EQ(c.writes, 0);
  ASSERT_TRUE(c.Write("zeile ж 日"));
  EXPECT_EQ(c.Read(), "zeile ж 日");

  c.text = std::string("before\0after", 12);
  // Reading stops at the first NUL.
  EXPECT_EQ(c.Read(), "before");
  // 2 MiB as UTF-16 with the terminator: 1,048,575 units of text fit.
  c.text = std::string(kClipboardReadLimit / 2 - 1, 'x');
  EXPECT_EQ(c.Read().size(), kClipboardReadLimit / 2 - 1);
  c.text += 'x';
  EXPECT_EQ(c.Read(), "");
  // Characters beyond the 16-bit range take two units.
  c.text = std::string(kClipboardReadLimit / 2 - 3, 'x') + "\U0001F600";
  EXPECT_FALSE(c.Read().empty());
  c.text = std::string(kClipboardReadLimit / 2 - 2, 'x') + "\U0001F600";
  EXPECT_EQ(c.Read(), "");
}

TEST(WindowPlacement, FakeKnowsItsMonitors) {
  FakeWindowPlacement p;
  // The second monitor starts where the first ends, at x = 1920.
  p.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
  EXPECT_TRUE(p.OnMonitor({100, 100, 2020, 1180}));
  EXPECT_TRUE(p.OnMonitor({3000, 500, 3500, 900}));
  EXPECT_FALSE(p.OnMonitor({4000, 0, 4500, 400}));
  // The far edge of a monitor is exclusive: y = 1080 lies below the first monitor.
  EXPECT_FALSE(p.OnMonitor({0, 1080, 500, 1500}));  // touching the bottom edge is off
  ASSERT_TRUE(p.Set({{10, 20, 1010, 820}, ShowState::Maximized}));
  EXPECT_EQ(p.Get()->show, ShowState::Maximized);
  // A placement that is not ready makes Get fail.
  p.ready = false;
  EXPECT_FALSE(p.Get());
}

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  // Saves the old value, or nullopt if the variable was unset, before changing it. A null `value`
  // unsets the variable.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    // Restoring in reverse order means a variable set twice ends up with the value it had before
    // the first set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Folders, FollowTheEnvironment) {
  EnvGuard env;
  // The trailing slash on HOME is dropped from the result.
  env.set("HOME", "/home/someone/");
  env.set("XDG_CONFIG_HOME", "relative/path");  // not absolute: ignored
  // With XDG_CACHE_HOME unset, the cache folder falls back to HOME/.cache.
  env.set("XDG_CACHE_HOME", nullptr);
  env.set("XDG_DATA_HOME", "/xdg/data");
  LinuxFolders f;
  EXPECT_EQ(*f.Home(), "/home/someone");
  EXPECT_EQ(*f.ConfigHome(), "/home/someone/.config");
  EXPECT_EQ(*f.CacheHome(), "/home/someone/.cache");
  EXPECT_EQ(*f.DataHome(), "/xdg/data");
  // Program gives the absolute path of the running test binary.
  ASSERT_TRUE(f.Program());
  EXPECT_EQ(f.Program()->front(), '/');
  EXPECT_NE(f.Program()->find("platform_test"), std::string::npos);
  EXPECT_TRUE(f.Working());

  FakeFolders fake;
  fake.config = "/tmp/cfg";
  EXPECT_EQ(*fake.ConfigHome(), "/tmp/cfg");
  // FakeFolders answers only for the folders given to it, so Home fails here.
  EXPECT_FALSE(fake.Home());
}

}  // namespace
}  // namespace kelmor::platform
