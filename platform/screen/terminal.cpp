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
  int keyboardFd = -1;
  termios modes{};
  int keyboardFlags = 0;
  bool rawSet = false;
  int screenFd = -1;
};
SavedTerminal g_saved;
volatile sig_atomic_t g_resized = 0;
const char kRestoreSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\r\n";

void RestoreFromSignal() {
  if (g_saved.screenFd >= 0) {
    ssize_t ignored = write(g_saved.screenFd, kRestoreSequence, sizeof kRestoreSequence - 1);
    (void)ignored;
  }
  if (g_saved.rawSet) {
    tcsetattr(g_saved.keyboardFd, TCSANOW, &g_saved.modes);
    fcntl(g_saved.keyboardFd, F_SETFL, g_saved.keyboardFlags);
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

}  // namespace

Terminal::~Terminal() { Restore(); }

void Terminal::Attach(bool stdinIsLine, bool stdoutIsLine) {
  InstallSignals();
  if (!stdoutIsLine && isatty(STDOUT_FILENO)) {
    screenFd_ = STDOUT_FILENO;
    g_saved.screenFd = screenFd_;
    CheckResize();
    g_resized = 0;
    winsize ws{};
    if (ioctl(screenFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) SetSize(ws.ws_col, ws.ws_row);
  }
  if (!stdinIsLine && isatty(STDIN_FILENO)) {
    keyboardFd_ = STDIN_FILENO;
    termios modes{};
    if (tcgetattr(keyboardFd_, &modes) == 0) {
      g_saved.keyboardFd = keyboardFd_;
      g_saved.modes = modes;
      g_saved.keyboardFlags = fcntl(keyboardFd_, F_GETFL);
      termios raw = modes;
      raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
      raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
      raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
      raw.c_cflag |= CS8;
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      if (tcsetattr(keyboardFd_, TCSANOW, &raw) == 0) {
        rawSet_ = true;
        g_saved.rawSet = true;
      }
      fcntl(keyboardFd_, F_SETFL, g_saved.keyboardFlags | O_NONBLOCK);
    }
  }
}

void Terminal::Restore() {
  if (screenFd_ >= 0) {
    Flush();
    if (footerOnScreen_) unwritten_ += "\x1b[" + std::to_string(VideoMemory::kRows + 1) + ";1H\x1b[0m\x1b[K";
    unwritten_ += renderer_.Farewell(video_);
    // The last screen gets a moment to leave, no more.
    for (int tries = 0; tries < 20 && !unwritten_.empty() && WriteSome(screenFd_, unwritten_); ++tries) {
      if (!unwritten_.empty()) {
        pollfd p{screenFd_, POLLOUT, 0};
        poll(&p, 1, 50);
      }
    }
    unwritten_.clear();
  }
  if (keyboardFd_ >= 0 && rawSet_) {
    tcsetattr(keyboardFd_, TCSANOW, &g_saved.modes);
    fcntl(keyboardFd_, F_SETFL, g_saved.keyboardFlags);
  }
  rawSet_ = false;
  g_saved.rawSet = false;
  g_saved.screenFd = -1;
  screenFd_ = keyboardFd_ = -1;
}

void Terminal::ReleaseDescriptor(int fd) {
  if (fd == screenFd_) {
    screenFd_ = -1;
    g_saved.screenFd = -1;
  }
  if (fd == keyboardFd_) {
    if (rawSet_) {
      tcsetattr(keyboardFd_, TCSANOW, &g_saved.modes);
      fcntl(keyboardFd_, F_SETFL, g_saved.keyboardFlags);
    }
    rawSet_ = false;
    g_saved.rawSet = false;
    keyboardFd_ = -1;
  }
}

void Terminal::CheckResize() {
  if (!g_resized || screenFd_ < 0) return;
  g_resized = 0;
  winsize ws{};
  if (ioctl(screenFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) SetSize(ws.ws_col, ws.ws_row);
  Invalidate();
  flushedChanges_ = ~0ull;
}

void Terminal::SetSize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  renderer_.SetSize(columns, rows);
  Invalidate();
}

void Terminal::SetFooter(std::string text) {
  if (text == footer_) return;
  footer_ = std::move(text);
  footerDirty_ = true;
}

std::string Terminal::FooterSequence() {
  if (!footerDirty_) return {};
  footerDirty_ = false;
  if (rows_ <= VideoMemory::kRows || (footer_.empty() && !footerOnScreen_)) return {};
  // Cursor and colours saved and given back: the screen stays as the renderer left it.
  std::string out =
      "\x1b"
      "7\x1b[" +
      std::to_string(VideoMemory::kRows + 1) + ";1H";
  if (footer_.empty()) {
    out += "\x1b[0m\x1b[K";
  } else {
    out += SgrForAttribute(0x70);
    int width = std::min(columns_, VideoMemory::kColumns);
    for (int i = 0; i < width; ++i) {
      out += text::Cp437Utf8(i < static_cast<int>(footer_.size()) ? static_cast<uint8_t>(footer_[i]) : ' ');
    }
  }
  footerOnScreen_ = !footer_.empty();
  return out +
         "\x1b[0m\x1b"
         "8";
}

void Terminal::Prepare(std::vector<pollfd>& fds) {
  if (screenFd_ >= 0 && !unwritten_.empty()) fds.push_back(pollfd{screenFd_, POLLOUT, 0});
}

void Terminal::Handle(const pollfd* fds, size_t count) {
  if (count > 0 && fds[0].revents) Flush();
}

void Terminal::Flush() {
  if (screenFd_ < 0) return;
  CheckResize();
  if (!unwritten_.empty()) {
    if (!WriteSome(screenFd_, unwritten_)) {
      screenFd_ = -1;  // the terminal went away; carry on headless
      g_saved.screenFd = -1;
      return;
    }
    if (!unwritten_.empty()) return;  // still busy: the next flush draws what changed meanwhile
  }
  if (flushedChanges_ == video_.changes && video_.pendingBells == 0 && !footerDirty_) return;
  flushedChanges_ = video_.changes;
  unwritten_ = renderer_.Frame(video_);
  unwritten_ += FooterSequence();
  if (!WriteSome(screenFd_, unwritten_)) {
    screenFd_ = -1;  // the terminal went away; carry on headless
    g_saved.screenFd = -1;
    return;
  }
}

void Terminal::Suspend() {
  Flush();
  if (keyboardFd_ >= 0 && rawSet_) {
    tcsetattr(keyboardFd_, TCSANOW, &g_saved.modes);
    fcntl(keyboardFd_, F_SETFL, g_saved.keyboardFlags);
  }
}

void Terminal::Resume() {
  if (keyboardFd_ >= 0 && rawSet_) {
    termios raw{};
    tcgetattr(keyboardFd_, &raw);
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(keyboardFd_, TCSANOW, &raw);
    fcntl(keyboardFd_, F_SETFL, g_saved.keyboardFlags | O_NONBLOCK);
  }
  Invalidate();
  flushedChanges_ = ~0ull;
}

void Terminal::ReadAvailable(int waitMs) {
  if (keyboardFd_ < 0) return;
  for (;;) {
    unsigned char buf[256];
    ssize_t n = read(keyboardFd_, buf, sizeof buf);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i]);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (n < 0 && errno != EAGAIN)) {  // the keyboard is gone
      ReleaseDescriptor(keyboardFd_);
      return;
    }
    if (!decoder_.partial()) return;
    // Half a key sequence: wait a moment for the rest before taking ESC alone.
    pollfd p{keyboardFd_, POLLIN, 0};
    int r = poll(&p, 1, waitMs > 0 ? waitMs : kEscapeTimeMs);
    if (r <= 0) {
      decoder_.Timeout();
      return;
    }
  }
}

bool Terminal::KeyPressed() {
  if (decoder_.HasKey()) return true;
  if (keyboardFd_ < 0) return false;
  // Polling loops ask many times a millisecond; the keyboard is read at most once in each.
  int64_t now = CoarseMs();
  if (now == lastPollMs_) return false;
  lastPollMs_ = now;
  ReadAvailable(0);
  return decoder_.HasKey();
}

uint8_t Terminal::ReadKey() {
  Flush();
  while (!decoder_.HasKey()) {
    if (keyboardFd_ < 0 || HangupRequested()) EndProgram(0);
    pollfd p[2] = {{keyboardFd_, POLLIN, 0}, {screenFd_, POLLOUT, 0}};
    int r = poll(p, unwritten_.empty() || screenFd_ < 0 ? 1 : 2, -1);
    CheckResize();
    Flush();
    if (r > 0 && (p[0].revents & POLLIN)) ReadAvailable(0);
  }
  return decoder_.TakeKey();
}

}  // namespace zw::platform
