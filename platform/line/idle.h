// Waiting for input without burning the processor.
#pragma once
#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "platform/os/poll_source.h"
#include "platform/screen/keyboard.h"

namespace zw::platform {

// Blocks until the line or the keyboard has input, or maxMs pass, serving
// the other sources meanwhile (a source's own event also ends the wait).
// Returns at once when the line or the keyboard already holds input not yet
// taken. With nothing of its own to wait on it serves the sources without
// blocking and sleeps on the clock (a test clock then only advances).
void WaitForInput(Clock& clock, Keyboard& keyboard, Line* line, int maxMs, PollSources sources = {});

}  // namespace zw::platform
