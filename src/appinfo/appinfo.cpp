#include "appinfo/appinfo.h"

#include "base/sha256.h"
#include "build_settings.inc"
#include "vcs_info.inc"

#include <mutex>

namespace kelmor::appinfo {

const char* const Revision = KELMOR_REVISION;
const char* const Version = KELMOR_VERSION;
const char* const ReleaseText = KELMOR_RELEASE_TEXT;

std::string ResolveRevision(const std::string& linked, const std::vector<BuildSetting>& settings,
                            const std::function<std::optional<std::string>()>& hashExecutable) {
  if (!linked.empty()) return linked;
  bool clean = false;
  std::string revision;
  for (const auto& [key, value] : settings) {
    if (key == "vcs.modified") clean = value == "false";
    if (key == "vcs.revision") revision = value;
  }
  if (clean && !revision.empty()) return revision;
  return hashExecutable().value_or("");
}

std::optional<std::string> ExecutableDigest(const std::string& path) {
  auto digest = sha256FileHex(path);
  if (!digest) return std::nullopt;
  return "exe-" + *digest;
}

std::string BuildRevision() {
  if (Revision[0] != '\0') return Revision;
  static std::once_flag once;
  static std::string computed;
  std::call_once(once, [] {
    static const std::vector<BuildSetting> settings = {KELMOR_VCS_SETTINGS};
    // The link itself opens the file this process runs from, even after a
    // rebuild has replaced or removed the file at its path.
    computed = ResolveRevision("", settings, [] { return ExecutableDigest("/proc/self/exe"); });
  });
  return computed;
}

void PrintVersion(std::ostream& out) {
  out << "kelmor " << Version << '\n' << ReleaseText << '\n';
  out.flush();
  out.clear();  // a failed write is not the caller's problem
}

}  // namespace kelmor::appinfo
