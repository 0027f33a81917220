#include "HostWarnings.h"

#include "Snapshot.h"
#include "ViewerWindow.h"

#include <vtkCallbackCommand.h>

#include <mex.h>

#include <string>

namespace
{
const char* const SnapshotFailedId = "qarn:snapshotFailed";

// Calls the host's function `name` with string arguments, trapping any error
// it raises; true when it raised none.
bool CallTrapped(const char* name, std::initializer_list<const char*> texts)
{
  mxArray* args[3] = {};
  int n = 0;
  for (const char* text : texts)
  {
    args[n++] = mxCreateString(text);
  }
  mxArray* error = mexCallMATLABWithTrap(0, nullptr, n, args, name);
  for (int i = 0; i < n; ++i)
  {
    mxDestroyArray(args[i]);
  }
  if (error)
  {
    mxDestroyArray(error);
  }
  return !error;
}

void RaiseSnapshotWarning(vtkObject*, unsigned long, void*, void* callData)
{
  const std::string message =
    std::string(mexFunctionName()) + ": " + static_cast<const char*>(callData);
  try
  {
    if (!CallTrapped("warning", { SnapshotFailedId, "%s", message.c_str() }))
    {
      mexPrintf("warning: %s\n", message.c_str());
      CallTrapped("lastwarn", { message.c_str(), SnapshotFailedId });
    }
  }
  catch (...)
  {
    // An interrupt while the host ran the warning: the window goes on.
  }
}
}

namespace qarn
{
void WarnOfFailedSnapshots(ViewerWindow& window)
{
  vtkNew<vtkCallbackCommand> warn;
  warn->SetCallback(&RaiseSnapshotWarning);
  window.RenderWindow->AddObserver(SnapshotFailedEvent, warn);
}
}
