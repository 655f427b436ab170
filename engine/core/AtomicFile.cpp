#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace eng {

namespace {

/// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : m_path(std::move(path)), m_tmpPath(m_path + ".tmp") {
  const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
  m_folder = folder.empty() ? std::filesystem::path(".") : folder;
}

bool AtomicFile::Write(std::string_view bytes) {
  m_failedStep = Step::None;
  m_error = 0;
  const int fd = CreateTemporary();
  if (fd < 0) return Fail(Step::Write, errno);
  int error = WriteAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  Step step = Step::Write;
  if (error == 0 && std::rename(m_tmpPath.c_str(), m_path.c_str()) != 0) {
    error = errno;
    step = Step::Replace;
  }
  if (error != 0) {
    ::unlink(m_tmpPath.c_str());
    return Fail(step, error);
  }
  SyncFolder();
  return true;
}

// Whatever stands at the temporary's name (a copy left by a crash, or a link planted to make the
// save write elsewhere) is removed, never opened: unlinking a link removes the link, not what it
// names. The new file is made exclusively, so a link planted again between the two calls fails the
// open instead of being followed; a few tries outlast such a race, then the write fails.
int AtomicFile::CreateTemporary() const {
  constexpr int kTries = 4;
  int fd = -1;
  for (int i = 0; i < kTries && fd < 0; ++i) {
    ::unlink(m_tmpPath.c_str());
    fd = ::open(m_tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

bool AtomicFile::Fail(Step step, int error) {
  m_failedStep = step;
  m_error = error;
  return false;
}

// The rename lives in the folder: without syncing it too, a power loss may undo it.
void AtomicFile::SyncFolder() const {
  const int dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace eng
