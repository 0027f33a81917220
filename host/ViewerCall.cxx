/*
 * Checks a viewer call and imports its volume, and turns C++ exceptions into host errors at the
 * gateway's edge. A check that fails in the ViewerCall constructor unwinds to RunGateway, which
 * raises the error after the body's objects are gone.
 */
#include "ViewerCall.h"

#include "Messages.h"
#include "MxArrayToImageData.h"
#include "Options.h"

#include <cstdio>
#include <new>

namespace qarn
{
ViewerCall::ViewerCall(const ViewerForm& form, int nlhs, int nrhs, const mxArray* prhs[],
  const std::function<void()>& readOwnInputs)
  : Form(form)
{
  CheckInputCount(form.Module, nrhs, form.Inputs, form.Usage);
  CheckOutputCount(form.Module, nlhs, form.Outputs, form.Usage);
  CheckVolume(form.Module, prhs[0]);
  GetSpacing(form.Module, prhs[1], prhs[0], this->Spacing);
  if (readOwnInputs)
  {
    readOwnInputs();
  }
  this->Options = GetDisplayOptions(form.Module, nrhs, prhs, form.Inputs, form.Usage, form.Options);
  this->Display = CheckDisplay(form.Module, form.Textures ? prhs[0] : nullptr);
  if (this->Options.RayCaster == RayCasterChoice::Gpu)
  {
    CheckGpuVolume(form.Module, prhs[0], this->Display);
  }
  this->Title = std::string(form.Module) + ": " + SizeOf(prhs[0]) + " " + mxGetClassName(prhs[0]);

  // TakeReference adopts the reference the caller owns without adding one, so the smart pointer's
  // release is enough.
  this->Image.TakeReference(MxArrayToImageData(prhs[0]));
  this->Image->SetSpacing(this->Spacing);
}

void RunGateway(const std::function<void()>& body)
{
  // Plain arrays need no destructor, which matters because mexErrMsgIdAndTxt does not return here;
  // snprintf cuts longer texts to fit.
  char id[128] = "";
  char message[2048] = "";
  try
  {
    body();
  }
  catch (const CallFailure& failure)
  {
    std::snprintf(id, sizeof id, "%s", failure.Id.c_str());
    std::snprintf(message, sizeof message, "%s", failure.what());
  }
  catch (const std::bad_alloc&)
  {
    // From VTK's allocations or ours: a C++ exception must not reach the
    // host, which may not take it.
    std::snprintf(id, sizeof id, "%s:outOfMemory", mexFunctionName());
    std::snprintf(message, sizeof message,
      "not enough memory for this call's window; everything the call made has been released.");
  }
  if (*id)
  {
    // Passed through "%s", so a percent sign in the message is not read as a format.
    mexErrMsgIdAndTxt(id, "%s", message);
  }
}
}
