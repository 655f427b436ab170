#pragma once
// Replaces a file's whole content so that a crash or a power loss leaves the old content or the
// new one, never a torn file: the bytes go to <path>.tmp in the same folder (always a new file:
// whatever stands at that name, a link included, is removed, never written through), are flushed and
// synced, the temporary is renamed over the file, and the folder is synced so that the rename
// itself survives. A failed write removes the temporary and leaves the old file as it was.
//
//   AtomicFile file(folder + "/best.sk");
//   if (!file.Write(text)) Log::Error(std::string("cannot save: ") + std::strerror(file.Error()));
//
// The paths are made once, so a writer kept between writes allocates nothing per write. The
// folder must exist: making it (and when) is the caller's choice.
#include <string>
#include <string_view>

namespace eng {

class AtomicFile final {
 public:
  /// Where a failed write stopped.
  enum class Step {
    None,     ///< nothing failed
    Write,    ///< making, writing, syncing or closing the temporary file
    Replace,  ///< renaming the temporary over the file
  };

  explicit AtomicFile(std::string path);

  /// Replaces the file's content by bytes; false when that failed (see FailedStep and Error).
  bool Write(std::string_view bytes);

  const std::string& Path() const { return m_path; }
  /// <path>.tmp
  const std::string& TempPath() const { return m_tmpPath; }
  /// The step the last write failed at; None after a success.
  Step FailedStep() const { return m_failedStep; }
  /// The errno of the failed step; 0 after a success.
  int Error() const { return m_error; }

 private:
  /// The open temporary, newly made; -1 with errno set when it cannot be made.
  int CreateTemporary() const;
  bool Fail(Step step, int error);
  void SyncFolder() const;

  std::string m_path;
  std::string m_tmpPath;
  std::string m_folder;
  Step m_failedStep = Step::None;
  int m_error = 0;
};

}  // namespace eng
