// File access checked as an ordinary user, so that permissions bind in a
// test run as root too.
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace kelmor::testsupport {

// The user whose file access a test run as root borrows.
inline constexpr unsigned kOrdinaryUser = 65534;

// While it lives, the calling thread's files are opened as kOrdinaryUser
// when the process runs as root (and as itself otherwise); only this thread
// is affected.
struct FilesAsOrdinaryUser {
  const bool root = ::geteuid() == 0;
  FilesAsOrdinaryUser() {
    if (root) (void)::setfsuid(kOrdinaryUser);
  }
  ~FilesAsOrdinaryUser() {
    if (root) (void)::setfsuid(0);
  }
  FilesAsOrdinaryUser(const FilesAsOrdinaryUser&) = delete;
  FilesAsOrdinaryUser& operator=(const FilesAsOrdinaryUser&) = delete;
};

}  // namespace kelmor::testsupport
