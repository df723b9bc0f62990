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
  explicit Terminal(VideoMemory& video) : Video_(video) {}
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes standard input and output unless they are the caller's line; puts
  // the keyboard in raw mode and arranges for the terminal to be given back
  // on every way out, fatal signals included.
  void Attach(bool stdinIsLine, bool stdoutIsLine);
  // Gives the terminal back as it was found.
  void Restore();
  // Gives back one side that has turned out to be the caller's line: fd is
  // standard input or output.
  void ReleaseDescriptor(int fd);

  bool hasScreen() const { return ScreenFd_ >= 0; }
  bool hasKeyboard() const { return KeyboardFd_ >= 0; }

  // Sends what changed on the screen since the last flush. Never waits: a
  // terminal that stops reading must not hold up the call, so what it has
  // not taken is kept and goes first at the next flush.
  void Flush();
  // Repaints everything on the next flush (after a child program).
  void Invalidate() {
    Renderer_.Invalidate();  // the repaint clears the footer's row too
    FooterOnScreen_ = false;
    FooterDirty_ = !Footer_.empty();
  }
  // A line of code page 437 text on the row under the 80 by 25 screen, on a
  // terminal that has that row; empty: none.
  void SetFooter(std::string text);
  int rows() const { return Rows_; }
  // Stops and starts using the terminal around a child program.
  void Suspend();
  void Resume();

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  int Fd() const override { return KeyboardFd_; }
  void InputReady() override { LastPollMs_ = -1; }

  // A screen that could not take everything gets the rest as soon as it can.
  void Prepare(std::vector<pollfd>& fds) override;
  void Handle(const pollfd* fds, size_t count) override;

 private:
  void ReadAvailable(int waitMs);
  // The standard descriptors' flags are shared with whoever shares the
  // terminal: set and put back only where the terminal is not ours alone.
  void SetKeyboardFlags(bool nonBlocking);
  void CloseScreen();
  void CloseKeyboard();
  void CheckResize();
  void SetSize(int columns, int rows);
  std::string FooterSequence();
  VideoMemory& Video_;
  Renderer Renderer_;
  KeyDecoder Decoder_;
  int ScreenFd_ = -1, KeyboardFd_ = -1;
  bool OwnScreen_ = false, OwnKeyboard_ = false;  // opened again, for this program alone
  bool RawSet_ = false;
  uint64_t FlushedChanges_ = ~0ull;
  int64_t LastPollMs_ = -1;
  std::string Unwritten_;  // drawn but not yet taken by the terminal
  int Columns_ = VideoMemory::kColumns, Rows_ = VideoMemory::kRows;
  std::string Footer_;
  bool FooterDirty_ = false, FooterOnScreen_ = false;
};

}  // namespace zw::platform
