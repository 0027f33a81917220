#include "TransferFunctions.h"

#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkVolumeProperty.h>

namespace qarn
{
void SetGreyRamp(vtkVolumeProperty* property, const double range[2])
{
  vtkNew<vtkColorTransferFunction> grey;
  grey->AddRGBPoint(range[0], 0.0, 0.0, 0.0);
  grey->AddRGBPoint(range[1], 1.0, 1.0, 1.0);
  property->SetColor(grey);
}

void SetConstantColor(vtkVolumeProperty* property, const double rgb[3])
{
  vtkNew<vtkColorTransferFunction> color;
  color->AddRGBPoint(0.0, rgb[0], rgb[1], rgb[2]);
  property->SetColor(color);
}
}
