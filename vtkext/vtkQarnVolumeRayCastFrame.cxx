/*
 * Gathers what one frame's rays share: the volume's shape and block ranges, then the matrices
 * between index space and normalised device coordinates. SetView scales by the spacing that
 * SetVolume stored, and GetProjectedBox needs both the dimensions and the forward matrix, so the
 * calls go in that order. The inverse matrix serves the rays, which start from pixels.
 */
#include "vtkQarnVolumeRayCastFrame.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>

#include <algorithm>
#include <limits>

void vtkQarnVolumeRayCastFrame::SetVolume(
  vtkImageData* input, const vtkQarnVolumeBlockRanges& ranges)
{
  input->GetDimensions(this->Dims);
  input->GetSpacing(this->Spacing);
  for (int l = 0; l < vtkQarnVolumeBlockRanges::NumberOfLevels; ++l)
  {
    this->Levels[l] = ranges.GetLevel(l);
  }
  this->Keys = ranges.GetKeys();
}

void vtkQarnVolumeRayCastFrame::SetView(
  vtkRenderer* renderer, vtkVolume* volume, vtkImageData* input)
{
  vtkNew<vtkMatrix4x4> indexToData;
  const double* origin = input->GetOrigin();
  for (int a = 0; a < 3; ++a)
  {
    // A new vtkMatrix4x4 is the identity, so only the diagonal and the translation need setting.
    indexToData->SetElement(a, a, this->Spacing[a]);
    indexToData->SetElement(a, 3, origin[a]);
  }
  // Depth runs from -1 at the near plane to 1 at the far one, as StartRay takes it.
  vtkMatrix4x4* worldToNdc = renderer->GetActiveCamera()->GetCompositeProjectionTransformMatrix(
    renderer->GetTiledAspectRatio(), -1, 1);
  vtkNew<vtkMatrix4x4> indexToWorld;
  vtkMatrix4x4::Multiply4x4(volume->GetMatrix(), indexToData, indexToWorld);
  vtkNew<vtkMatrix4x4> indexToNdc;
  vtkMatrix4x4::Multiply4x4(worldToNdc, indexToWorld, indexToNdc);
  vtkNew<vtkMatrix4x4> ndcToIndex;
  vtkMatrix4x4::Invert(indexToNdc, ndcToIndex);
  std::copy(&indexToNdc->Element[0][0], &indexToNdc->Element[0][0] + 16, this->IndexToNdc);
  std::copy(&ndcToIndex->Element[0][0], &ndcToIndex->Element[0][0] + 16, this->NdcToIndex);
}

bool vtkQarnVolumeRayCastFrame::GetProjectedBox(int width, int height, double box[4]) const
{
  box[0] = 0.0;
  box[1] = width;
  box[2] = 0.0;
  box[3] = height;
  const double* m = this->IndexToNdc;
  constexpr double huge = std::numeric_limits<double>::max();
  double projected[4] = { huge, -huge, huge, -huge };
  for (int corner = 0; corner < 8; ++corner)
  {
    const double p[4] = { (corner & 1) ? this->Dims[0] - 1.0 : 0.0,
      (corner & 2) ? this->Dims[1] - 1.0 : 0.0, (corner & 4) ? this->Dims[2] - 1.0 : 0.0, 1.0 };
    double h[4];
    for (int r = 0; r < 4; ++r)
    {
      h[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3] * p[3];
    }
    // At or behind the eye, dividing by w gives no usable screen position, so the whole viewport
    // set above stands.
    if (h[3] <= 0.0)
    {
      return width > 0 && height > 0;
    }
    // From [-1, 1] to pixels: at width 800, an x of 0.5 gives 600.
    const double x = (h[0] / h[3] + 1.0) * 0.5 * width;
    const double y = (h[1] / h[3] + 1.0) * 0.5 * height;
    projected[0] = std::min(projected[0], x);
    projected[1] = std::max(projected[1], x);
    projected[2] = std::min(projected[2], y);
    projected[3] = std::max(projected[3], y);
  }
  box[0] = std::max(box[0], projected[0]);
  box[1] = std::min(box[1], projected[1]);
  box[2] = std::max(box[2], projected[2]);
  box[3] = std::min(box[3], projected[3]);
  // A projection from 820 to 900 across a width of 800 leaves 820 and 800 here, hence empty.
  return box[0] < box[1] && box[2] < box[3];
}
