#include "MxArrayToImageData.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkImageImport.h>
#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkType.h>

#include <cstring>

namespace
{
// The classes in the order they are tested; the first match decides.
int ScalarTypeOf(const mxArray* array)
{
  if (mxIsUint8(array))
  {
    return VTK_UNSIGNED_CHAR;
  }
  if (mxIsInt8(array))
  {
    return VTK_CHAR;
  }
  if (mxIsUint16(array))
  {
    return VTK_UNSIGNED_SHORT;
  }
  if (mxIsInt16(array))
  {
    return VTK_SHORT;
  }
  if (mxIsUint32(array))
  {
    return VTK_UNSIGNED_INT;
  }
  if (mxIsInt32(array))
  {
    return VTK_INT;
  }
  return VTK_VOID;
}

// The importer takes a whole extent of all zeros for one that was never set
// and warns that SetWholeExtent should be called; a one-voxel image's whole
// extent is all zeros. Its other warnings are shown as VTK shows them.
void DropOneVoxelExtentWarning(vtkObject*, unsigned long, void*, void* callData)
{
  const char* text = static_cast<const char*>(callData);
  if (!std::strstr(text, "distinction between the whole extent and the buffered"))
  {
    vtkOutputWindowDisplayWarningText(text);
  }
}
}

vtkImageData* MxArrayToImageData(const mxArray* array)
{
  if (!array)
  {
    return nullptr;
  }
  const mwSize n = mxGetNumberOfDimensions(array);
  if (n > 3)
  {
    return nullptr;
  }
  const mwSize* dims = mxGetDimensions(array);
  const int d0 = static_cast<int>(dims[0]);
  const int d1 = static_cast<int>(dims[1]);
  const int d2 = n == 3 ? static_cast<int>(dims[2]) : 1;
  const int scalarType = ScalarTypeOf(array);
  if (scalarType == VTK_VOID)
  {
    return nullptr;
  }

  // The one-argument form reads the host's memory in place and never frees it.
  vtkNew<vtkImageImport> importer;
  vtkNew<vtkCallbackCommand> extentWarning;
  extentWarning->SetCallback(&DropOneVoxelExtentWarning);
  importer->AddObserver(vtkCommand::WarningEvent, extentWarning);
  importer->SetImportVoidPointer(mxGetData(array));
  importer->SetDataScalarType(scalarType);
  importer->SetNumberOfScalarComponents(1);
  importer->SetWholeExtent(0, d0 - 1, 0, d1 - 1, 0, d2 - 1);
  importer->SetDataExtentToWholeExtent();
  importer->Update();
  if (!importer->GetOutput())
  {
    return nullptr;
  }

  // A shallow copy shares the importer's scalar array, and so the host's
  // voxels, while detaching the image from the importer's pipeline.
  vtkImageData* image = vtkImageData::New();
  image->ShallowCopy(importer->GetOutput());
  return image;
}
