// The maximum-intensity scene: each ray keeps the largest scalar value it
// meets, with either of VTK's ray casters, and the choice between them.
#include "Frames.h"
#include "Volumes.h"
#include "VolumeScene.h"
#include "vtkCPUVolumeRayCastMapper.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkRenderWindow.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

constexpr int N = 16;

// A column of voxels through the middle of the volume, along the default
// camera's line of sight (z), holding `front` for z >= 8 and `back` below.
vtkSmartPointer<vtkImageData> NewColumn(uint16_t back, uint16_t front)
{
  return NewVolume({ N, N, N }, VTK_UNSIGNED_SHORT, [=](int x, int y, int z) {
    const bool column = x >= 5 && x <= 10 && y >= 5 && y <= 10;
    return column ? (z >= N / 2 ? front : back) : 0;
  });
}

int CentreRed(vtkImageData* image, RayCaster kind)
{
  qarn::mip::MipScene scene(image, kind);
  StartWindow(scene.Window);
  return PixelAt(scene.Window.RenderWindow, 320, 240)[0];
}

class MipProjection : public testing::TestWithParam<RayCaster>
{
};

TEST_P(MipProjection, EachRayShowsTheLargestValueWhateverItsDepth)
{
  // Both values lie below where the default transfer functions saturate.
  const int brightAlone = CentreRed(NewColumn(1000, 0), GetParam());
  const int dimAlone = CentreRed(NewColumn(0, 400), GetParam());
  ASSERT_GT(brightAlone, dimAlone + 50) << "the two values must look different";
  // A dim slab in front of the bright one, or behind it, changes nothing:
  // the ray keeps its largest scalar value and does not composite.
  EXPECT_NEAR(CentreRed(NewColumn(1000, 400), GetParam()), brightAlone, 3);
  EXPECT_NEAR(CentreRed(NewColumn(400, 1000), GetParam()), brightAlone, 3);
}

INSTANTIATE_TEST_SUITE_P(BothRayCasters, MipProjection,
  testing::Values(RayCaster::FixedPoint, RayCaster::Gpu),
  [](const testing::TestParamInfo<RayCaster>& info) {
    return info.param == RayCaster::Gpu ? "Gpu" : "FixedPoint";
  });

TEST(RayCaster, EachKindGetsItsMapper)
{
  EXPECT_TRUE(vtkFixedPointVolumeRayCastMapper::SafeDownCast(
    qarn::NewRayCastMapper(RayCaster::FixedPoint)));
  EXPECT_TRUE(vtkGPUVolumeRayCastMapper::SafeDownCast(qarn::NewRayCastMapper(RayCaster::Gpu)));
  EXPECT_TRUE(vtkCPUVolumeRayCastMapper::SafeDownCast(qarn::NewRayCastMapper(RayCaster::Cpu)));
}

TEST(RayCaster, SoftwareOpenGLGetsEachViewersCpuCaster)
{
  vtkNew<vtkRenderWindow> window;
  window->SetOffScreenRendering(1);
  window->SetSize(1, 1);
  auto* openGLWindow = vtkOpenGLRenderWindow::SafeDownCast(window);
  ASSERT_NE(openGLWindow, nullptr);
  openGLWindow->Initialize();
  const std::string capabilities = openGLWindow->ReportCapabilities();
  if (capabilities.find("llvmpipe") == std::string::npos &&
    capabilities.find("softpipe") == std::string::npos)
  {
    GTEST_SKIP() << "this display has no software OpenGL renderer";
  }
  const auto image = NewCubeVolume();
  EXPECT_EQ(qarn::mip::MipScene(image).Kind, RayCaster::FixedPoint);
  EXPECT_EQ(qarn::surface::SurfaceScene(image, 1000.0).Kind, RayCaster::Cpu);
}
}
