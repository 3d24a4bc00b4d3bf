// Whole-file reading with a size cap, so that no outside file can make the
// program allocate without bound.
#pragma once

#include "base/error.h"

#include <cstddef>
#include <string>

namespace kelmor {

inline constexpr std::size_t kMaxFileSize = 16u << 20;  // 16 MiB, the cap on documents and settings files

// Which files a whole-file reader takes.
enum class FileSource {
  Any,      // whatever opens: a pipe is read to its end, as "<(...)" on a command line hands one over
  Regular,  // files only (openRegularFile): the window never waits on a pipe a settings file's name leads to
};

// The bytes of a file of at most `limit` bytes. A larger file fails with
// "file exceeds size limit", the sentinel ErrFileTooLarge: unread when the
// size it states is over the limit, else after reading at most limit + 1
// bytes. Open and read errors read "open PATH: reason" (kind NotExist for a
// missing file), and with FileSource::Regular what is not a regular file
// gives "not a regular file: PATH" at once.
Result<std::string> readFileLimited(const std::string& path, std::size_t limit = kMaxFileSize,
                                    FileSource source = FileSource::Any);
// A file found inside a game's or the user's folder, read as data: only a
// regular file (readFileLimited with FileSource::Regular), and one over the
// limit fails naming it, "PATH: file exceeds size limit" (ErrFileTooLarge).
Result<std::string> readDataFile(const std::string& path, std::size_t limit);
// The same into `buffer`, whose storage is reused and which may end up
// longer than the file; the file's size, or the same errors.
Result<std::size_t> readFileInto(const std::string& path, std::size_t limit, std::string& buffer,
                                 FileSource source = FileSource::Any);

// Opens a file for reading without ever waiting on it: a named pipe, a
// socket, a device or a folder is refused at once with "not a regular
// file: PATH", before a byte is read and, unless it is put there between
// the look and the open, without being opened at all. The type of the
// opened descriptor decides, so nothing can swap the file meanwhile.
// The descriptor reads as usual and is the caller's to close; other errors
// read "open PATH: reason" (kind NotExist for a missing file).
Result<int> openRegularFile(const std::string& path);

// The error of a file over its limit, for callers that word it their own way.
const Error& ErrFileTooLarge();

// A read of `path` whose error, when the file was over its limit, names the
// file as its open and read errors already do: "PATH: file exceeds size
// limit", still ErrFileTooLarge. The readers leave the path off so that a
// caller with words of its own need not strip it.
template <class T>
Result<T> nameTooLarge(Result<T> result, const std::string& path) {
  if (!result && result.error().is(ErrFileTooLarge())) return fail(result.error().wrap(path));
  return result;
}

}  // namespace kelmor
