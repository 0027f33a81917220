#include "PlaneKeyCallback.h"

#include "Snapshot.h"
#include "ViewerWindow.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkImageData.h>
#include <vtkImagePlaneWidget.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qarn::planes
{
namespace
{
// Slices that a paging key moves a plane by, or 0 for any other key. VTK
// names Page Up and Page Down by their X key symbols, Prior and Next, on
// every platform; the keypad's keys count as well.
int PagingStep(const char* keySym)
{
  static const struct
  {
    const char* KeySym;
    int Step;
  } Keys[] = { { "Up", 1 }, { "Down", -1 }, { "Prior", 10 }, { "Next", -10 }, { "KP_Up", 1 },
    { "KP_Down", -1 }, { "KP_Prior", 10 }, { "KP_Next", -10 } };
  for (const auto& key : Keys)
  {
    if (keySym && std::strcmp(keySym, key.KeySym) == 0)
    {
      return key.Step;
    }
  }
  return 0;
}
}

void SetTableColors(vtkLookupTable* table, const std::vector<double>& colormap)
{
  const vtkIdType n = static_cast<vtkIdType>(colormap.size() / 3);
  table->SetNumberOfTableValues(n);
  // Entries set so are newer than the table's last build, so that no later
  // Build() replaces them with its own ramp.
  for (vtkIdType i = 0; i < n; ++i)
  {
    table->SetTableValue(i, colormap[3 * i], colormap[3 * i + 1], colormap[3 * i + 2], 1.0);
  }
}

void vtkKeyCallback::Execute(vtkObject*, unsigned long, void*)
{
  switch (KeyOf(this->Interactor))
  {
    case 'p':
      // The widgets' last mouse pick, left in the shared picker; no new pick.
      if (this->Picker->GetCellId() < 0)
      {
        this->TextActor->VisibilityOff();
        return;
      }
      this->Points->InsertPoint(this->PointCount, this->Picker->GetPickPosition());
      ++this->PointCount;
      return;

    case 'r':
      this->Renderer->GetActiveCamera()->Dolly(1.15);
      this->PlaneWidgetX->SetPlaneOrientation(0);
      this->PlaneWidgetY->SetPlaneOrientation(1);
      this->PlaneWidgetZ->SetPlaneOrientation(2);
      this->PlaneWidgetX->SetSliceIndex(this->Dimensions[0] / 2);
      this->PlaneWidgetY->SetSliceIndex(this->Dimensions[1] / 2);
      this->PlaneWidgetZ->SetSliceIndex(this->Dimensions[2] / 2);
      // Given no table, the X widget makes itself a fresh default one, which
      // the other two then share again.
      this->PlaneWidgetX->SetLookupTable(nullptr);
      this->PlaneWidgetY->SetLookupTable(this->PlaneWidgetX->GetLookupTable());
      this->PlaneWidgetZ->SetLookupTable(this->PlaneWidgetX->GetLookupTable());
      if (this->Colormap && !this->Colormap->empty())
      {
        SetTableColors(this->PlaneWidgetX->GetLookupTable(), *this->Colormap);
      }
      return;

    case 'l':
    {
      const bool show = !this->OutlineVisible;
      if (show)
      {
        this->Renderer->AddActor(this->OutlineActor);
      }
      else
      {
        this->Renderer->RemoveActor(this->OutlineActor);
      }
      for (vtkImagePlaneWidget* widget :
        { this->PlaneWidgetX, this->PlaneWidgetY, this->PlaneWidgetZ })
      {
        widget->GetPlaneProperty()->SetOpacity(show ? 1.0 : 0.0);
      }
      this->OutlineVisible = show;
      this->Interactor->GetRenderWindow()->Render();
      return;
    }

    case 'd':
      WriteSnapshot(this->Interactor->GetRenderWindow());
      return;

    case '4':
      this->WindowLevel[0] = 100;
      this->WindowLevel[1] = this->LevelOffset + 1064;
      break;
    case '5':
      this->WindowLevel[0] = 400;
      this->WindowLevel[1] = this->LevelOffset + 1064;
      break;
    case '6':
      this->WindowLevel[0] = 1600;
      this->WindowLevel[1] = this->LevelOffset + 400;
      break;

    // The steps start from what the Z plane reports, so that a change made
    // with the mouse is kept.
    case '7':
      this->PlaneWidgetZ->GetWindowLevel(this->WindowLevel);
      this->WindowLevel[0] -= this->Step;
      break;
    case '8':
      this->PlaneWidgetZ->GetWindowLevel(this->WindowLevel);
      this->WindowLevel[0] += this->Step;
      break;
    case '9':
      this->PlaneWidgetZ->GetWindowLevel(this->WindowLevel);
      this->WindowLevel[1] -= this->Step;
      break;
    case '0':
      this->PlaneWidgetZ->GetWindowLevel(this->WindowLevel);
      this->WindowLevel[1] += this->Step;
      break;

    default:
      this->PageSlices(PagingStep(this->Interactor->GetKeySym()));
      return;
  }

  // A window/level command: the three planes share the Z plane's lookup
  // table, so the pair applies to all of them, whether or not Z is shown.
  this->PlaneWidgetZ->SetWindowLevel(this->WindowLevel[0], this->WindowLevel[1]);
  this->ShowWindowLevel();
}

void vtkKeyCallback::ShowWindowLevel()
{
  char text[128];
  std::snprintf(
    text, sizeof text, "Window, Level: ( %g, %g )", this->WindowLevel[0], this->WindowLevel[1]);
  this->ShowForOneFrame(text);
}

void vtkKeyCallback::PageSlices(int step)
{
  if (step == 0)
  {
    return;
  }
  vtkImagePlaneWidget* widget = this->PlaneUnderPointer();
  const int axis = widget == this->PlaneWidgetX ? 0 : widget == this->PlaneWidgetY ? 1 : 2;
  char text[128];
  if (widget->GetPlaneOrientation() == axis)
  {
    const int last = this->Dimensions[axis] - 1;
    const int slice = std::clamp(widget->GetSliceIndex() + step, 0, last);
    widget->SetSliceIndex(slice);
    // Counted from 1, as the host indexes V.
    std::snprintf(text, sizeof text, "Slice %c = %d of %d", "ijk"[axis], slice + 1, last + 1);
  }
  else
  {
    vtkImageData* image = vtkImageData::SafeDownCast(widget->GetInput());
    const double* bounds = image->GetBounds();
    double center[3], normal[3];
    widget->GetCenter(center);
    widget->GetNormal(normal);
    // The distances along the normal that keep the centre within the bounds.
    double lowest = -VTK_DOUBLE_MAX, highest = VTK_DOUBLE_MAX;
    for (int a = 0; a < 3; ++a)
    {
      if (normal[a] != 0.0)
      {
        const double t0 = (bounds[2 * a] - center[a]) / normal[a];
        const double t1 = (bounds[2 * a + 1] - center[a]) / normal[a];
        lowest = std::max(lowest, std::min(t0, t1));
        highest = std::min(highest, std::max(t0, t1));
      }
    }
    if (lowest <= highest)
    {
      const double distance =
        std::clamp(step * std::abs(image->GetSpacing()[axis]), lowest, highest);
      vtkPlaneSource::SafeDownCast(widget->GetPolyDataAlgorithm())->Push(distance);
      widget->UpdatePlacement();
      widget->GetCenter(center);
    }
    std::snprintf(
      text, sizeof text, "Tilted plane: centre at ( %g, %g, %g )", center[0], center[1], center[2]);
  }
  this->ShowForOneFrame(text);
}

vtkImagePlaneWidget* vtkKeyCallback::PlaneUnderPointer()
{
  // The textured planes of the widgets shown, and nothing else: the outline
  // and the frames stand in front of no plane.
  vtkImagePlaneWidget* widgets[3] = { this->PlaneWidgetX, this->PlaneWidgetY, this->PlaneWidgetZ };
  vtkNew<vtkCellPicker> picker;
  picker->PickFromListOn();
  vtkActorCollection* actors = this->Renderer->GetActors();
  vtkCollectionSimpleIterator it;
  actors->InitTraversal(it);
  while (vtkActor* actor = actors->GetNextActor(it))
  {
    for (vtkImagePlaneWidget* widget : widgets)
    {
      if (widget->GetEnabled() && actor->GetTexture() == widget->GetTexture())
      {
        picker->AddPickList(actor);
      }
    }
  }
  const int* pointer = this->Interactor->GetEventPosition();
  if (picker->Pick(pointer[0], pointer[1], 0.0, this->Renderer))
  {
    for (vtkImagePlaneWidget* widget : widgets)
    {
      if (picker->GetActor()->GetTexture() == widget->GetTexture())
      {
        return widget;
      }
    }
  }
  return this->PlaneWidgetZ;
}

void vtkKeyCallback::ShowForOneFrame(const char* text)
{
  this->TextActor->SetInput(text);

  vtkNew<vtkTextProperty> property;
  property->SetColor(1, 1, 1);
  property->SetFontFamily(VTK_ARIAL);
  property->SetFontSize(18);
  property->BoldOff();
  property->ItalicOff();
  property->ShadowOff();
  property->SetJustification(VTK_TEXT_LEFT);
  property->SetVerticalJustification(VTK_TEXT_BOTTOM);
  this->TextActor->SetTextProperty(property);

  // Part of this one frame only: the next render of the window drops it.
  this->TextActor->VisibilityOn();
  this->TextActor->Modified();
  this->Interactor->GetRenderWindow()->Render();
  this->TextActor->VisibilityOff();
}
}
