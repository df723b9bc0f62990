// Waiting for input without burning the processor.
#pragma once
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/line.h"

namespace zw::platform {

// Blocks until the line or the keyboard has input, or maxMs pass. Returns
// at once when either already holds input not yet taken. With nothing to
// wait on it simply sleeps on the clock (a test clock then only advances).
void WaitForInput(Clock& clock, Keyboard& keyboard, Line* line, int maxMs);

}  // namespace zw::platform
