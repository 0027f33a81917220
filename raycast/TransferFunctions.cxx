/*
 * Each function builds a new colour function and hands it to the property, replacing the previous
 * colour and leaving opacity alone.
 */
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
  // One point is enough, since the function holds its end values on both sides.
  color->AddRGBPoint(0.0, rgb[0], rgb[1], rgb[2]);
  property->SetColor(color);
}

void SetColormapRamp(
  vtkVolumeProperty* property, const double range[2], const std::vector<double>& colormap)
{
  const int n = static_cast<int>(colormap.size() / 3);
  // Four colours over 0..400 give bins of 100 and nodes at 50, 150, 250 and 350.
  const double bin = (range[1] - range[0]) / n;
  std::vector<double> table(colormap);
  vtkNew<vtkColorTransferFunction> color;
  color->BuildFunctionFromTable(range[0] + bin / 2, range[1] - bin / 2, n, table.data());
  property->SetColor(color);
}
}
