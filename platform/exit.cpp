/*
 * Ends the program by throwing; exit handlers run from the back of the list, surviving another
 * ProgramExit.
 */
#include "platform/exit.h"

namespace zw::platform {

void EndProgram(int code) { throw ProgramExit{code}; }

void ExitChain::Run() {
  while (!handlers_.empty()) {
    Handler handler = std::move(handlers_.back());
    // Popped before the call, so a handler that throws is not run again.
    handlers_.pop_back();
    try {
      handler();
    } catch (const ProgramExit&) {
    }
  }
}

}  // namespace zw::platform
