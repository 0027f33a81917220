#ifndef qarn_test_RayCastViewers_h
#define qarn_test_RayCastViewers_h

// The ray-cast viewers as the unit tests drive them: each viewer's own scene
// started as a viewer call starts it, with its key observer registered on
// the interactor but no event loop; the ray casters each viewer can get; and
// the check of a picture against the outline it must fill.
#include "Frames.h"
#include "Geometry.h"
#include "Keys.h"
#include "MipKeyCallback.h"
#include "Pictures.h"
#include "SurfaceKeyCallback.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>

namespace qarn
{
void PrintTo(RayCaster kind, std::ostream* out);
}

namespace qarn::test
{
// "FixedPoint", "Gpu", "Cpu": test names.
std::string NameOf(RayCaster kind);

// qarn_surface's ray casters: ours on software OpenGL, VTK's GPU caster on
// hardware OpenGL, either on request.
inline constexpr RayCaster SurfaceCasters[] = { RayCaster::Cpu, RayCaster::Gpu };
// qarn_mip's: VTK's fixed-point caster on software OpenGL, ours on request,
// VTK's GPU caster on hardware OpenGL.
inline constexpr RayCaster MipCasters[] = { RayCaster::FixedPoint, RayCaster::Cpu, RayCaster::Gpu };

// A volume with spacing (1, 1, s) whose voxel (i, j, k) holds value(i, j, k).
vtkSmartPointer<vtkImageData> NewImage(const std::array<int, 3>& dims, int type, double s,
  const std::function<double(int, int, int)>& value);

// Turns the view as a drag of the mouse would, and renders it.
void Turn(ViewerWindow& window, double azimuth, double elevation);

// qarn_surface's scene on `image`; its members are released in reverse, the
// observer and window objects first, the image last. Renders counts from
// construction, the start-up sequence included.
struct SurfaceViewer
{
  SurfaceViewer(vtkImageData* image, RayCaster kind, double isoValue);
  SurfaceViewer(const Ball& ball, RayCaster kind, double isoValue);

  void Press(const char* keySym) { PressKey(this->Window.Interactor, keySym); }
  // Presses `keySym` until the observer's value reaches `isoValue`.
  void PressUntil(const char* keySym, double isoValue);
  Picture Snapshot() { return TakeSnapshot(this->Window.Interactor); }
  void Turn(double azimuth, double elevation) { test::Turn(this->Window, azimuth, elevation); }

  const RayCaster Kind;
  vtkSmartPointer<vtkImageData> Image;
  surface::SurfaceScene Scene;
  vtkVolumeProperty* const Property = Scene.Property;
  ViewerWindow& Window = Scene.Window;
  vtkNew<surface::vtkKeyCallback> KeyCallback;
  RenderCounter Renders{ Window.RenderWindow };
};

// qarn_mip's scene on `image`, likewise.
struct MipViewer
{
  MipViewer(vtkImageData* image, RayCaster kind);

  void Press(const char* keySym) { PressKey(this->Window.Interactor, keySym); }
  // What the projection shows brighter than `grey`.
  Picture Snapshot(double grey = -1.0) { return TakeSnapshot(this->Window.Interactor, grey); }
  void Turn(double azimuth, double elevation) { test::Turn(this->Window, azimuth, elevation); }

  const RayCaster Kind;
  vtkSmartPointer<vtkImageData> Image;
  mip::MipScene Scene;
  ViewerWindow& Window = Scene.Window;
  vtkNew<mip::vtkKeyCallback> KeyCallback;
};
}

// The picture fills the outline, within the band that Compare leaves out.
#define EXPECT_OUTLINE(picture, outline)                                                           \
  do                                                                                               \
  {                                                                                                \
    const qarn::test::OutlineErrors errors = qarn::test::Compare(picture, outline);                \
    EXPECT_GT(errors.Expected, 0) << "the outline lies outside the window";                        \
    EXPECT_EQ(errors.Missing, 0) << "pixels inside the outline not drawn, of " << errors.Expected; \
    EXPECT_EQ(errors.Extra, 0) << "pixels drawn outside the outline; " << (picture).Foreground     \
                               << " drawn, " << errors.Expected << " expected";                    \
  } while (false)

#endif
