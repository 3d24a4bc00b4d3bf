// Which build of the program produced a result, and the version notice.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kelmor::appinfo {

extern const char* const Revision;     // revision linked into the build; may be empty
extern const char* const Version;      // "v" and eight digits in a released build
extern const char* const ReleaseText;  // the notice line of the version command

// The revision stamped on every benchmark record and cache entry: the linked
// Revision, else a version-control revision recorded from clean sources,
// else "exe-" and the SHA-256 of the running executable, else "". Computed
// once per process; safe to call from any thread.
std::string BuildRevision();

// Writes "kelmor <Version>\n<ReleaseText>\n"; a failing stream is ignored.
void PrintVersion(std::ostream& out);

// The rule behind BuildRevision, with its inputs passed in so it can be
// checked without rebuilding: the build's settings (key, value) in recorded
// order and a function that hashes the executable (nullopt when the
// executable cannot be found or read).
using BuildSetting = std::pair<std::string, std::string>;
std::string ResolveRevision(const std::string& linked, const std::vector<BuildSetting>& settings,
                            const std::function<std::optional<std::string>()>& hashExecutable);

// "exe-" and the SHA-256 of the file at path, or nullopt when it cannot be read.
std::optional<std::string> ExecutableDigest(const std::string& path);

}  // namespace kelmor::appinfo
