// The maximum-intensity scene: each ray keeps the largest scalar value it
// meets, with each of its ray casters, held against the exact projection of
// the trilinearly interpolated volume; and the choice between the casters.
#include "RayCastViewers.h"
#include "TransferFunctions.h"
#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataArray.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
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
  return NewVolume({ N, N, N }, VTK_UNSIGNED_SHORT,
    [=](int x, int y, int z)
    {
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
  EXPECT_TRUE(
    vtkFixedPointVolumeRayCastMapper::SafeDownCast(qarn::NewRayCastMapper(RayCaster::FixedPoint)));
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
    << "the probe read " << probe.Renderer << ", VTK's window:\n"
    << capabilities;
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
// The largest trilinearly interpolated value of `image` (index space, spacing
// and origin applied) along the segment from world point a to b, sampled
// finely; NaN when the segment misses the volume.
double ExactMaximum(vtkImageData* image, const double a[3], const double b[3])
{
  const int* dims = image->GetDimensions();
  const double* spacing = image->GetSpacing();
  const double* origin = image->GetOrigin();
  double p[3], d[3];
  double t0 = 0.0, t1 = 1.0;
  for (int i = 0; i < 3; ++i)
  {
    p[i] = (a[i] - origin[i]) / spacing[i];
    d[i] = (b[i] - origin[i]) / spacing[i] - p[i];
    if (d[i] == 0.0)
    {
      if (p[i] < 0.0 || p[i] > dims[i] - 1.0)
      {
        return std::nan("");
      }
      continue;
    }
    double lo = -p[i] / d[i], hi = (dims[i] - 1.0 - p[i]) / d[i];
    if (lo > hi)
    {
      std::swap(lo, hi);
    }
    t0 = std::max(t0, lo);
    t1 = std::min(t1, hi);
  }
  if (!(t0 < t1))
  {
    return std::nan("");
  }
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  auto value = [&](int x, int y, int z)
  { return scalars->GetComponent(x + dims[0] * (y + static_cast<vtkIdType>(dims[1]) * z), 0); };
  double maximum = -std::numeric_limits<double>::infinity();
  // A twentieth of a cell apart.
  const double cells = std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]);
  const int Samples = 2 + static_cast<int>(20 * cells * (t1 - t0));
  for (int k = 0; k <= Samples; ++k)
  {
    const double t = t0 + (t1 - t0) * k / Samples;
    int c[3];
    double w[3];
    for (int i = 0; i < 3; ++i)
    {
      const double q = std::clamp(p[i] + t * d[i], 0.0, dims[i] - 1.0);
      c[i] = std::min(static_cast<int>(q), dims[i] - 2);
      w[i] = q - c[i];
    }
    double v = 0.0;
    for (int corner = 0; corner < 8; ++corner)
    {
      const int dx = corner & 1, dy = (corner >> 1) & 1, dz = (corner >> 2) & 1;
      v += (dx ? w[0] : 1 - w[0]) * (dy ? w[1] : 1 - w[1]) * (dz ? w[2] : 1 - w[2]) *
        value(c[0] + dx, c[1] + dy, c[2] + dz);
    }
    maximum = std::max(maximum, v);
  }
  return maximum;
}

// The exact projection of the scene's window as RGB, on every other pixel of
// every other row: for each, the maximum along its ray through the mapper's
// input, shown through the property's colour and opacity over the
// background.
std::vector<std::array<double, 3>> ExactProjection(
  qarn::mip::MipScene& scene, int width, int height)
{
  vtkRenderer* renderer = scene.Window.Renderer;
  vtkImageData* input = vtkImageData::SafeDownCast(scene.Mapper->GetInputDataObject(0, 0));
  vtkVolumeProperty* property = scene.Property;
  std::vector<std::array<double, 3>> picture;
  for (int y = 0; y < height; y += 2)
  {
    for (int x = 0; x < width; x += 2)
    {
      double ends[2][3];
      for (int e = 0; e < 2; ++e)
      {
        renderer->SetDisplayPoint(x + 0.5, y + 0.5, e);
        renderer->DisplayToWorld();
        const double* w = renderer->GetWorldPoint();
        for (int i = 0; i < 3; ++i)
        {
          ends[e][i] = w[i] / w[3];
        }
      }
      const double m = ExactMaximum(input, ends[0], ends[1]);
      std::array<double, 3> rgb = { 0.1, 0.1, 0.2 };
      if (!std::isnan(m))
      {
        double colour[3];
        if (property->GetColorChannels(0) == 1)
        {
          colour[0] = colour[1] = colour[2] = property->GetGrayTransferFunction(0)->GetValue(m);
        }
        else
        {
          property->GetRGBTransferFunction(0)->GetColor(m, colour);
        }
        const double alpha = std::clamp(property->GetScalarOpacity(0)->GetValue(m), 0.0, 1.0);
        for (int c = 0; c < 3; ++c)
        {
          rgb[c] = alpha * std::clamp(colour[c], 0.0, 1.0) + (1.0 - alpha) * rgb[c];
        }
      }
      picture.push_back({ 255 * rgb[0], 255 * rgb[1], 255 * rgb[2] });
    }
  }
  return picture;
}

// A frame against the exact projection, on the pixels that it gives.
struct Difference
{
  double Mean; // mean absolute difference over pixels and channels, of 255
  double Off;  // fraction of pixels off by more than 16 in a channel
};

Difference CompareWithExact(qarn::mip::MipScene& scene)
{
  const auto frame = CaptureFrame(scene.Window.RenderWindow);
  const int* size = frame->GetDimensions();
  const auto exact = ExactProjection(scene, size[0], size[1]);
  double sum = 0.0;
  long off = 0;
  const int columns = (size[0] + 1) / 2;
  long pixels = 0;
  for (int y = 0; y < size[1]; y += 2)
  {
    for (int x = 0; x < size[0]; x += 2, ++pixels)
    {
      const auto rgb = RgbAt(frame, x, y);
      const auto& e = exact[(y / 2) * columns + x / 2];
      bool bad = false;
      for (int c = 0; c < 3; ++c)
      {
        sum += std::abs(rgb[c] - e[c]);
        bad = bad || std::abs(rgb[c] - e[c]) > 16.0;
      }
      off += bad;
    }
  }
  return { sum / (3.0 * pixels), static_cast<double>(off) / pixels };
}

// Fixtures on which a caster can draw a wrong projection, each with the
// casters expected to draw it: a 2-D V (one slice, two after the import)
// under a slice spacing below one voxel, which a caster that samples rays at
// a fixed step misses; 32-bit data with a small contrast on a large offset,
// shown over exactly that contrast, which a caster that reads the scalars as
// float loses (the GPU caster: the viewers then choose ours, see
// GpuHoldsContrast); a volume seen obliquely; one whose largest values lie
// on its faces, which a caster sampling at steps from a step inside the
// volume shows darker; and one whose picture is all interpolation, whose
// sharp peaks between the voxels a caster sampling at steps along the ray
// passes by.
struct MipFixture
{
  const char* Name;
  std::function<vtkSmartPointer<vtkImageData>()> Image;
  double Spacing;
  std::vector<double> DisplayRange; // empty: the property's defaults
  bool Oblique;
  std::vector<RayCaster> Casters;
};

void PrintTo(const MipFixture& fixture, std::ostream* out)
{
  *out << fixture.Name;
}

// 200x160 of 200 with a disc of 1000 and radius 60 about (100, 80), in the
// host's 1-based indices.
vtkSmartPointer<vtkImageData> NewDisc()
{
  return NewVolume({ 200, 160, 1 }, VTK_UNSIGNED_SHORT,
    [](int x, int y, int)
    {
      const double dx = x + 1 - 100, dy = y + 1 - 80;
      return dx * dx + dy * dy < 3600 ? 1000.0 : 200.0;
    });
}

constexpr double Offset = 67108864.0; // 2^26

// 40^3 int32 of 2^26 with a ball of 2^26 + 4 and radius 12.
vtkSmartPointer<vtkImageData> NewOffsetBall()
{
  return NewVolume({ 40, 40, 40 }, VTK_INT,
    [](int x, int y, int z)
    {
      const double r2 = (x - 19.5) * (x - 19.5) + (y - 19.5) * (y - 19.5) + (z - 19.5) * (z - 19.5);
      return Offset + (r2 < 144.0 ? 4.0 : 0.0);
    });
}

// 48^3 uint16 of 100 inside a shell of 1000, one voxel thick: every ray
// that meets the volume shows 1000, reached where it enters and leaves the
// volume, between the grid planes that a ray caster samples inside it.
vtkSmartPointer<vtkImageData> NewShell()
{
  return NewVolume({ 48, 48, 48 }, VTK_UNSIGNED_SHORT,
    [](int x, int y, int z)
    {
      const auto border = [](int i) { return i == 0 || i == 47; };
      return border(x) || border(y) || border(z) ? 1000.0 : 100.0;
    });
}

// 40^3 columns along z, 1000 and 0 in a checkerboard across them: every
// value between the voxels comes from the weights of the interpolation,
// which a ray along the columns shows as they are. Casters may read 16-bit
// and 32-bit voxels each their own way.
template <int Type>
vtkSmartPointer<vtkImageData> NewCheckerColumns()
{
  return NewVolume(
    { 40, 40, 40 }, Type, [](int x, int y, int) { return (x + y) % 2 == 0 ? 1000.0 : 0.0; });
}

const MipFixture MipFixtures[] = {
  { "Disc2DHalfVoxelSpacing", NewDisc, 0.5, {}, false, { RayCaster::Cpu, RayCaster::Gpu } },
  { "Disc2DThirdOfAVoxel", NewDisc, 0.3, {}, false, { RayCaster::Cpu, RayCaster::Gpu } },
  { "Disc2DTenthOfAVoxel", NewDisc, 0.1, {}, false, { RayCaster::Cpu, RayCaster::Gpu } },
  { "SmallContrastOnALargeOffset", NewOffsetBall, 1.0, { Offset, Offset + 4.0 }, false,
    { RayCaster::Cpu } },
  { "PhantomOblique", [] { return qarn::test::NewPhantom(64); }, 1.0, {}, true,
    { RayCaster::Cpu, RayCaster::Gpu } },
  { "ShellOblique", NewShell, 1.0, {}, true, { RayCaster::Cpu, RayCaster::Gpu } },
  { "CheckerColumns16", NewCheckerColumns<VTK_UNSIGNED_SHORT>, 1.0, {}, false,
    { RayCaster::Cpu, RayCaster::Gpu } },
  { "CheckerColumns32", NewCheckerColumns<VTK_INT>, 1.0, {}, false,
    { RayCaster::Cpu, RayCaster::Gpu } },
};

std::vector<std::tuple<MipFixture, RayCaster>> EachCasterOfEachFixture()
{
  std::vector<std::tuple<MipFixture, RayCaster>> cases;
  for (const MipFixture& fixture : MipFixtures)
  {
    for (const RayCaster kind : fixture.Casters)
    {
      cases.emplace_back(fixture, kind);
    }
  }
  return cases;
}

class MipAgainstExact : public testing::TestWithParam<std::tuple<MipFixture, RayCaster>>
{
};

TEST_P(MipAgainstExact, DrawsTheExactProjection)
{
  const auto& [fixture, kind] = GetParam();
  auto image = fixture.Image();
  image->SetSpacing(1.0, 1.0, fixture.Spacing);
  qarn::mip::MipScene scene(image, kind);
  if (!fixture.DisplayRange.empty())
  {
    scene.SetDisplayRange(fixture.DisplayRange.data());
  }
  StartWindow(scene.Window);
  if (fixture.Oblique)
  {
    vtkCamera* camera = scene.Window.Renderer->GetActiveCamera();
    camera->Azimuth(30.0);
    camera->Elevation(20.0);
    camera->OrthogonalizeViewUp();
    scene.Window.Renderer->ResetCameraClippingRange();
    scene.Window.RenderWindow->Render();
  }
  const Difference d = CompareWithExact(scene);
  // Edges of the projection, where a pixel's ray grazes a step of the data,
  // may differ; a missing or hollow shape or an empty window does not pass.
  EXPECT_LT(d.Mean, 1.5) << "mean difference from the exact projection, of 255";
  EXPECT_LT(d.Off, 0.01) << "fraction of pixels off the exact projection by more than 16";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MipAgainstExact, testing::ValuesIn(EachCasterOfEachFixture()),
  [](const auto& info)
  {
    return std::string(std::get<0>(info.param).Name) +
      (std::get<1>(info.param) == RayCaster::Gpu ? "_Gpu" : "_Cpu");
  });

// Our caster seeds each ray's maximum where its neighbours had theirs: the
// picture must not depend on which thread cast which rays. A noisy volume,
// where a ray's value at a neighbour's maximum is most often below its own
// and sometimes above it, seen obliquely.
TEST(MipCpuCaster, DrawsTheSamePictureOnAnyNumberOfThreads)
{
  const auto image = NewVolume({ 60, 52, 44 }, VTK_SHORT,
    [](int x, int y, int z)
    {
      const unsigned hash = (x * 73856093u) ^ (y * 19349663u) ^ (z * 83492791u);
      const double r2 = (x - 30) * (x - 30) + (y - 26) * (y - 26) + (z - 22) * (z - 22);
      return (r2 < 300.0 ? 600.0 : 200.0) + static_cast<double>(hash % 401);
    });
  std::vector<vtkSmartPointer<vtkImageData>> frames;
  for (const int threads : { 1, 3, 8 })
  {
    vtkSMPTools::Initialize(threads);
    qarn::mip::MipScene scene(image, RayCaster::Cpu);
    StartWindow(scene.Window);
    vtkCamera* camera = scene.Window.Renderer->GetActiveCamera();
    camera->Azimuth(25.0);
    camera->Elevation(15.0);
    camera->OrthogonalizeViewUp();
    scene.Window.Renderer->ResetCameraClippingRange();
    scene.Window.RenderWindow->Render();
    frames.push_back(CaptureFrame(scene.Window.RenderWindow));
  }
  vtkSMPTools::Initialize(0);
  const auto* first = static_cast<const unsigned char*>(frames[0]->GetScalarPointer());
  const long bytes = frames[0]->GetNumberOfPoints() * 3;
  for (std::size_t i = 1; i < frames.size(); ++i)
  {
    const auto* other = static_cast<const unsigned char*>(frames[i]->GetScalarPointer());
    EXPECT_TRUE(std::equal(first, first + bytes, other)) << "frame " << i << " differs";
  }
}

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
    { "int32 of 4 on 2^26 shown over 0..2^27", VTK_INT, Offset, Offset + 4.0, { 0.0, 2.0 * Offset },
      true },
    { "int32 of 10^6 shown over 100 at 2^29", VTK_INT, 0.0, 1.0e6,
      { 536870912.0, 536870912.0 + 100.0 }, false },
    { "uint32 of 4000 on 3e9", VTK_UNSIGNED_INT, 3.0e9, 3.0e9 + 4000.0, {}, false },
  };
  for (const Case& c : cases)
  {
    const auto image =
      NewVolume({ 4, 4, 4 }, c.Type, [&](int x, int, int) { return x == 0 ? c.Low : c.High; });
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
