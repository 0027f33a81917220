// The CPU ray caster's image on the screen: at rest the window shows it pixel
// for pixel, and while the user drags it keeps one resolution through the
// drag.
#include "Frames.h"
#include "VolumeScene.h"
#include "Volumes.h"
#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkType.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

// Rods along z, two voxels thick every five voxels along x and y: seen along
// z, a grid of bright squares with see-through gaps, an edge every few
// pixels across the window.
vtkSmartPointer<vtkImageData> NewRods()
{
  return NewVolume({ 40, 40, 40 }, VTK_UNSIGNED_SHORT,
    [](int x, int y, int z) { return x % 5 < 2 && y % 5 < 2 && z > 2 && z < 37 ? 2000.0 : 0.0; });
}

enum class Viewer
{
  Surface,
  Mip
};

std::unique_ptr<qarn::VolumeScene> NewScene(Viewer viewer, vtkImageData* image)
{
  if (viewer == Viewer::Surface)
  {
    return std::make_unique<qarn::surface::SurfaceScene>(image, 1000.0, RayCaster::Cpu);
  }
  return std::make_unique<qarn::mip::MipScene>(image, RayCaster::Cpu);
}

class CpuCasterOnScreen : public testing::TestWithParam<Viewer>
{
};

TEST_P(CpuCasterOnScreen, AtRestTheWindowShowsTheCastersImagePixelForPixel)
{
  const auto image = NewRods();
  const auto scene = NewScene(GetParam(), image);
  StartWindow(scene->Window);
  auto* mapper = vtkQarnCPUVolumeRayCastMapper::SafeDownCast(scene->Mapper);
  ASSERT_NE(mapper, nullptr);
  const vtkQarnRayCastImage& cast = mapper->GetLastImage();
  ASSERT_EQ(cast.GetImageSampleDistance(), 1);
  const auto frame = CaptureFrame(scene->Window.RenderWindow);

  // Each pixel of the image, blended over the background as premultiplied
  // colour, is the window's pixel under it.
  const int* origin = cast.GetImageOrigin();
  const int* size = cast.GetImageInUseSize();
  int gaps = 0, mismatches = 0;
  for (int row = 0; row < size[1]; ++row)
    for (int column = 0; column < size[0]; ++column)
    {
      const unsigned char* rgba = cast.GetImage() + 4 * (row * size[0] + column);
      gaps += rgba[3] == 0;
      const std::array<int, 3> shown = RgbAt(frame, origin[0] + column, origin[1] + row);
      for (int c = 0; c < 3; ++c)
      {
        const double expected = rgba[c] + (255 - rgba[3]) / 255.0 * Background[c];
        mismatches += std::abs(shown[c] - expected) > 1.0;
      }
    }
  EXPECT_GT(gaps, size[0] * size[1] / 100) << "the rods leave gaps to see through";
  EXPECT_LT(gaps, size[0] * size[1] * 9 / 10) << "the rods are drawn";
  EXPECT_EQ(mismatches, 0) << "of " << size[0] * size[1] << " pixels";

  // Beyond the image, only the background.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{ { origin[0] - 1, 240 },
         { origin[0] + size[0], 240 }, { 320, origin[1] - 1 }, { 320, origin[1] + size[1] } })
  {
    if (x >= 0 && x < 640 && y >= 0 && y < 480)
    {
      EXPECT_EQ(RgbAt(frame, x, y), Background) << "at (" << x << ", " << y << ")";
    }
  }
}

TEST_P(CpuCasterOnScreen, ADragKeepsOneSampleDistanceThroughout)
{
  const auto image = Ball{ 64, 2000.0 }.NewImage();
  const auto scene = NewScene(GetParam(), image);
  StartWindow(scene->Window);
  auto* mapper = vtkQarnCPUVolumeRayCastMapper::SafeDownCast(scene->Mapper);
  ASSERT_NE(mapper, nullptr);
  vtkRenderWindow* window = scene->Window.RenderWindow;
  vtkRenderWindowInteractor* interactor = scene->Window.Interactor;
  // Two drags, each as the interactor renders while the mouse moves, then
  // the still frame when it stops.
  for (int drag = 0; drag < 2; ++drag)
  {
    window->SetDesiredUpdateRate(interactor->GetDesiredUpdateRate());
    std::vector<int> distances;
    for (int i = 0; i < 12; ++i)
    {
      scene->Window.Renderer->GetActiveCamera()->Azimuth(3.0);
      window->Render();
      distances.push_back(mapper->GetLastImageSampleDistance());
    }
    EXPECT_GE(distances.front(), 2);
    EXPECT_EQ(distances, std::vector<int>(distances.size(), distances.front())) << "drag " << drag;
    window->SetDesiredUpdateRate(interactor->GetStillUpdateRate());
    window->Render();
    EXPECT_EQ(mapper->GetLastImageSampleDistance(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Viewers, CpuCasterOnScreen, testing::Values(Viewer::Surface, Viewer::Mip),
  [](const testing::TestParamInfo<Viewer>& info)
  { return info.param == Viewer::Surface ? "Surface" : "Mip"; });
}
