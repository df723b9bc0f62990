// Ending the program from deep inside (lost carrier, time used up, the
// game's own quit): one exception unwinds to main, which runs the exit
// handlers, newest first, and returns the code.
#pragma once
#include <functional>
#include <vector>

namespace zw::platform {

struct ProgramExit {
  int Code;
};

[[noreturn]] void EndProgram(int code);

// Work a fatal signal's handler does before the program dies (SIGKILL aside):
// only async-signal-safe calls. A few at most; each once.
void AddFatalSignalCleanup(void (*cleanup)());
void RemoveFatalSignalCleanup(void (*cleanup)());
void RunFatalSignalCleanups();

class ExitChain {
 public:
  using Handler = std::function<void()>;
  // In front of the handlers already installed; they run after it.
  void Install(Handler handler) { Handlers_.push_back(std::move(handler)); }
  // Runs every handler once; an ending raised inside one ends only that one.
  void Run();
  bool empty() const { return Handlers_.empty(); }

 private:
  std::vector<Handler> Handlers_;
};

}  // namespace zw::platform
