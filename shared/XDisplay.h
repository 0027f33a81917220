#ifndef qarn_XDisplay_h
#define qarn_XDisplay_h

#include <chrono>
#include <functional>
#include <memory>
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
void* OpenXDisplay(const char* name, std::string* refusal = nullptr,
  std::chrono::milliseconds patience = std::chrono::seconds(3));

// Whether an X server answers at `name` within a second (a refusal counts
// as an answer); the connection is closed again at once.
bool XServerAnswers(const char* name);

// One connection to the X display named by DISPLAY, open for the holder's
// lifetime; Get is null when it could not be opened. A VTK window given it
// (SetDisplayId) uses it instead of opening one itself: VTK 9.1 aborts the
// process when its own XOpenDisplay fails, and the interactor of a window
// without a connection opens one that nothing ever closes.
//
// The connection is watched while it is held. When it breaks (the server
// ends, or kills this client as xkill does) Xlib would print a line and exit
// the process; here it goes on instead, every later request on the
// connection failing at once, and Lost becomes true. The function given to
// WhenLost runs once then, inside the Xlib call that found the break: it may
// set flags and put events back in the queue, but must make no request and
// must not throw.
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

  bool Lost() const;
  void WhenLost(std::function<void()> reaction);

  // Reads what the server has sent, without waiting: a connection that has
  // broken since it was last used is found now.
  void Check() const;

  // For a lost connection: puts one MapNotify and one ConfigureNotify event
  // of `width` by `height` (the window's size, for which VTK does nothing)
  // at the head of the event queue. VTK's X window waits for these after
  // some requests (XIfEvent), and on a broken connection would wait for ever.
  void PutBackEndsOfWaits(int width, int height) const;

  // Leaves a lost connection open for good and stops watching it: the
  // objects on it are left unreleased, since releasing them would go on
  // calling into the broken connection.
  void Abandon();

  struct Watch;

private:
  void* Display;
  std::unique_ptr<Watch> Watching;
};
}

#endif
