// The maximum-intensity scene: each ray keeps the largest scalar value it
// meets, with either of VTK's ray casters, and the choice between them.
#include "Frames.h"
#include "Volumes.h"
#include "VolumeScene.h"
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
#include <vector>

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
  const auto image = NewColumn(0, 1000);
  EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::FixedPoint, probe, image), RayCaster::FixedPoint);
  EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::Cpu, probe, image), RayCaster::Cpu);
}
}

namespace
{
constexpr double Offset = 67108864.0; // 2^26

TEST(RayCasterChoice, GpuOnlyWhereItHoldsTheContrastShown)
{
  struct Case
  {
    const char* Name;
    int Type;
    double Low, High;
    std::vector<double> DisplayRange;
    bool Holds;
  };
  const Case cases[] = {
    { "uint16", VTK_UNSIGNED_SHORT, 0.0, 65535.0, {}, true },
    { "int32 of CT", VTK_INT, -1024.0, 3071.0, {}, true },
    { "int32 up to 2^24", VTK_INT, 0.0, 16777216.0, {}, true },
    { "uint32 over its whole range", VTK_UNSIGNED_INT, 0.0, 4.0e9, {}, true },
    { "int32 of 4 on 2^26", VTK_INT, Offset, Offset + 4.0, {}, false },
    { "int32 of 4 on 2^26 shown over it", VTK_INT, Offset, Offset + 4.0, { Offset, Offset + 4.0 },
      false },
    { "int32 of 4 on 2^26 shown over 0..2^27", VTK_INT, Offset, Offset + 4.0,
      { 0.0, 2.0 * Offset }, true },
    { "int32 of 10^6 shown over 100 at 2^29", VTK_INT, 0.0, 1.0e6,
      { 536870912.0, 536870912.0 + 100.0 }, false },
    { "uint32 of 4000 on 3e9", VTK_UNSIGNED_INT, 3.0e9, 3.0e9 + 4000.0, {}, false },
  };
  for (const Case& c : cases)
  {
    const auto image = NewVolume({ 4, 4, 4 }, c.Type,
      [&](int x, int, int) { return x == 0 ? c.Low : c.High; });
    const double* range = c.DisplayRange.empty() ? nullptr : c.DisplayRange.data();
    EXPECT_EQ(qarn::GpuHoldsContrast(image, range), c.Holds) << c.Name;
    qarn::DisplayProbe hardware;
    hardware.Renderer = "NVIDIA GeForce RTX 3060/PCIe/SSE2";
    hardware.Max3DTextureSize = 2048;
    EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::Cpu, hardware, image, range),
      c.Holds ? RayCaster::Gpu : RayCaster::Cpu)
      << c.Name;
  }
}
}
