#include "vtkQarnCPUVolumeRayCastMapper.h"

#include "vtkQarnVolumeRayCastFrame.h"

#include <vtkCamera.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkRayCastImageDisplayHelper.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>

#include <algorithm>
#include <chrono>

vtkStandardNewMacro(vtkQarnCPUVolumeRayCastMapper);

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

  const bool isosurface = this->GetBlendMode() == vtkVolumeMapper::ISOSURFACE_BLEND;
  if (!isosurface && this->GetBlendMode() != vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND)
  {
    vtkErrorMacro("only the isosurface and maximum intensity blend modes are drawn");
    return;
  }
  if (isosurface)
  {
    if (!this->Isosurface.Prepare(volume->GetProperty(), renderer))
    {
      return;
    }
  }
  else
  {
    double range[2];
    this->BlockRanges.GetScalarRange(range);
    this->MIP.Prepare(volume->GetProperty(), range);
  }

  vtkQarnVolumeRayCastFrame frame;
  frame.SetVolume(input, this->BlockRanges);
  frame.SetView(renderer, volume, input);

  // The rays: one per image pixel over the volume's projected box.
  int width, height;
  renderer->GetTiledSize(&width, &height);
  double box[4];
  if (width < 1 || height < 1 || !frame.GetProjectedBox(width, height, box))
  {
    return;
  }
  const long fullRays = static_cast<long>((box[1] - box[0]) * (box[3] - box[2]));
  const int distance = this->ChooseImageSampleDistance(volume, fullRays);
  this->LastImageSampleDistance = distance;
  this->Image.Allocate(width, height, distance, box);

  const auto start = std::chrono::steady_clock::now();
  switch (input->GetScalarType())
  {
    case VTK_UNSIGNED_CHAR:
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
    case VTK_UNSIGNED_SHORT:
    case VTK_SHORT:
    case VTK_UNSIGNED_INT:
    case VTK_INT: break;
    default:
      vtkErrorMacro("scalar type " << input->GetScalarTypeAsString() << " is not supported");
      return;
  }
  if (isosurface)
  {
    this->Isosurface.CastRays(frame, input, this->Image);
  }
  else
  {
    this->MIP.CastRays(frame, input, this->Image);
  }
  const double seconds =
    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long rays = this->Image.GetNumberOfPixels();
  this->SecondsPerRay = rays > 0 ? seconds / rays : 0.0;

  int inUseSize[2] = { this->Image.GetImageInUseSize()[0], this->Image.GetImageInUseSize()[1] };
  int viewportSize[2] = { this->Image.GetImageViewportSize()[0],
    this->Image.GetImageViewportSize()[1] };
  int imageOrigin[2] = { this->Image.GetImageOrigin()[0], this->Image.GetImageOrigin()[1] };
  this->ImageDisplayHelper->RenderTexture(volume, renderer, inUseSize, viewportSize, inUseSize,
    imageOrigin, -1.0f, this->Image.GetImage());
}
