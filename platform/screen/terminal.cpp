#include "platform/screen/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/descriptors.h"
#include "platform/os/exit.h"
#include "platform/os/signals.h"
#include "text/cp437.h"

namespace zw::platform {
namespace {

// What a signal handler needs to give the terminal back; only plain data.
struct SavedTerminal {
  int KeyboardFd = -1;
  termios Modes{};
  int KeyboardFlags = 0;
  bool FlagsSet = false;  // the keyboard's flags were changed: shared with others
  bool RawSet = false;
  int ScreenFd = -1;
};
SavedTerminal g_saved;
volatile sig_atomic_t g_resized = 0;
const char kRestoreSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\r\n";

void RestoreFromSignal() {
  if (g_saved.ScreenFd >= 0) {
    ssize_t ignored = write(g_saved.ScreenFd, kRestoreSequence, sizeof kRestoreSequence - 1);
    (void)ignored;
  }
  if (g_saved.RawSet) {
    tcsetattr(g_saved.KeyboardFd, TCSANOW, &g_saved.Modes);
    if (g_saved.FlagsSet) fcntl(g_saved.KeyboardFd, F_SETFL, g_saved.KeyboardFlags);
  }
}

void FatalSignal(int sig) {
  RestoreFromSignal();
  RunFatalSignalCleanups();
  signal(sig, SIG_DFL);
  raise(sig);
}

void ResizeSignal(int) { g_resized = 1; }

void InstallSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  signal(SIGPIPE, SIG_IGN);
  InstallHangupSignals();
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = ResizeSignal;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = FatalSignal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

int64_t CoarseMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

constexpr int kEscapeTimeMs = 30;

// The terminal behind a standard descriptor, opened again: an open file
// description of this program's own, whose O_NONBLOCK no other program
// shares. Programs started from one terminal share its standard streams,
// so one that puts their flags back as it found them (a second door
// ending) could otherwise make a read or write of ours block. -1 when the
// terminal cannot be opened again.
int OwnDescriptor(int fd, int access) {
  const int flags = access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int own = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), flags);
  if (own >= 0) return own;
  char name[256];
  return ttyname_r(fd, name, sizeof name) == 0 ? open(name, flags) : -1;
}

}  // namespace

Terminal::~Terminal() { Restore(); }

void Terminal::Attach(bool stdinIsLine, bool stdoutIsLine) {
  InstallSignals();
  if (!stdoutIsLine && isatty(STDOUT_FILENO)) {
    int own = OwnDescriptor(STDOUT_FILENO, O_WRONLY);
    ScreenFd_ = own >= 0 ? own : STDOUT_FILENO;
    OwnScreen_ = own >= 0;
    g_saved.ScreenFd = ScreenFd_;
    CheckResize();
    g_resized = 0;
    winsize ws{};
    if (ioctl(ScreenFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) SetSize(ws.ws_col, ws.ws_row);
  }
  if (!stdinIsLine && isatty(STDIN_FILENO)) {
    int own = OwnDescriptor(STDIN_FILENO, O_RDONLY);
    KeyboardFd_ = own >= 0 ? own : STDIN_FILENO;
    OwnKeyboard_ = own >= 0;
    termios modes{};
    if (tcgetattr(KeyboardFd_, &modes) == 0) {
      g_saved.KeyboardFd = KeyboardFd_;
      g_saved.Modes = modes;
      g_saved.KeyboardFlags = fcntl(KeyboardFd_, F_GETFL);
      termios raw = modes;
      raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
      raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
      raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
      raw.c_cflag |= CS8;
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      if (tcsetattr(KeyboardFd_, TCSANOW, &raw) == 0) {
        RawSet_ = true;
        g_saved.RawSet = true;
      }
      g_saved.FlagsSet = !OwnKeyboard_;
      SetKeyboardFlags(true);
    }
  }
}

void Terminal::SetKeyboardFlags(bool nonBlocking) {
  if (OwnKeyboard_) return;
  fcntl(KeyboardFd_, F_SETFL, nonBlocking ? g_saved.KeyboardFlags | O_NONBLOCK : g_saved.KeyboardFlags);
}

void Terminal::CloseScreen() {
  if (OwnScreen_ && ScreenFd_ >= 0) close(ScreenFd_);
  ScreenFd_ = -1;
  OwnScreen_ = false;
  g_saved.ScreenFd = -1;
}

void Terminal::CloseKeyboard() {
  if (KeyboardFd_ >= 0 && RawSet_) {
    tcsetattr(KeyboardFd_, TCSANOW, &g_saved.Modes);
    SetKeyboardFlags(false);
  }
  RawSet_ = false;
  g_saved.RawSet = false;
  g_saved.FlagsSet = false;
  if (OwnKeyboard_ && KeyboardFd_ >= 0) close(KeyboardFd_);
  KeyboardFd_ = -1;
  OwnKeyboard_ = false;
}

void Terminal::Restore() {
  if (ScreenFd_ >= 0) {
    Flush();
    if (FooterOnScreen_) Unwritten_ += "\x1b[" + std::to_string(VideoMemory::kRows + 1) + ";1H\x1b[0m\x1b[K";
    Unwritten_ += Renderer_.Farewell(Video_);
    // The last screen gets a moment to leave, no more.
    for (int tries = 0; tries < 20 && !Unwritten_.empty() && WriteSome(ScreenFd_, Unwritten_); ++tries) {
      if (!Unwritten_.empty()) {
        pollfd p{ScreenFd_, POLLOUT, 0};
        poll(&p, 1, 50);
      }
    }
    Unwritten_.clear();
  }
  CloseKeyboard();
  CloseScreen();
}

void Terminal::ReleaseDescriptor(int fd) {
  if (fd == STDOUT_FILENO && ScreenFd_ >= 0) CloseScreen();
  if (fd == STDIN_FILENO && KeyboardFd_ >= 0) CloseKeyboard();
}

void Terminal::CheckResize() {
  if (!g_resized || ScreenFd_ < 0) return;
  g_resized = 0;
  winsize ws{};
  if (ioctl(ScreenFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) SetSize(ws.ws_col, ws.ws_row);
  Invalidate();
  FlushedChanges_ = ~0ull;
}

void Terminal::SetSize(int columns, int rows) {
  Columns_ = columns;
  Rows_ = rows;
  Renderer_.SetSize(columns, rows);
  Invalidate();
}

void Terminal::SetFooter(std::string text) {
  if (text == Footer_) return;
  Footer_ = std::move(text);
  FooterDirty_ = true;
}

std::string Terminal::FooterSequence() {
  if (!FooterDirty_) return {};
  FooterDirty_ = false;
  if (Rows_ <= VideoMemory::kRows || (Footer_.empty() && !FooterOnScreen_)) return {};
  // Cursor and colours saved and given back: the screen stays as the renderer left it.
  std::string out =
      "\x1b"
      "7\x1b[" +
      std::to_string(VideoMemory::kRows + 1) + ";1H";
  if (Footer_.empty()) {
    out += "\x1b[0m\x1b[K";
  } else {
    out += SgrForAttribute(0x70);
    int width = std::min(Columns_, VideoMemory::kColumns);
    for (int i = 0; i < width; ++i) {
      out += text::Cp437Utf8(i < static_cast<int>(Footer_.size()) ? static_cast<uint8_t>(Footer_[i]) : ' ');
    }
  }
  FooterOnScreen_ = !Footer_.empty();
  return out +
         "\x1b[0m\x1b"
         "8";
}

void Terminal::Prepare(std::vector<pollfd>& fds) {
  if (ScreenFd_ >= 0 && !Unwritten_.empty()) fds.push_back(pollfd{ScreenFd_, POLLOUT, 0});
}

void Terminal::Handle(const pollfd* fds, size_t count) {
  if (count > 0 && fds[0].revents) Flush();
}

void Terminal::Flush() {
  if (ScreenFd_ < 0) return;
  CheckResize();
  if (!Unwritten_.empty()) {
    if (!WriteSome(ScreenFd_, Unwritten_)) {
      CloseScreen();  // the terminal went away; carry on headless
      return;
    }
    if (!Unwritten_.empty()) return;  // still busy: the next flush draws what changed meanwhile
  }
  if (FlushedChanges_ == Video_.Changes && Video_.PendingBells == 0 && !FooterDirty_) return;
  FlushedChanges_ = Video_.Changes;
  Unwritten_ = Renderer_.Frame(Video_);
  Unwritten_ += FooterSequence();
  if (!WriteSome(ScreenFd_, Unwritten_)) CloseScreen();  // the terminal went away; carry on headless
}

void Terminal::Suspend() {
  Flush();
  if (KeyboardFd_ >= 0 && RawSet_) {
    tcsetattr(KeyboardFd_, TCSANOW, &g_saved.Modes);
    SetKeyboardFlags(false);
  }
}

void Terminal::Resume() {
  if (KeyboardFd_ >= 0 && RawSet_) {
    termios raw{};
    tcgetattr(KeyboardFd_, &raw);
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(KeyboardFd_, TCSANOW, &raw);
    SetKeyboardFlags(true);
  }
  Invalidate();
  FlushedChanges_ = ~0ull;
}

void Terminal::ReadAvailable(int waitMs) {
  if (KeyboardFd_ < 0) return;
  for (;;) {
    unsigned char buf[256];
    ssize_t n = read(KeyboardFd_, buf, sizeof buf);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) Decoder_.Feed(buf[i]);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (n < 0 && errno != EAGAIN)) {  // the keyboard is gone
      CloseKeyboard();
      return;
    }
    if (!Decoder_.partial()) return;
    // Half a key sequence: wait a moment for the rest before taking ESC alone.
    pollfd p{KeyboardFd_, POLLIN, 0};
    int r = poll(&p, 1, waitMs > 0 ? waitMs : kEscapeTimeMs);
    if (r <= 0) {
      Decoder_.Timeout();
      return;
    }
  }
}

bool Terminal::KeyPressed() {
  if (Decoder_.HasKey()) return true;
  if (KeyboardFd_ < 0) return false;
  // Polling loops ask many times a millisecond; the keyboard is read at most once in each.
  int64_t now = CoarseMs();
  if (now == LastPollMs_) return false;
  LastPollMs_ = now;
  ReadAvailable(0);
  return Decoder_.HasKey();
}

uint8_t Terminal::ReadKey() {
  Flush();
  while (!Decoder_.HasKey()) {
    if (KeyboardFd_ < 0 || HangupRequested()) EndProgram(0);
    pollfd p[2] = {{KeyboardFd_, POLLIN, 0}, {ScreenFd_, POLLOUT, 0}};
    int r = poll(p, Unwritten_.empty() || ScreenFd_ < 0 ? 1 : 2, -1);
    CheckResize();
    Flush();
    if (r > 0 && (p[0].revents & POLLIN)) ReadAvailable(0);
  }
  return Decoder_.TakeKey();
}

}  // namespace zw::platform
