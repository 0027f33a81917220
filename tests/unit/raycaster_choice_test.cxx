// Which ray caster a viewer gets, by renderer and image size.
#include "RayCastMapper.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

namespace
{
using qarn::RayCaster;

// Each expectation changes one input from a case that yields the GPU caster, so a failure points
// at the renderer text, the size limit or the fallback passed first.
TEST(RayCasterChoice, GpuOnlyOnHardwareOpenGLForAnImageItsTexturesHold)
{
  const std::string hardware = "OpenGL renderer string: NVIDIA GeForce RTX 3060/PCIe/SSE2";
  const std::string llvmpipe = "OpenGL renderer string: llvmpipe (LLVM 15.0.6, 256 bits)";
  // The longest side equals the limit of 2048 passed below, so the bound is inclusive: 2048 fits,
  // 2049 does not.
  const int fits[3] = { 512, 512, 2048 };
  // One axis at a time is one voxel too long, so a check that skips an axis fails here.
  const int tooLong[3][3] = { { 2049, 4, 4 }, { 4, 2049, 4 }, { 4, 4, 2049 } };
  // With null dimensions there is no size to compare, and the renderer alone decides.
  EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::Cpu, hardware, 2048, nullptr), RayCaster::Gpu);
  EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::Cpu, hardware, 2048, fits), RayCaster::Gpu);
  for (const auto& dims : tooLong)
  {
    // The GPU caster would leave the window empty: it cannot make the texture.
    EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::Cpu, hardware, 2048, dims), RayCaster::Cpu)
      << dims[0] << "x" << dims[1] << "x" << dims[2];
  }
  EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::Cpu, llvmpipe, 2048, fits), RayCaster::Cpu);
  EXPECT_EQ(qarn::ChooseRayCaster(RayCaster::Cpu, "", 2048, fits), RayCaster::Cpu)
    << "a renderer that does not say what it is";
  // Each viewer names its own CPU caster.
  EXPECT_EQ(
    qarn::ChooseRayCaster(RayCaster::FixedPoint, llvmpipe, 2048, fits), RayCaster::FixedPoint);
}

TEST(RayCasterChoice, RayCasterOptionOverridesTheChoice)
{
  qarn::DisplayProbe hardware;
  hardware.Renderer = "NVIDIA GeForce RTX 3060/PCIe/SSE2";
  hardware.Max3DTextureSize = 2048;
  qarn::DisplayProbe llvmpipe;
  llvmpipe.Renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
  llvmpipe.Max3DTextureSize = 2048;
  // Only the dimensions are set and no voxels are allocated; at 64 a side, well under 2048, size
  // never decides the outcome here.
  vtkNew<vtkImageData> image;
  image->SetDimensions(64, 64, 64);
  using qarn::RayCasterChoice;
  // FixedPoint is the telling case: an explicit 'cpu' must still give Cpu, not the viewer's own
  // fallback.
  for (const RayCaster software : { RayCaster::FixedPoint, RayCaster::Cpu })
  {
    for (const qarn::DisplayProbe* display : { &hardware, &llvmpipe })
    {
      SCOPED_TRACE(display->Renderer);
      EXPECT_EQ(
        qarn::ChooseRayCaster(RayCasterChoice::Cpu, software, *display, image), RayCaster::Cpu)
        << "'cpu' is our own caster, for either viewer";
      // This holds on llvmpipe too, where the automatic choice below falls back to software.
      EXPECT_EQ(
        qarn::ChooseRayCaster(RayCasterChoice::Gpu, software, *display, image), RayCaster::Gpu);
    }
    EXPECT_EQ(
      qarn::ChooseRayCaster(RayCasterChoice::Auto, software, hardware, image), RayCaster::Gpu);
    EXPECT_EQ(qarn::ChooseRayCaster(RayCasterChoice::Auto, software, llvmpipe, image), software);
  }
}
}
