// The unit tests' main: each test runs in a scratch folder of its own, so
// that the tests that write the snapshot can run at the same time.
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ScratchFolderPerTest : public testing::EmptyTestEventListener
{
  // The folder is made before the test's fixture and removed after it.
  void OnTestStart(const testing::TestInfo&) override
  {
    this->Folder = std::make_unique<qarn::test::ScratchFolder>();
  }
  void OnTestEnd(const testing::TestInfo&) override { this->Folder.reset(); }

  std::unique_ptr<qarn::test::ScratchFolder> Folder;
};
}

int main(int argc, char* argv[])
{
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolderPerTest);
  return RUN_ALL_TESTS();
}
