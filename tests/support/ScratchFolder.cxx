/*
 * Makes a uniquely named folder under the system's temporary one and moves the whole process into
 * it, then moves back and deletes it on destruction.
 */
#include "ScratchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace qarn::test
{
ScratchFolder::ScratchFolder()
  : Previous(std::filesystem::current_path())
{
  std::string pattern = (std::filesystem::temp_directory_path() / "qarn-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
  {
    throw std::system_error(errno, std::generic_category(), "no scratch folder in " + pattern);
  }
  // mkdtemp has replaced the X's in place, so pattern now holds the real name.
  this->Folder = pattern;
  std::filesystem::current_path(this->Folder);
}

ScratchFolder::~ScratchFolder()
{
  // With an error code these calls report failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::current_path(this->Previous, ignored);
  std::filesystem::remove_all(this->Folder, ignored);
}
}
