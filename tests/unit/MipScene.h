#ifndef qarn_tests_MipScene_h
#define qarn_tests_MipScene_h

// Test fixture: the maximum-intensity viewer's scene on a tiny volume, in a
// real window started as a viewer call starts it, but without the event loop,
// so that a test can fire events at it. Needs an X display.
#include "ViewerWindow.h"
#include "VolumeScene.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTIFFReader.h>
#include <vtkType.h>
#include <vtkWindowToImageFilter.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace qarn::test
{
// The background colour (0.1, 0.1, 0.2) as 8-bit RGB.
constexpr std::array<int, 3> Background = { 26, 26, 51 };

// An n^3 uint16 volume whose voxel (x, y, z) is value(x, y, z).
inline vtkSmartPointer<vtkImageData> NewVolume(
  int n, const std::function<uint16_t(int, int, int)>& value)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(n, n, n);
  image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
  auto* voxels = static_cast<uint16_t*>(image->GetScalarPointer());
  for (int z = 0; z < n; ++z)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
      {
        voxels[x + n * (y + n * z)] = value(x, y, z);
      }
  return image;
}

// 16^3 voxels of 0 with a bright cube of 4000 in the middle.
inline vtkSmartPointer<vtkImageData> NewCubeVolume()
{
  return NewVolume(16, [](int x, int y, int z) -> uint16_t {
    const auto inside = [](int i) { return i >= 5 && i <= 10; };
    return inside(x) && inside(y) && inside(z) ? 4000 : 0;
  });
}

// qarn_mip's own scene on `image`, started as a viewer call starts it.
struct MipScene
{
  explicit MipScene(vtkImageData* image)
    : Image(image)
    , Viewer(image)
  {
    this->Start();
  }

  MipScene(vtkImageData* image, RayCaster kind)
    : Image(image)
    , Viewer(image, kind)
  {
    this->Start();
  }

  // RGB of window pixel (x, y), origin bottom left, as it is on the screen now.
  std::array<int, 3> PixelAt(int x, int y)
  {
    vtkNew<vtkWindowToImageFilter> capture;
    capture->SetInput(this->Window.RenderWindow);
    capture->ShouldRerenderOff();
    capture->Update();
    vtkImageData* frame = capture->GetOutput();
    std::array<int, 3> rgb;
    for (int c = 0; c < 3; ++c)
    {
      rgb[c] = static_cast<int>(frame->GetScalarComponentAsDouble(x, y, 0, c));
    }
    return rgb;
  }

  vtkSmartPointer<vtkImageData> Image;
  mip::MipScene Viewer;
  ViewerWindow& Window = Viewer.Window;

private:
  void Start()
  {
    EXPECT_NE(std::getenv("DISPLAY"), nullptr) << "the scene needs an X display";
    OpenWindow(this->Window);
    StartInteraction(this->Window);
  }
};

// Reads a TIFF file back; null when there is none.
inline vtkSmartPointer<vtkImageData> ReadTiff(const std::filesystem::path& file)
{
  if (!std::filesystem::exists(file))
  {
    return nullptr;
  }
  vtkNew<vtkTIFFReader> reader;
  reader->SetFileName(file.c_str());
  reader->Update();
  return reader->GetOutput();
}

inline std::array<int, 3> RgbAt(vtkImageData* image, int x, int y)
{
  std::array<int, 3> rgb;
  for (int c = 0; c < 3; ++c)
  {
    rgb[c] = static_cast<int>(image->GetScalarComponentAsDouble(x, y, 0, c));
  }
  return rgb;
}

// Runs each test in a fresh empty folder of its own, since the snapshot
// writes to the current folder.
class InScratchFolder : public testing::Test
{
protected:
  void SetUp() override
  {
    this->Previous = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "qarn-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    this->Folder = pattern;
    std::filesystem::current_path(this->Folder);
  }

  void TearDown() override
  {
    std::filesystem::current_path(this->Previous);
    std::filesystem::remove_all(this->Folder);
  }

  std::filesystem::path Previous;
  std::filesystem::path Folder;
};
}

#endif
