// The hang-up flag: SIGHUP or SIGTERM asks the call to end. The handler only
// sets the flag; the line and the waits read it and lower the carrier.
#pragma once

namespace zw::platform {

// Points SIGHUP and SIGTERM at the flag; once is enough, more do nothing.
void InstallHangupSignals();
// Set when SIGHUP or SIGTERM arrived: the call is to end.
bool HangupRequested();
void RequestHangup();

}  // namespace zw::platform
