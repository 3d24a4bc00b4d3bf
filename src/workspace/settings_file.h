// Reading and writing the settings files: project.json, window.json,
// benchmark presets and fit options. Reading is strict, so a typing error
// in a key is reported instead of silently falling back to a default;
// writing is atomic, so a failed save never leaves half a file.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/publish.h"

#include <string>

namespace kelmor::workspace {

// Decodes one JSON document of at most 16 MiB ("file exceeds size limit"
// beyond) into `out`: a UTF-8 byte-order mark is skipped, trailing white
// space accepted, a second document or stray text fails with "expected
// exactly one JSON document", and a key the record does not declare fails
// at any depth. Open errors come back as they are. Whatever decoded before
// an error stays in `out`: read into a fresh record and drop it on error.
// The window reads with FileSource::Regular, which refuses a pipe at once
// ("not a regular file: PATH"); the command line's option files may be one.
template <class T>
Status ReadJSON(const std::string& path, T& out, FileSource source = FileSource::Any) {
  return readJsonFileStrict(path, out, source);
}

// Writes the value indented by two spaces with a final line feed through
// the atomic publisher, replacing an existing file only once the new one
// is complete. "missing destination" for an empty path.
template <class T>
Status SaveJSON(const std::string& path, const T& value) {
  auto text = encodeJsonLine(value, JsonStyle::Indented);
  if (!text) return fail(text.error());
  return PublishBytes(path, /*replace=*/true, *text, NewFile::Private);
}

// Keeps the bytes of a settings file that exists but could not be read
// (damaged, or written by a newer program) beside it, before a save
// replaces it: copied whole, whatever its size, through the publisher to
// the first free name of PATH.unreadable, PATH.unreadable-2 ... -99. A kept
// copy is never replaced, and one that already holds the same bytes is
// taken as it is. Returns the copy's path; open and read errors of the
// file ("not a regular file: PATH" for a pipe or folder) and the
// publisher's are returned, and then nothing is kept. A file that is there
// but cannot be opened for reading (another user's, a pipe, a folder) gives
// its open error as ErrUnkeepable: trying again will not keep it. A missing
// one gives its NotExist error.
Result<std::string> KeepUnreadable(const std::string& path);
// The sentinel of a settings file that cannot be opened to be kept.
const Error& ErrUnkeepable();

}  // namespace kelmor::workspace
