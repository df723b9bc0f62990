// The sysop's terminal: standard output as the local screen and standard
// input as the local keyboard, each only when it is a terminal and not the
// caller's line. Otherwise the program is headless on that side.
#pragma once
#include <string>

#include "platform/os/poll_source.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/renderer.h"
#include "platform/screen/video.h"

namespace zw::platform {

class Terminal : public Keyboard, public PollSource {
 public:
  explicit Terminal(VideoMemory& video) : video_(video) {}
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes standard input and output unless they are the caller's line; puts
  // the keyboard in raw mode and arranges for the terminal to be given back
  // on every way out, fatal signals included.
  void Attach(bool stdinIsLine, bool stdoutIsLine);
  // Gives the terminal back as it was found.
  void Restore();
  // Gives back one side that has turned out to be the caller's line.
  void ReleaseDescriptor(int fd);

  bool hasScreen() const { return screenFd_ >= 0; }
  bool hasKeyboard() const { return keyboardFd_ >= 0; }

  // Sends what changed on the screen since the last flush. Never waits: a
  // terminal that stops reading must not hold up the call, so what it has
  // not taken is kept and goes first at the next flush.
  void Flush();
  // Repaints everything on the next flush (after a child program).
  void Invalidate() {
    renderer_.Invalidate();  // the repaint clears the footer's row too
    footerOnScreen_ = false;
    footerDirty_ = !footer_.empty();
  }
  // A line of code page 437 text on the row under the 80 by 25 screen, on a
  // terminal that has that row; empty: none.
  void SetFooter(std::string text);
  int rows() const { return rows_; }
  // Stops and starts using the terminal around a child program.
  void Suspend();
  void Resume();

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  int Fd() const override { return keyboardFd_; }
  void InputReady() override { lastPollMs_ = -1; }

  // A screen that could not take everything gets the rest as soon as it can.
  void Prepare(std::vector<pollfd>& fds) override;
  void Handle(const pollfd* fds, size_t count) override;

 private:
  void ReadAvailable(int waitMs);
  void CheckResize();
  void SetSize(int columns, int rows);
  std::string FooterSequence();
  VideoMemory& video_;
  Renderer renderer_;
  KeyDecoder decoder_;
  int screenFd_ = -1, keyboardFd_ = -1;
  bool rawSet_ = false;
  uint64_t flushedChanges_ = ~0ull;
  int64_t lastPollMs_ = -1;
  std::string unwritten_;  // drawn but not yet taken by the terminal
  int columns_ = VideoMemory::kColumns, rows_ = VideoMemory::kRows;
  std::string footer_;
  bool footerDirty_ = false, footerOnScreen_ = false;
};

}  // namespace zw::platform
