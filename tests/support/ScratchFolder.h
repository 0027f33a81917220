#ifndef qarn_test_ScratchFolder_h
#define qarn_test_ScratchFolder_h

#include <filesystem>

namespace qarn::test
{
// A fresh empty folder made the current one for the holder's lifetime, then
// removed with what was written in it: the snapshot writes "qarn.tif" to the
// current folder, so tests that run at the same time each need their own.
class ScratchFolder
{
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return this->Folder; }

private:
  std::filesystem::path Previous;
  std::filesystem::path Folder;
};
}

#endif
