// The maximum-intensity scene: each ray keeps the largest scalar value it
// meets, with each of its ray casters, and the choice between them.
#include "RayCastViewers.h"
#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkRenderWindow.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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

INSTANTIATE_TEST_SUITE_P(MipCasters, MipProjection, testing::ValuesIn(MipCasters),
  [](const testing::TestParamInfo<RayCaster>& info) { return NameOf(info.param); });

TEST(RayCaster, EachKindGetsItsMapper)
{
  EXPECT_TRUE(vtkFixedPointVolumeRayCastMapper::SafeDownCast(
    qarn::NewRayCastMapper(RayCaster::FixedPoint)));
  EXPECT_TRUE(vtkGPUVolumeRayCastMapper::SafeDownCast(qarn::NewRayCastMapper(RayCaster::Gpu)));
  EXPECT_TRUE(vtkQarnCPUVolumeRayCastMapper::SafeDownCast(qarn::NewRayCastMapper(RayCaster::Cpu)));
}

// The one probe of the display reads the driver VTK's own windows get, and
// on software OpenGL each viewer gets its own CPU caster.
TEST(RayCaster, SoftwareOpenGLGetsEachViewersCpuCaster)
{
  const qarn::DisplayProbe probe = qarn::ProbeDisplay(std::getenv("DISPLAY"));
  ASSERT_NE(probe.Connection.Get(), nullptr);
  ASSERT_TRUE(probe.HasOpenGLWindows);
  EXPECT_GT(probe.MaxTextureSize, 0);
  EXPECT_GT(probe.Max3DTextureSize, 0);

  vtkNew<vtkRenderWindow> window;
  window->SetOffScreenRendering(1);
  window->SetSize(1, 1);
  auto* openGLWindow = vtkOpenGLRenderWindow::SafeDownCast(window);
  ASSERT_NE(openGLWindow, nullptr);
  openGLWindow->Initialize();
  const std::string capabilities = openGLWindow->ReportCapabilities();
  ASSERT_FALSE(probe.Renderer.empty());
  EXPECT_NE(capabilities.find("OpenGL renderer string:  " + probe.Renderer), std::string::npos)
    << "the probe read " << probe.Renderer << ", VTK's window:\n" << capabilities;
  if (!qarn::IsSoftwareRenderer(probe.Renderer))
  {
    GTEST_SKIP() << "this display has no software OpenGL renderer";
  }
  const int dims[3] = { 64, 64, 64 };
  EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::FixedPoint, probe, dims), RayCaster::FixedPoint);
  EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::Cpu, probe, dims), RayCaster::Cpu);
}
}
