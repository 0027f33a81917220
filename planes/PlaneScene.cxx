/*
 * Builds the planes, outline and annotation of one image and lends them to the key observer. The
 * constructor sets up the X plane first, because Y and Z take over its lookup table; from then on
 * a window, level or colour set through one plane shows on all three. SetStartWindowLevel and
 * SetColormap change that shared table between construction and Start. ConnectKeyCallback hands
 * out plain pointers into the scene, so the scene must outlive the observer's use of them.
 */
#include "PlaneScene.h"

#include "PlaneKeyCallback.h"

#include <vtkCamera.h>
#include <vtkImageData.h>

#include <utility>

namespace qarn::planes
{
namespace
{
// Compares the typed character with the activation value held by each widget, so SetUpPlaneWidget
// is the one place that assigns the keys. A character that matches none leaves the abort flag
// alone and goes on to the widgets.
void SwitchPlaneOfActivationKey(vtkObject* caller, unsigned long, void* clientData, void*)
{
  const char key = static_cast<vtkRenderWindowInteractor*>(caller)->GetKeyCode();
  auto* scene = static_cast<PlaneScene*>(clientData);
  for (vtkImagePlaneWidget* widget :
    { scene->PlaneWidgetX.Get(), scene->PlaneWidgetY.Get(), scene->PlaneWidgetZ.Get() })
  {
    if (key == widget->GetKeyPressActivationValue())
    {
      widget->SetEnabled(!widget->GetEnabled());
      scene->ActivationKeys->SetAbortFlag(1);
      return;
    }
  }
}

// One plane through the middle slice normal to `orientation` (0 x, 1 y, 2 z),
// switched on and off by the key `activationKey`, framed in `color`.
// `sharedTable`, when given, replaces the widget's own lookup table.
void SetUpPlaneWidget(vtkImagePlaneWidget* widget, PlaneScene& scene, vtkImageData* image,
  int orientation, char activationKey, const double color[3], vtkLookupTable* sharedTable)
{
  widget->SetInteractor(scene.Window.Interactor);
  widget->SetKeyPressActivationValue(activationKey);
  widget->SetPicker(scene.Picker);
  widget->GetPlaneProperty()->SetColor(color[0], color[1], color[2]);
  widget->SetTexturePlaneProperty(scene.TexturePlaneProperty);
  widget->TextureInterpolateOn();
  widget->SetResliceInterpolate(VTK_CUBIC_RESLICE);
  // The widget sizes its plane from the input, and the slice index counts along the current
  // orientation, so input, orientation and index are set in this order. With 5 slices the index is
  // 2, with a single slice 0.
  widget->SetInputData(image);
  widget->SetPlaneOrientation(orientation);
  widget->SetSliceIndex(scene.Dimensions[orientation] / 2);
  if (sharedTable)
  {
    widget->SetLookupTable(sharedTable);
  }
  widget->DisplayTextOn();
  // Enabling comes last, since it needs the interactor set above.
  widget->SetEnabled(1);
}
}

PlaneScene::PlaneScene(vtkImageData* image, XDisplayConnection display, bool axialOnly)
  : Window(std::move(display))
  , AxialOnly(axialOnly)
{
  // Needed before the planes are set up, which read their middle slice from Dimensions.
  image->GetDimensions(this->Dimensions);

  this->OutlineFilter->SetInputData(image);
  this->OutlineMapper->SetInputConnection(this->OutlineFilter->GetOutputPort());
  this->OutlineActor->SetMapper(this->OutlineMapper);

  // A fraction of the window's diagonal: 5 pixels for a diagonal of 1000.
  this->Picker->SetTolerance(0.005);

  // Unlit, as the widget's own texture-plane property is: the grey on the
  // screen is the window/level grey, however a plane faces the headlight.
  this->TexturePlaneProperty->SetAmbient(1.0);
  this->TexturePlaneProperty->SetDiffuse(0.0);

  const double red[3] = { 1, 0, 0 }, yellow[3] = { 1, 1, 0 }, blue[3] = { 0, 0, 1 };
  SetUpPlaneWidget(this->PlaneWidgetX, *this, image, 0, '1', red, nullptr);
  SetUpPlaneWidget(
    this->PlaneWidgetY, *this, image, 1, '2', yellow, this->PlaneWidgetX->GetLookupTable());
  SetUpPlaneWidget(
    this->PlaneWidgetZ, *this, image, 2, '3', blue, this->PlaneWidgetX->GetLookupTable());
  // Ahead of the widgets, whose key handlers run at priority 0.5.
  this->ActivationKeys->SetCallback(&SwitchPlaneOfActivationKey);
  this->ActivationKeys->SetClientData(this);
  this->Window.Interactor->AddObserver(vtkCommand::CharEvent, this->ActivationKeys, 1.0);

  // Read only now, because the plane derives its first pair from the scalar range of its input.
  this->PlaneWidgetZ->GetWindowLevel(this->WindowLevel);

  this->Window.Renderer->AddViewProp(this->TextActor);
  this->Window.Renderer->AddActor(this->OutlineActor);
}

void PlaneScene::Start()
{
  OpenWindow(this->Window);
  // The reset has to precede the camera moves below, which it would otherwise undo.
  Inject(this->Window.Interactor, 'r');
  this->Window.RenderWindow->Render();
  vtkCamera* camera = this->Window.Renderer->GetActiveCamera();
  camera->SetViewUp(0, 1, 0);
  // From the +z side, 150 degrees of elevation end 180 - 150 = 30 degrees from the -z axis.
  camera->Elevation(150);
  camera->Roll(180);
  camera->Dolly(1.15);
  // The camera was moved by hand, so the near and far planes must be fitted again or they could
  // cut the scene.
  this->Window.Renderer->ResetCameraClippingRange();
  StartInteraction(this->Window);
  if (this->AxialOnly)
  {
    // The keys toggle, and the constructor left both planes on, so each is sent exactly once.
    Inject(this->Window.Interactor, '1');
    Inject(this->Window.Interactor, '2');
  }
}

void SetStartWindowLevel(PlaneScene& scene, const double range[2])
{
  // The planes share the Z plane's lookup table, so all three take it.
  scene.PlaneWidgetZ->SetWindowLevel(range[1] - range[0], (range[0] + range[1]) / 2);
  // Reading the pair back keeps the record equal to what the plane holds: a range of 100 to 500
  // gives window 400 and level 300.
  scene.PlaneWidgetZ->GetWindowLevel(scene.WindowLevel);
}

void SetColormap(PlaneScene& scene, const std::vector<double>& colormap)
{
  // The scene keeps its own copy because the key observer points to it and needs it after the
  // caller's vector may be gone.
  scene.Colormap = colormap;
  SetTableColors(scene.PlaneWidgetX->GetLookupTable(), scene.Colormap);
}

void ConnectKeyCallback(vtkKeyCallback* keyCallback, PlaneScene& scene)
{
  keyCallback->TextActor = scene.TextActor;
  keyCallback->Picker = scene.Picker;
  keyCallback->Points = scene.Points;
  keyCallback->PlaneWidgetX = scene.PlaneWidgetX;
  keyCallback->PlaneWidgetY = scene.PlaneWidgetY;
  keyCallback->PlaneWidgetZ = scene.PlaneWidgetZ;
  keyCallback->OutlineActor = scene.OutlineActor;
  keyCallback->Renderer = scene.Window.Renderer;
  keyCallback->Interactor = scene.Window.Interactor;
  keyCallback->Dimensions = scene.Dimensions;
  keyCallback->WindowLevel = scene.WindowLevel;
  keyCallback->Colormap = &scene.Colormap;
}
}
