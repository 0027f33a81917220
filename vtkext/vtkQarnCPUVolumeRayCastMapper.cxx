#include "vtkQarnCPUVolumeRayCastMapper.h"

#include "vtkQarnRayCastImage.h"
#include "vtkQarnVolumeBlockRanges.h"
#include "vtkQarnVolumeCellMath.h"
#include "vtkQarnVolumeRayCastFrame.h"
#include "vtkQarnVolumeRayWalk.h"

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkContourValues.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLight.h>
#include <vtkLightCollection.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkRayCastImageDisplayHelper.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

vtkStandardNewMacro(vtkQarnCPUVolumeRayCastMapper);

namespace
{
using Vec3 = vtkQarnVolumeCellMath::Vec3;
using Cubic = vtkQarnVolumeCellMath::Cubic;

double Dot(const Vec3& a, const Vec3& b)
{
  return vtkQarnVolumeCellMath::Dot(a, b);
}

Vec3 Normalized(const Vec3& v)
{
  return vtkQarnVolumeCellMath::Normalized(v);
}

// What the rays of one frame's ray function share.
struct RayFunctionSetup
{
  bool Isosurface;
  double IsoValue;
  // Colour and opacity of the isosurface, the same for every crossing.
  double IsoColor[3];
  double IsoOpacity;
  // MIP: the property's colour and opacity, premultiplied, tabulated at
  // TableSize values evenly over the data's range, as VTK's ray casters
  // tabulate their transfer functions.
  static constexpr int TableSize = 4096;
  const float* Table;
  double TableMinimum, TableStep;
  // Shading, as the headlight of VTK's GPU ray caster lights a surface.
  bool Shade;
  double Ambient, Diffuse, Specular, SpecularPower;
  double LightDiffuse[3], LightSpecular[3];
  bool TwoSidedLighting;
};

unsigned char ToByte(double value)
{
  return static_cast<unsigned char>(255.0 * std::clamp(value, 0.0, 1.0) + 0.5);
}

template <typename T>
class RayCastWorker
{
public:
  RayCastWorker(const vtkQarnVolumeRayCastFrame& frame, const RayFunctionSetup& function,
    const vtkQarnVolumeCells<T>& cells)
    : Frame(frame)
    , Function(function)
    , Cells(cells)
  {
  }

  void CastRay(const vtkQarnVolumeRay& ray, unsigned char* pixel) const
  {
    if (this->Function.Isosurface)
    {
      this->CastIsosurfaceRay(ray.Origin, ray.Direction, ray.Enter, ray.Exit, pixel);
    }
    else
    {
      this->CastMaximumRay(ray.Origin, ray.Direction, ray.Enter, ray.Exit, pixel);
    }
  }

private:
  const vtkQarnVolumeRayCastFrame& Frame;
  const RayFunctionSetup& Function;
  const vtkQarnVolumeCells<T>& Cells;

  void CastIsosurfaceRay(
    const Vec3& origin, const Vec3& direction, double tEnter, double tExit, unsigned char* pixel) const
  {
    const RayFunctionSetup& f = this->Function;
    const vtkQarnVolumeRayCastFrame& frame = this->Frame;
    const double iso = f.IsoValue;
    const Vec3 entry{ origin[0] + tEnter * direction[0], origin[1] + tEnter * direction[1],
      origin[2] + tEnter * direction[2] };
    bool above = this->Cells.Interpolate(entry) >= iso;
    double rgba[4] = { 0, 0, 0, 0 };
    // Headlight: the light comes from the eye along the ray, in data space.
    const Vec3 toEye = Normalized({ -direction[0] * frame.Spacing[0],
      -direction[1] * frame.Spacing[1], -direction[2] * frame.Spacing[2] });

    auto hit = [&](const Vec3& p) {
      double rgb[3] = { f.IsoColor[0], f.IsoColor[1], f.IsoColor[2] };
      if (f.Shade)
      {
        const Vec3 g = this->Cells.Gradient(p);
        const Vec3 normal =
          Normalized({ g[0] / frame.Spacing[0], g[1] / frame.Spacing[1], g[2] / frame.Spacing[2] });
        double nDotL = Dot(normal, toEye);
        if (nDotL < 0.0 && f.TwoSidedLighting)
        {
          nDotL = -nDotL;
        }
        const double specular = std::pow(std::max(nDotL, 0.0), f.SpecularPower) * f.Specular;
        const double diffuse = std::max(nDotL, 0.0) * f.Diffuse;
        for (int c = 0; c < 3; ++c)
        {
          rgb[c] = std::clamp(f.Ambient * rgb[c] + diffuse * f.LightDiffuse[c] * rgb[c] +
              specular * f.LightSpecular[c],
            0.0, 1.0);
        }
      }
      const double weight = (1.0 - rgba[3]) * f.IsoOpacity;
      for (int c = 0; c < 3; ++c)
      {
        rgba[c] += weight * rgb[c];
      }
      rgba[3] += weight;
      return rgba[3] < 1.0 - 1.0 / 255.0;
    };

    auto cell = [&](double t0, double t1, const int c[3]) {
      double corners[8];
      this->Cells.Corners(c, corners);
      const auto [lo, hi] = std::minmax_element(corners, corners + 8);
      if (above ? *lo >= iso : *hi <= iso)
      {
        return true;
      }
      const double length = t1 - t0;
      const Vec3 q{ origin[0] + t0 * direction[0] - c[0], origin[1] + t0 * direction[1] - c[1],
        origin[2] + t0 * direction[2] - c[2] };
      const Vec3 d{ direction[0] * length, direction[1] * length, direction[2] * length };
      Cubic g = vtkQarnVolumeCellMath::AlongRay(corners, q, d);
      g.D -= iso;
      double crossings[3];
      const int n = vtkQarnVolumeCellMath::Crossings(g, above, crossings);
      for (int i = 0; i < n; ++i)
      {
        const double t = t0 + crossings[i] * length;
        if (!hit({ origin[0] + t * direction[0], origin[1] + t * direction[1],
              origin[2] + t * direction[2] }))
        {
          return false;
        }
        above = !above;
      }
      return true;
    };

    // A box wholly on the ray's side of the iso-value holds no crossing.
    auto skip = [&](const double* range) { return above ? range[0] >= iso : range[1] <= iso; };
    vtkQarnVolumeRayWalk::Walk(this->Frame, { origin, direction, tEnter, tExit }, skip, cell);

    for (int c = 0; c < 4; ++c)
    {
      pixel[c] = ToByte(rgba[c]);
    }
  }

  void CastMaximumRay(
    const Vec3& origin, const Vec3& direction, double tEnter, double tExit, unsigned char* pixel) const
  {
    auto at = [&](double t) {
      return this->Cells.Interpolate({ origin[0] + t * direction[0], origin[1] + t * direction[1],
        origin[2] + t * direction[2] });
    };
    double maximum = at(tEnter);
    // A box whose largest voxel cannot raise the maximum is skipped.
    auto skip = [&](const double* range) { return range[1] <= maximum; };
    auto cell = [&](double, double t1, const int c[3]) {
      double corners[8];
      this->Cells.Corners(c, corners);
      if (*std::max_element(corners, corners + 8) > maximum)
      {
        maximum = std::max(maximum, at(t1));
      }
      return true;
    };
    vtkQarnVolumeRayWalk::Walk(this->Frame, { origin, direction, tEnter, tExit }, skip, cell);

    const RayFunctionSetup& f = this->Function;
    const double entry = f.TableStep > 0.0 ? (maximum - f.TableMinimum) / f.TableStep : 0.0;
    const int i = std::clamp(static_cast<int>(entry), 0, RayFunctionSetup::TableSize - 2);
    const double w = std::clamp(entry - i, 0.0, 1.0);
    for (int c = 0; c < 4; ++c)
    {
      const double value = f.Table[4 * i + c] + w * (f.Table[4 * i + 4 + c] - f.Table[4 * i + c]);
      pixel[c] = ToByte(value);
    }
  }
};
}

vtkQarnCPUVolumeRayCastMapper::vtkQarnCPUVolumeRayCastMapper()
  : ImageDisplayHelper(vtkSmartPointer<vtkRayCastImageDisplayHelper>::Take(
      vtkRayCastImageDisplayHelper::New()))
{
  this->ImageDisplayHelper->PreMultipliedColorsOn();
}

vtkQarnCPUVolumeRayCastMapper::~vtkQarnCPUVolumeRayCastMapper() = default;

void vtkQarnCPUVolumeRayCastMapper::ReleaseGraphicsResources(vtkWindow* window)
{
  this->ImageDisplayHelper->ReleaseGraphicsResources(window);
}

int vtkQarnCPUVolumeRayCastMapper::ChooseImageSampleDistance(vtkVolume* volume, long rays) const
{
  // As VTK's ray casters read it: less than a second a frame is interaction.
  const double allocated = volume->GetAllocatedRenderTime();
  if (allocated >= 1.0)
  {
    return 1;
  }
  // A turning view must follow the mouse, at 25 frames a second at least
  // whatever the interactor asks; a quarter of a frame goes to the rays,
  // since on software OpenGL drawing their image and the window takes the
  // rest (an empty 640x480 frame: 0.030 s on 2 cores).
  const double budget = 0.25 * std::min(allocated, 1.0 / 25.0);
  int distance = 2;
  while (distance < 8 && this->SecondsPerRay * rays / (distance * distance) > budget)
  {
    ++distance;
  }
  return distance;
}

void vtkQarnCPUVolumeRayCastMapper::Render(vtkRenderer* renderer, vtkVolume* volume)
{
  if (!this->GetInputAlgorithm() || !renderer->GetActiveCamera())
  {
    return;
  }
  this->GetInputAlgorithm()->UpdateWholeExtent();
  vtkImageData* input = vtkImageData::SafeDownCast(this->GetInput());
  if (!input)
  {
    return;
  }
  vtkDataArray* scalars = input->GetPointData()->GetScalars();
  const int* dims = input->GetDimensions();
  if (!scalars || scalars->GetNumberOfComponents() != 1 || dims[0] < 2 || dims[1] < 2 ||
    dims[2] < 2)
  {
    return;
  }
  this->BlockRanges.Update(input);

  // What every ray shares.
  RayFunctionSetup frame{};
  vtkVolumeProperty* property = volume->GetProperty();
  frame.Isosurface = this->GetBlendMode() == vtkVolumeMapper::ISOSURFACE_BLEND;
  if (!frame.Isosurface && this->GetBlendMode() != vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND)
  {
    vtkErrorMacro("only the isosurface and maximum intensity blend modes are drawn");
    return;
  }
  if (frame.Isosurface)
  {
    vtkContourValues* isoValues = property->GetIsoSurfaceValues();
    if (isoValues->GetNumberOfContours() < 1)
    {
      return;
    }
    frame.IsoValue = isoValues->GetValue(0);
    if (property->GetColorChannels(0) == 1)
    {
      const double gray = property->GetGrayTransferFunction(0)->GetValue(frame.IsoValue);
      frame.IsoColor[0] = frame.IsoColor[1] = frame.IsoColor[2] = gray;
    }
    else
    {
      property->GetRGBTransferFunction(0)->GetColor(frame.IsoValue, frame.IsoColor);
    }
    frame.IsoOpacity =
      std::clamp(property->GetScalarOpacity(0)->GetValue(frame.IsoValue), 0.0, 1.0);
    if (frame.IsoOpacity <= 0.0)
    {
      return;
    }
  }
  else
  {
    double range[2];
    this->BlockRanges.GetScalarRange(range);
    const int n = RayFunctionSetup::TableSize;
    std::vector<double> rgb(3 * n), opacity(n);
    if (property->GetColorChannels(0) == 1)
    {
      property->GetGrayTransferFunction(0)->GetTable(range[0], range[1], n, rgb.data(), 3);
      for (int i = 0; i < n; ++i)
      {
        rgb[3 * i + 1] = rgb[3 * i + 2] = rgb[3 * i];
      }
    }
    else
    {
      property->GetRGBTransferFunction(0)->GetTable(range[0], range[1], n, rgb.data());
    }
    property->GetScalarOpacity(0)->GetTable(range[0], range[1], n, opacity.data());
    this->Table.resize(4 * n);
    for (int i = 0; i < n; ++i)
    {
      const double alpha = std::clamp(opacity[i], 0.0, 1.0);
      for (int c = 0; c < 3; ++c)
      {
        this->Table[4 * i + c] = static_cast<float>(alpha * std::clamp(rgb[3 * i + c], 0.0, 1.0));
      }
      this->Table[4 * i + 3] = static_cast<float>(alpha);
    }
    frame.Table = this->Table.data();
    frame.TableMinimum = range[0];
    frame.TableStep = (range[1] - range[0]) / (n - 1);
  }
  frame.Shade = property->GetShade(0) != 0;
  frame.Ambient = property->GetAmbient(0);
  frame.Diffuse = property->GetDiffuse(0);
  frame.Specular = property->GetSpecular(0);
  frame.SpecularPower = property->GetSpecularPower(0);
  frame.TwoSidedLighting = renderer->GetTwoSidedLighting() != 0;
  // The first light that is on stands for the headlight: the viewers have
  // VTK's default light, which follows the camera. With none, ambient only.
  vtkLightCollection* lights = renderer->GetLights();
  lights->InitTraversal();
  while (vtkLight* light = lights->GetNextItem())
  {
    if (light->GetSwitch())
    {
      const double intensity = light->GetIntensity();
      for (int c = 0; c < 3; ++c)
      {
        frame.LightDiffuse[c] = light->GetDiffuseColor()[c] * intensity;
        frame.LightSpecular[c] = light->GetSpecularColor()[c] * intensity;
      }
      break;
    }
  }

  vtkQarnVolumeRayCastFrame geometry;
  geometry.SetVolume(input, this->BlockRanges);
  geometry.SetView(renderer, volume, input);

  // The rays: one per image pixel over the volume's projected box.
  int width, height;
  renderer->GetTiledSize(&width, &height);
  double box[4];
  if (width < 1 || height < 1 || !geometry.GetProjectedBox(width, height, box))
  {
    return;
  }
  const long fullRays = static_cast<long>((box[1] - box[0]) * (box[3] - box[2]));
  const int distance = this->ChooseImageSampleDistance(volume, fullRays);
  this->LastImageSampleDistance = distance;
  this->Image.Allocate(width, height, distance, box);

  // Cast them, a band of rows per task.
  const auto start = std::chrono::steady_clock::now();
  void* voxels = input->GetScalarPointer();
  const bool known = vtkQarnVolumeRayWalk::CastRays(geometry, voxels, input->GetScalarType(),
    this->Image, [&](const auto& cells, const vtkQarnVolumeRay& ray, unsigned char* pixel) {
      using Cells = std::remove_const_t<std::remove_reference_t<decltype(cells)>>;
      using T = typename Cells::ValueType;
      RayCastWorker<T>(geometry, frame, cells).CastRay(ray, pixel);
    });
  if (!known)
  {
    vtkErrorMacro("scalar type " << input->GetScalarTypeAsString() << " is not supported");
    return;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long rays = this->Image.GetNumberOfPixels();
  this->SecondsPerRay = rays > 0 ? seconds / rays : 0.0;

  int inUseSize[2] = { this->Image.GetImageInUseSize()[0], this->Image.GetImageInUseSize()[1] };
  int viewportSize[2] = { this->Image.GetImageViewportSize()[0],
    this->Image.GetImageViewportSize()[1] };
  int imageOrigin[2] = { this->Image.GetImageOrigin()[0], this->Image.GetImageOrigin()[1] };
  this->ImageDisplayHelper->RenderTexture(volume, renderer, inUseSize, viewportSize, inUseSize,
    imageOrigin, -1.0f, this->Image.GetImage());
}
