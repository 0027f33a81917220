/*
 * Draws a volume by casting its rays on the CPU and then putting the finished image into the
 * renderer. Render runs the stages in order, and later ones rest on what earlier ones stored: the
 * block ranges feed the ray function and the frame, the frame places the image, and the image
 * receives the rays. The time of each cast is kept as seconds per ray, from which the next
 * interaction picks how coarse its image may be.
 */
#include "vtkQarnCPUVolumeRayCastMapper.h"

#include "vtkQarnVolumeCellMath.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>

#include <algorithm>
#include <chrono>

vtkStandardNewMacro(vtkQarnCPUVolumeRayCastMapper);

vtkQarnCPUVolumeRayCastMapper::vtkQarnCPUVolumeRayCastMapper() = default;

vtkQarnCPUVolumeRayCastMapper::~vtkQarnCPUVolumeRayCastMapper() = default;

void vtkQarnCPUVolumeRayCastMapper::ReleaseGraphicsResources(vtkWindow* window)
{
  this->ImageDisplay.ReleaseGraphicsResources(window);
}

int vtkQarnCPUVolumeRayCastMapper::ChooseImageSampleDistance(vtkVolume* volume, long rays)
{
  // As VTK's ray casters read it: less than a second a frame is interaction.
  const double allocated = volume->GetAllocatedRenderTime();
  if (allocated >= 1.0)
  {
    // Forgets the interaction's distance, so that the next one chooses afresh.
    this->DragImageSampleDistance = 0;
    return 1;
  }
  // One distance for the whole interaction, chosen as it starts from the
  // last full frame's time per ray, so that the picture does not change its
  // grain from frame to frame: the finest from 2 whose rays take half a frame
  // of 25 a second at most, whatever the interactor asks, the window taking
  // the rest.
  if (this->DragImageSampleDistance == 0)
  {
    const double budget = 0.5 * std::min(allocated, 1.0 / 25.0);
    int distance = 2;
    while (distance < 8 && this->SecondsPerRay * rays / (distance * distance) > budget)
    {
      ++distance;
    }
    this->DragImageSampleDistance = distance;
  }
  return this->DragImageSampleDistance;
}

void vtkQarnCPUVolumeRayCastMapper::Render(vtkRenderer* renderer, vtkVolume* volume)
{
  vtkImageData* input = this->UpdateInput();
  // The order matters: UpdateInput refreshes the block ranges that the two calls after it read. A
  // frame that ends here keeps the previous image and sample distance.
  if (!input || !renderer->GetActiveCamera() || !this->PrepareRayFunction(renderer, volume) ||
    !this->PlaceImage(renderer, volume, input))
  {
    return;
  }
  this->CastRays(input);
  this->DisplayImage(renderer, volume);
}

vtkImageData* vtkQarnCPUVolumeRayCastMapper::UpdateInput()
{
  if (!this->GetInputAlgorithm())
  {
    return nullptr;
  }
  this->GetInputAlgorithm()->UpdateWholeExtent();
  vtkImageData* input = vtkImageData::SafeDownCast(this->GetInput());
  if (!input || input->GetNumberOfPoints() == 0)
  {
    return nullptr;
  }
  vtkDataArray* scalars = input->GetPointData()->GetScalars();
  if (!scalars)
  {
    vtkErrorMacro("the input has no point scalars to draw");
    return nullptr;
  }
  if (scalars->GetNumberOfComponents() != 1)
  {
    vtkErrorMacro("only one scalar component is drawn, not " << scalars->GetNumberOfComponents());
    return nullptr;
  }
  // The empty function does no work; only the answer whether the type can be dispatched is wanted.
  if (!vtkQarnDispatchIntegerType(input->GetScalarType(), [](auto*) {}))
  {
    vtkErrorMacro("scalar type " << input->GetScalarTypeAsString()
                                 << " is not drawn, only integer types of up to 32 bits");
    return nullptr;
  }
  if (this->GetCropping() || (this->ClippingPlanes && this->ClippingPlanes->GetNumberOfItems() > 0))
  {
    vtkErrorMacro("cropping and clipping planes are not drawn");
    return nullptr;
  }
  // A volume one voxel thick has no cell to cast through.
  const int* dims = input->GetDimensions();
  if (dims[0] < 2 || dims[1] < 2 || dims[2] < 2)
  {
    return nullptr;
  }
  this->BlockRanges.Update(input);
  return input;
}

bool vtkQarnCPUVolumeRayCastMapper::PrepareRayFunction(vtkRenderer* renderer, vtkVolume* volume)
{
  switch (this->GetBlendMode())
  {
    case vtkVolumeMapper::ISOSURFACE_BLEND:
      return this->Isosurface.Prepare(volume->GetProperty(), renderer);
    case vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND:
    {
      // The range comes from the block ranges, not from the property, so it is that of the current
      // input.
      double range[2];
      this->BlockRanges.GetScalarRange(range);
      this->MIP.Prepare(volume->GetProperty(), range);
      return true;
    }
    default:
      vtkErrorMacro("only the isosurface and maximum intensity blend modes are drawn");
      return false;
  }
}

bool vtkQarnCPUVolumeRayCastMapper::PlaceImage(
  vtkRenderer* renderer, vtkVolume* volume, vtkImageData* input)
{
  this->Frame.SetVolume(input, this->BlockRanges);
  this->Frame.SetView(renderer, volume, input);
  int width, height;
  renderer->GetTiledSize(&width, &height);
  double box[4];
  if (width < 1 || height < 1 || !this->Frame.GetProjectedBox(width, height, box))
  {
    return false;
  }
  // The box holds x from and to, then y from and to, in pixels: 100 to 500 by 50 to 350 gives
  // 120000 rays.
  const long fullRays = static_cast<long>((box[1] - box[0]) * (box[3] - box[2]));
  const int distance = this->ChooseImageSampleDistance(volume, fullRays);
  this->LastImageSampleDistance = distance;
  this->Image.Allocate(width, height, distance, box);
  return true;
}

void vtkQarnCPUVolumeRayCastMapper::CastRays(vtkImageData* input)
{
  // Only the casting is timed, not the display, because the budget in ChooseImageSampleDistance is
  // for rays alone.
  const auto start = std::chrono::steady_clock::now();
  // PrepareRayFunction has ended the frame for other blend modes, so the else branch can only be
  // maximum intensity.
  if (this->GetBlendMode() == vtkVolumeMapper::ISOSURFACE_BLEND)
  {
    this->Isosurface.CastRays(this->Frame, input, this->Image);
  }
  else
  {
    this->MIP.CastRays(this->Frame, input, this->Image);
  }
  const double seconds =
    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long rays = this->Image.GetNumberOfPixels();
  // An image without pixels keeps the earlier timing and avoids a division by zero.
  if (rays > 0)
  {
    this->SecondsPerRay = seconds / rays;
  }
}

void vtkQarnCPUVolumeRayCastMapper::DisplayImage(vtkRenderer* renderer, vtkVolume* volume)
{
  this->ImageDisplay.Draw(renderer, volume, this->Image);
}
