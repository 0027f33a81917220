#ifndef qarn_XDisplay_h
#define qarn_XDisplay_h

#include <string>

namespace qarn
{
// XOpenDisplay(name), or null. A busy X server may refuse or drop a
// connection for a moment (EAGAIN, ECONNRESET, even ENOENT while it is
// re-creating its socket), so such a failure is tried again, less and less
// often, for up to three seconds: a display that is not there fails in that
// time. A server that answers with a refusal ("Maximum number of clients
// reached", "Authorization required") is not asked again; its reason goes to
// `refusal` when given, and never to the standard error, where libxcb would
// print it. Without X support, always null.
void* OpenXDisplay(const char* name, std::string* refusal = nullptr);

// One connection to the X display named by DISPLAY, open for the holder's
// lifetime; Get is null when it could not be opened. A VTK window given it
// (SetDisplayId) uses it instead of opening one itself: VTK 9.1 aborts the
// process when its own XOpenDisplay fails, and the interactor of a window
// without a connection opens one that nothing ever closes.
class XDisplayConnection
{
public:
  XDisplayConnection();
  // Takes over a connection opened with OpenXDisplay (or null).
  explicit XDisplayConnection(void* display);
  ~XDisplayConnection();
  XDisplayConnection(XDisplayConnection&& other) noexcept;
  XDisplayConnection& operator=(XDisplayConnection&& other) noexcept;
  XDisplayConnection(const XDisplayConnection&) = delete;
  XDisplayConnection& operator=(const XDisplayConnection&) = delete;

  void* Get() const { return this->Display; }

  // Leaves the connection open for good: closing one whose X server has gone
  // writes to the dead socket, and Xlib then exits the process.
  void Abandon() { this->Display = nullptr; }

private:
  void* Display;
};
}

#endif
