/*
 * Keeps two separate sets of last work: a fixed table of plain functions for fatal signals, and a
 * stack of handlers that Run empties newest first.
 */
#include "platform/os/exit.h"

namespace zw::platform {

void EndProgram(int code) { throw ProgramExit{code}; }

namespace {
void (*volatile g_cleanups[4])() = {};
}  // namespace

void AddFatalSignalCleanup(void (*cleanup)()) {
  // Searches every slot before filling one, since removal can leave a free slot ahead of this
  // cleanup.
  for (auto& slot : g_cleanups) {
    if (slot == cleanup) return;
  }
  for (auto& slot : g_cleanups) {
    if (!slot) {
      slot = cleanup;
      return;
    }
  }
}

void RemoveFatalSignalCleanup(void (*cleanup)()) {
  for (auto& slot : g_cleanups) {
    if (slot == cleanup) slot = nullptr;
  }
}

void RunFatalSignalCleanups() {
  for (auto& slot : g_cleanups) {
    if (auto cleanup = slot) cleanup();
  }
}

void ExitChain::Run() {
  while (!Handlers_.empty()) {
    // Taken off first, so a handler that throws is not run again.
    Handler handler = std::move(Handlers_.back());
    Handlers_.pop_back();
    try {
      handler();
    } catch (const ProgramExit&) {
    }
  }
}

}  // namespace zw::platform
