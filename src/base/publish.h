// The atomic publisher: every file the program writes appears complete or
// not at all. The bytes go to a temporary ".kelmor-<number>" file in the
// destination's folder, are flushed to disk and closed, and only then is the
// file renamed over the destination, or moved to a destination that must not
// exist yet. Any failure removes the temporary file and leaves the
// destination as it was.
//
//   Status s = Publish(path, /*replace=*/true, [&](const Writer& w) {
//     return archive.Repack(w, "carp.txt", bytes);   // viv::Writer is the same type
//   });
#pragma once

#include "base/error.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kelmor {

// Takes the new file's bytes chunk by chunk, in file order; a write error
// ("write PATH: reason") ends the publish.
using Writer = std::function<Status(std::span<const std::uint8_t>)>;

// Fills the new file through the writer; an error it returns fails the
// publish and is returned unchanged.
using WriteFunc = std::function<Status(const Writer&)>;

inline constexpr std::string_view TempPrefix = ".kelmor-";  // the temporary files' name prefix

// Who a new file is for: the user's documents (reports, exports, car files)
// get the mode of any new file of theirs; the program's own per-user data
// (settings, history, cache) stays private.
enum class NewFile { UserMode, Private };

// Writes a file through a temporary file in the destination's folder. With
// replace, an existing destination is replaced in one step and its
// permission bits are kept; without, the call fails with "create PATH: file
// exists" (kind Exist) when the destination exists. A new file gets the
// mode any new file of the user's gets (0666 less the umask), or 0600 when
// it is Private; the
// temporary file stays 0600 while it is written. Errors name the
// destination, never the temporary file. "missing destination" for an
// empty path. If the process is abandoned meanwhile (abandon.h), the
// temporary file is removed.
Status Publish(const std::string& destination, bool replace, const WriteFunc& write,
               NewFile kind = NewFile::UserMode);

// Publish of bytes already in memory.
Status PublishBytes(const std::string& destination, bool replace, std::string_view bytes,
                    NewFile kind = NewFile::UserMode);

// Moves `from` to `to` in one step, and only if nothing named `to` exists
// (else "rename FROM TO: file exists", kind Exist); never a check followed
// by a rename. A path holding a NUL byte fails with "invalid argument".
Status publishNew(const std::string& from, const std::string& to);

}  // namespace kelmor
