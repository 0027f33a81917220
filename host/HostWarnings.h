#ifndef qarn_HostWarnings_h
#define qarn_HostWarnings_h

namespace qarn
{
struct ViewerWindow;

// Shows each snapshot that the window could not write as the host's warning
// "qarn:snapshotFailed" ("<module>: could not write the snapshot ..."). The
// warning is raised in a trap, since it is raised inside VTK's event loop,
// which no host exception may unwind: a warning that the user has made an
// error (warning('error', 'qarn:snapshotFailed')) cannot end the call while
// the window is open, and is printed as a warning and set as the last warning
// all the same. A warning switched off stays silent.
void WarnOfFailedSnapshots(ViewerWindow& window);
}

#endif
