#ifndef qarn_XDisplay_h
#define qarn_XDisplay_h

namespace qarn
{
// XOpenDisplay(name), or null. A busy X server may refuse or drop a
// connection for the moment (EAGAIN, ECONNRESET; measured here on Xvfb in
// about one attempt of twelve), so such a failure is tried again for up to a
// second. Any other failure returns at once. Without X support, always null.
void* OpenXDisplay(const char* name);

// One connection to the X display named by DISPLAY, open for the holder's
// lifetime; Get is null when it could not be opened. A VTK window given it
// (SetDisplayId) uses it instead of opening one itself: VTK 9.1 aborts the
// process when its own XOpenDisplay fails, and the interactor of a window
// without a connection opens one that nothing ever closes.
class XDisplayConnection
{
public:
  XDisplayConnection();
  ~XDisplayConnection();
  XDisplayConnection(const XDisplayConnection&) = delete;
  XDisplayConnection& operator=(const XDisplayConnection&) = delete;

  void* Get() const { return this->Display; }

private:
  void* Display;
};
}

#endif
