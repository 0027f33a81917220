/*
 * Opens a viewer's scene and attaches its key observer, so that a test can send key presses and
 * turn the camera without an event loop. The constructors start the scene first and register the
 * observer last. Turn and PressUntil then act on that running window.
 */
#include "RayCastViewers.h"

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

// Lives in RayCaster's own namespace, where GoogleTest finds it by argument-dependent lookup.
void qarn::PrintTo(RayCaster kind, std::ostream* out)
{
  *out << test::NameOf(kind);
}

namespace qarn::test
{
std::string NameOf(RayCaster kind)
{
  switch (kind)
  {
    case RayCaster::Gpu:
      return "Gpu";
    case RayCaster::FixedPoint:
      return "FixedPoint";
    case RayCaster::Cpu:
      return "Cpu";
  }
  return "Unknown";
}

vtkSmartPointer<vtkImageData> NewImage(const std::array<int, 3>& dims, int type, double s,
  const std::function<double(int, int, int)>& value)
{
  auto image = NewVolume(dims, type, value);
  image->SetSpacing(1.0, 1.0, s);
  return image;
}

void Turn(ViewerWindow& window, double azimuth, double elevation)
{
  vtkCamera* camera = window.Renderer->GetActiveCamera();
  camera->Azimuth(azimuth);
  camera->Elevation(elevation);
  // Elevation moves the camera but not its view-up vector, so the two are made perpendicular
  // again; the clipping range is then refitted to the volume's new depth.
  camera->OrthogonalizeViewUp();
  window.Renderer->ResetCameraClippingRange();
  window.RenderWindow->Render();
}

SurfaceViewer::SurfaceViewer(vtkImageData* image, RayCaster kind, double isoValue)
  : Kind(kind)
  , Image(image)
  , Scene(this->Image, isoValue, kind)
{
  this->Scene.Start();
  this->KeyCallback->Property = this->Scene.Property;
  // PressUntil reads this value, so it must start at the one the scene was given.
  this->KeyCallback->IsoValue = isoValue;
  this->Window.Interactor->AddObserver(vtkCommand::KeyPressEvent, this->KeyCallback, 0.0);
}

SurfaceViewer::SurfaceViewer(const Ball& ball, RayCaster kind, double isoValue)
  : SurfaceViewer(ball.NewImage(), kind, isoValue)
{
}

void SurfaceViewer::PressUntil(const char* keySym, double isoValue)
{
  // The direction is fixed before the first press, so overshooting ends the loop too, and an equal
  // value presses nothing. The key must move the value towards the target, or the loop does not
  // end.
  const double direction = isoValue > this->KeyCallback->IsoValue ? 1.0 : -1.0;
  while (direction * (isoValue - this->KeyCallback->IsoValue) > 0)
  {
    this->Press(keySym);
  }
}

MipViewer::MipViewer(vtkImageData* image, RayCaster kind)
  : Kind(kind)
  , Image(image)
  , Scene(this->Image, kind)
{
  this->Scene.Start();
  this->Window.Interactor->AddObserver(vtkCommand::KeyPressEvent, this->KeyCallback, 0.0);
}
}
