// The CPU ray caster where its own shortcuts could lose a surface: the
// skipping blocks and groups of blocks, values far beyond 16 bits, and the
// lower resolution while the user interacts.
#include "Frames.h"
#include "VolumeScene.h"
#include "Volumes.h"
#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkCamera.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkType.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;
using qarn::surface::SurfaceScene;

bool IsBackground(const std::array<int, 3>& rgb)
{
  return rgb == Background;
}

// A volume that rises by Slope per slice along z, seen from +z: the
// isosurface is the plane z = iso / Slope across the whole box, so the middle
// of the window shows it for every iso-value inside the data's range.
struct ZRamp
{
  static constexpr double Slope = 10.0;
  static constexpr int Size = 80; // more than one group of blocks along z

  vtkSmartPointer<vtkImageData> NewImage() const
  {
    return NewVolume(
      { 24, 24, Size }, VTK_UNSIGNED_SHORT, [](int, int, int z) { return Slope * z; });
  }
};

class BlockBorders : public testing::TestWithParam<double>
{
};

TEST_P(BlockBorders, PlaneOnAnyBorderIsDrawn)
{
  const double iso = GetParam();
  const double z = iso / ZRamp::Slope;
  const auto image = ZRamp().NewImage();
  SurfaceScene scene(image, iso, RayCaster::Cpu);
  StartWindow(scene.Window);

  // Where the plane's square lies on the screen: every pixel inside it,
  // rays along every block's and group's border included, shows the plane.
  vtkRenderer* renderer = scene.Window.Renderer;
  double box[4] = { 1e9, -1e9, 1e9, -1e9 };
  for (const double x : { 0.0, 23.0 })
  {
    for (const double y : { 0.0, 23.0 })
    {
      renderer->SetWorldPoint(x, y, z, 1.0);
      renderer->WorldToDisplay();
      const double* p = renderer->GetDisplayPoint();
      box[0] = std::min(box[0], p[0]);
      box[1] = std::max(box[1], p[0]);
      box[2] = std::min(box[2], p[1]);
      box[3] = std::max(box[3], p[1]);
    }
  }
  ASSERT_GT(box[1] - box[0], 20.0) << "the plane must cover more than a few pixels";
  const auto frame = CaptureFrame(scene.Window.RenderWindow);
  int missing = 0;
  for (int y = static_cast<int>(box[2]) + 2; y < static_cast<int>(box[3]) - 1; ++y)
  {
    for (int x = static_cast<int>(box[0]) + 2; x < static_cast<int>(box[1]) - 1; ++x)
    {
      if (IsBackground(RgbAt(frame, x, y)) && ++missing <= 5)
      {
        ADD_FAILURE() << "no plane at z = " << z << " in pixel " << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(missing, 0) << "pixels without the plane at z = " << z;
}

// Planes on the faces of blocks (every 8 slices) and of groups of blocks
// (every 64), where a box holds the iso-value only on its border, beside
// planes inside a cell, on the first slice and on the last.
INSTANTIATE_TEST_SUITE_P(Cpu, BlockBorders,
  testing::Values(80.0, 160.0, 640.0, 645.0, 33.3, 1.0, 789.0),
  [](const testing::TestParamInfo<double>& info)
  {
    char text[32];
    std::snprintf(text, sizeof text, "z%g", info.param / ZRamp::Slope);
    std::string name = text;
    for (char& c : name)
    {
      c = c == '.' ? '_' : c;
    }
    return name;
  });

TEST(CpuRayCaster, ReadsValuesBeyondSixteenBits)
{
  // A ball of 3e9 in 2.9e9 (uint32) and of -2e9 in 2e9 (int32): the surface
  // halfway shows only if the voxels are read in their own type.
  struct Case
  {
    int ScalarType;
    double Inside, Outside;
  };
  for (const Case& c : { Case{ VTK_UNSIGNED_INT, 3.0e9, 2.9e9 }, Case{ VTK_INT, -2.0e9, 2.0e9 } })
  {
    const auto image = NewVolume({ 32, 32, 32 }, c.ScalarType,
      [&](int x, int y, int z)
      {
        const double r2 =
          (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) + (z - 15.5) * (z - 15.5);
        return r2 < 8.0 * 8.0 ? c.Inside : c.Outside;
      });
    SurfaceScene scene(image, (c.Inside + c.Outside) / 2, RayCaster::Cpu);
    StartWindow(scene.Window);
    EXPECT_FALSE(IsBackground(PixelAt(scene.Window.RenderWindow, 320, 240)))
      << "no ball of " << c.Inside;
    EXPECT_TRUE(IsBackground(PixelAt(scene.Window.RenderWindow, 320, 350)))
      << "the box around the ball of " << c.Inside << " is drawn";
  }
}

TEST(CpuRayCaster, LowerResolutionOnlyWhileInteracting)
{
  Ball ball{ 48, 2000.0 };
  SurfaceScene scene(ball.NewImage(), 1000.0, RayCaster::Cpu);
  StartWindow(scene.Window);
  auto* mapper = vtkQarnCPUVolumeRayCastMapper::SafeDownCast(scene.Mapper);
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(mapper->GetLastImageSampleDistance(), 1) << "the first frame is at full quality";

  // As the interactor renders while the mouse moves, then when it stops.
  vtkRenderWindowInteractor* interactor = scene.Window.Interactor;
  scene.Window.RenderWindow->SetDesiredUpdateRate(interactor->GetDesiredUpdateRate());
  scene.Window.Renderer->GetActiveCamera()->Azimuth(10.0);
  scene.Window.RenderWindow->Render();
  EXPECT_GE(mapper->GetLastImageSampleDistance(), 2);
  EXPECT_FALSE(IsBackground(PixelAt(scene.Window.RenderWindow, 320, 240)))
    << "the ball is gone while interacting";

  scene.Window.RenderWindow->SetDesiredUpdateRate(interactor->GetStillUpdateRate());
  scene.Window.RenderWindow->Render();
  EXPECT_EQ(mapper->GetLastImageSampleDistance(), 1);
}
}

namespace
{
TEST(CpuRayCaster, NoPassOverTheVolumeForItsRange)
{
  // The block ranges are the caster's one pass over V; the scalar range
  // that a vtkDataArray computes is cached in its information, so a second
  // pass would leave it there.
  const auto image = Ball{ 32, 2000.0 }.NewImage();
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  ASSERT_FALSE(scalars->GetInformation()->Has(vtkAbstractArray::PER_COMPONENT()));
  SurfaceScene scene(image, 1000.0, RayCaster::Cpu);
  StartWindow(scene.Window);
  EXPECT_FALSE(IsBackground(PixelAt(scene.Window.RenderWindow, 320, 240))) << "no ball drawn";
  EXPECT_FALSE(scalars->GetInformation()->Has(vtkAbstractArray::PER_COMPONENT()));
  // The check itself: computing the range leaves it there.
  image->GetScalarRange();
  EXPECT_TRUE(scalars->GetInformation()->Has(vtkAbstractArray::PER_COMPONENT()));
}
}
