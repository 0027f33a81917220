#include "vtkQarnCPUVolumeRayCastMapper.h"

#include "vtkQarnRayCastImage.h"
#include "vtkQarnVolumeBlockRanges.h"
#include "vtkQarnVolumeCellMath.h"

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

// What the rays of one frame share. Positions are in index space, where voxel
// (i, j, k) sits at the point (i, j, k) and the volume spans [0, Dims - 1].
struct FrameSetup
{
  int Dims[3];
  std::ptrdiff_t Strides[3];
  double Spacing[3];
  // The skipping levels, fine to coarse: blocks of cells, groups of blocks.
  vtkQarnVolumeBlockRanges::Level Levels[2];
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
  // NDC (x, y, z, 1) to index space, homogeneous.
  double NdcToIndex[16];
};

unsigned char ToByte(double value)
{
  return static_cast<unsigned char>(255.0 * std::clamp(value, 0.0, 1.0) + 0.5);
}

template <typename T>
class RayCastWorker
{
public:
  RayCastWorker(const FrameSetup& frame, const T* voxels, vtkQarnRayCastImage& image)
    : Frame(frame)
    , Cells(voxels, frame.Dims)
    , Image(&image)
  {
  }

  void operator()(vtkIdType rowBegin, vtkIdType rowEnd) const
  {
    for (vtkIdType row = rowBegin; row < rowEnd; ++row)
    {
      for (int column = 0; column < this->Image->GetImageInUseSize()[0]; ++column)
      {
        this->CastRay(column, static_cast<int>(row));
      }
    }
  }

private:
  const FrameSetup& Frame;
  const vtkQarnVolumeCells<T> Cells;
  vtkQarnRayCastImage* const Image;

  void CastRay(int column, int row) const
  {
    unsigned char* pixel = this->Image->GetPixel(column, row);
    const FrameSetup& f = this->Frame;
    double ndcX, ndcY;
    this->Image->GetPixelCentre(column, row, ndcX, ndcY);
    Vec3 nearPoint, farPoint;
    if (!this->Unproject(ndcX, ndcY, -1.0, nearPoint) || !this->Unproject(ndcX, ndcY, 1.0, farPoint))
    {
      return;
    }
    const Vec3 direction{ farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1],
      farPoint[2] - nearPoint[2] };
    if (!std::isfinite(Dot(nearPoint, nearPoint)) || !std::isfinite(Dot(direction, direction)))
    {
      return;
    }

    // The part of the ray inside the volume's box, t in [0, 1] from the near
    // plane to the far one.
    double tEnter = 0.0;
    double tExit = 1.0;
    for (int a = 0; a < 3; ++a)
    {
      const double high = f.Dims[a] - 1.0;
      if (direction[a] == 0.0)
      {
        if (nearPoint[a] < 0.0 || nearPoint[a] > high)
        {
          return;
        }
        continue;
      }
      double t0 = (0.0 - nearPoint[a]) / direction[a];
      double t1 = (high - nearPoint[a]) / direction[a];
      if (t0 > t1)
      {
        std::swap(t0, t1);
      }
      tEnter = std::max(tEnter, t0);
      tExit = std::min(tExit, t1);
    }
    if (!(tEnter < tExit))
    {
      return;
    }

    if (f.Isosurface)
    {
      this->CastIsosurfaceRay(nearPoint, direction, tEnter, tExit, pixel);
    }
    else
    {
      this->CastMaximumRay(nearPoint, direction, tEnter, tExit, pixel);
    }
  }

  bool Unproject(double x, double y, double z, Vec3& point) const
  {
    const double* m = this->Frame.NdcToIndex;
    double h[4];
    for (int r = 0; r < 4; ++r)
    {
      h[r] = m[4 * r] * x + m[4 * r + 1] * y + m[4 * r + 2] * z + m[4 * r + 3];
    }
    if (h[3] == 0.0)
    {
      return false;
    }
    point = { h[0] / h[3], h[1] / h[3], h[2] / h[3] };
    return true;
  }

  // Walks the ray from tEnter to tExit through the boxes of `level` and, in
  // each box that `skip` lets through, through the next finer level, down
  // to the cells, calling cell(t0, t1, cell) for each cell, front to back.
  // A box is left as soon as what the ray has met makes it skippable (its
  // range given as `outer`). Stops and returns false as soon as cell does.
  template <typename Skip, typename Cell>
  bool WalkLevel(int level, const double* outer, const Vec3& origin, const Vec3& direction,
    double tEnter, double tExit, Skip& skip, Cell& cell) const
  {
    bool go = true;
    auto goOn = [&] { return go && !(outer && skip(outer)); };
    if (level < 0)
    {
      const int cellCounts[3] = { this->Frame.Dims[0] - 1, this->Frame.Dims[1] - 1,
        this->Frame.Dims[2] - 1 };
      auto visit = [&](double t0, double t1, const int box[3]) {
        go = cell(t0, t1, box);
        return goOn();
      };
      Walk(origin, direction, tEnter, tExit, 1, cellCounts, visit);
      return go;
    }
    const vtkQarnVolumeBlockRanges::Level& l = this->Frame.Levels[level];
    auto visit = [&](double t0, double t1, const int box[3]) {
      const double* range = l.GetRange(box);
      if (!skip(range))
      {
        go = this->WalkLevel(level - 1, range, origin, direction, t0, t1, skip, cell);
      }
      return goOn();
    };
    Walk(origin, direction, tEnter, tExit, l.Size, l.Counts, visit);
    return go;
  }

  // A grid walk (Amanatides and Woo) through boxes of `size` cells.
  template <typename Visit>
  static void Walk(const Vec3& origin, const Vec3& direction, double tEnter, double tExit,
    int size, const int counts[3], Visit& visit)
  {
    const double tMid = tEnter + 1e-9 * (tExit - tEnter);
    int box[3];
    int step[3];
    double tNext[3];
    double tDelta[3];
    for (int a = 0; a < 3; ++a)
    {
      const double p = origin[a] + tMid * direction[a];
      box[a] = std::clamp(static_cast<int>(std::floor(p / size)), 0, counts[a] - 1);
      if (direction[a] > 0.0)
      {
        step[a] = 1;
        tNext[a] = ((box[a] + 1.0) * size - origin[a]) / direction[a];
        tDelta[a] = size / direction[a];
      }
      else if (direction[a] < 0.0)
      {
        step[a] = -1;
        tNext[a] = (box[a] * static_cast<double>(size) - origin[a]) / direction[a];
        tDelta[a] = -size / direction[a];
      }
      else
      {
        step[a] = 0;
        tNext[a] = std::numeric_limits<double>::infinity();
        tDelta[a] = 0.0;
      }
    }
    double t = tEnter;
    while (t < tExit)
    {
      const int a = tNext[0] < tNext[1] ? (tNext[0] < tNext[2] ? 0 : 2) : (tNext[1] < tNext[2] ? 1 : 2);
      const double tLeave = std::min(tNext[a], tExit);
      if (tLeave > t && !visit(t, tLeave, box))
      {
        return;
      }
      t = tLeave;
      box[a] += step[a];
      if (box[a] < 0 || box[a] >= counts[a])
      {
        return;
      }
      tNext[a] += tDelta[a];
    }
  }

  void CastIsosurfaceRay(
    const Vec3& origin, const Vec3& direction, double tEnter, double tExit, unsigned char* pixel) const
  {
    const FrameSetup& f = this->Frame;
    const double iso = f.IsoValue;
    const Vec3 entry{ origin[0] + tEnter * direction[0], origin[1] + tEnter * direction[1],
      origin[2] + tEnter * direction[2] };
    bool above = this->Cells.Interpolate(entry) >= iso;
    double rgba[4] = { 0, 0, 0, 0 };
    // Headlight: the light comes from the eye along the ray, in data space.
    const Vec3 toEye = Normalized({ -direction[0] * f.Spacing[0], -direction[1] * f.Spacing[1],
      -direction[2] * f.Spacing[2] });

    auto hit = [&](const Vec3& p) {
      double rgb[3] = { f.IsoColor[0], f.IsoColor[1], f.IsoColor[2] };
      if (f.Shade)
      {
        const Vec3 g = this->Cells.Gradient(p);
        const Vec3 normal =
          Normalized({ g[0] / f.Spacing[0], g[1] / f.Spacing[1], g[2] / f.Spacing[2] });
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
    this->WalkLevel(1, nullptr, origin, direction, tEnter, tExit, skip, cell);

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
    this->WalkLevel(1, nullptr, origin, direction, tEnter, tExit, skip, cell);

    const FrameSetup& f = this->Frame;
    const double entry = f.TableStep > 0.0 ? (maximum - f.TableMinimum) / f.TableStep : 0.0;
    const int i = std::clamp(static_cast<int>(entry), 0, FrameSetup::TableSize - 2);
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
  FrameSetup frame{};
  vtkVolumeProperty* property = volume->GetProperty();
  const double* spacing = input->GetSpacing();
  const double* origin = input->GetOrigin();
  for (int a = 0; a < 3; ++a)
  {
    frame.Dims[a] = dims[a];
    frame.Spacing[a] = spacing[a];
  }
  frame.Levels[0] = this->BlockRanges.GetLevel(0);
  frame.Levels[1] = this->BlockRanges.GetLevel(1);
  frame.Strides[0] = 1;
  frame.Strides[1] = dims[0];
  frame.Strides[2] = static_cast<std::ptrdiff_t>(dims[0]) * dims[1];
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
    const int n = FrameSetup::TableSize;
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

  // Index space to normalised device coordinates, and back.
  vtkNew<vtkMatrix4x4> indexToData;
  for (int a = 0; a < 3; ++a)
  {
    indexToData->SetElement(a, a, spacing[a]);
    indexToData->SetElement(a, 3, origin[a]);
  }
  vtkMatrix4x4* worldToNdc = renderer->GetActiveCamera()->GetCompositeProjectionTransformMatrix(
    renderer->GetTiledAspectRatio(), -1, 1);
  vtkNew<vtkMatrix4x4> indexToWorld;
  vtkMatrix4x4::Multiply4x4(volume->GetMatrix(), indexToData, indexToWorld);
  vtkNew<vtkMatrix4x4> indexToNdc;
  vtkMatrix4x4::Multiply4x4(worldToNdc, indexToWorld, indexToNdc);
  vtkNew<vtkMatrix4x4> ndcToIndex;
  vtkMatrix4x4::Invert(indexToNdc, ndcToIndex);
  std::copy(&ndcToIndex->Element[0][0], &ndcToIndex->Element[0][0] + 16, frame.NdcToIndex);

  // The rays: one per image pixel over the volume's projected box.
  int width, height;
  renderer->GetTiledSize(&width, &height);
  if (width < 1 || height < 1)
  {
    return;
  }
  double box[4] = { 0.0, static_cast<double>(width), 0.0, static_cast<double>(height) };
  bool allInFront = true;
  double projected[4] = { VTK_DOUBLE_MAX, -VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, -VTK_DOUBLE_MAX };
  for (int corner = 0; corner < 8; ++corner)
  {
    double p[4] = { (corner & 1) ? dims[0] - 1.0 : 0.0, (corner & 2) ? dims[1] - 1.0 : 0.0,
      (corner & 4) ? dims[2] - 1.0 : 0.0, 1.0 };
    indexToNdc->MultiplyPoint(p, p);
    if (p[3] <= 0.0)
    {
      allInFront = false;
      break;
    }
    const double x = (p[0] / p[3] + 1.0) * 0.5 * width;
    const double y = (p[1] / p[3] + 1.0) * 0.5 * height;
    projected[0] = std::min(projected[0], x);
    projected[1] = std::max(projected[1], x);
    projected[2] = std::min(projected[2], y);
    projected[3] = std::max(projected[3], y);
  }
  if (allInFront)
  {
    box[0] = std::max(box[0], projected[0]);
    box[1] = std::min(box[1], projected[1]);
    box[2] = std::max(box[2], projected[2]);
    box[3] = std::min(box[3], projected[3]);
  }
  if (box[0] >= box[1] || box[2] >= box[3])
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
  const bool known = vtkQarnDispatchIntegerType(input->GetScalarType(), [&](auto* typed) {
    using T = std::remove_pointer_t<decltype(typed)>;
    RayCastWorker<T> worker(frame, static_cast<const T*>(voxels), this->Image);
    vtkSMPTools::For(0, this->Image.GetImageInUseSize()[1], 4, worker);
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
