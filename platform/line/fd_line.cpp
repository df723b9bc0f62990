#include "platform/line/fd_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/os/signals.h"

namespace zw::platform {
namespace {

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Polling loops ask many times a millisecond; the descriptor is read at most
// once in each unless a wait said it is readable.
constexpr int64_t kReadIntervalUs = 1000;
constexpr int64_t kModemIntervalUs = 1000;
// Output that no wait has flushed leaves after this long anyway.
constexpr int64_t kOutputAgeUs = 50'000;
// What the end of the call may wait for the last screen to leave.
constexpr int kReleaseFlushMs = 5000;
// The clock is read on one call in this many + 1 of Pump and of the modem-line check.
constexpr unsigned kClockEvery = 15;

void MakeRaw(termios& modes, bool device) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                          IXANY);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8 | CREAD;
  if (device) modes.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
}

speed_t NearestSpeed(long bps) {
  static const struct {
    long bps;
    speed_t code;
  } kSpeeds[] = {{300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
                 {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  speed_t best = B300;
  long bestDiff = -1;
  for (const auto& s : kSpeeds) {
    long diff = s.bps > bps ? s.bps - bps : bps - s.bps;
    if (bestDiff < 0 || diff < bestDiff) {
      bestDiff = diff;
      best = s.code;
    }
  }
  return best;
}

bool ValidDescriptor(int fd, int& flags) {
  flags = fcntl(fd, F_GETFL);
  return flags >= 0;
}

}  // namespace

bool DeviceModemLines::Read(int fd, State& state) {
  int bits = 0;
  if (ioctl(fd, TIOCMGET, &bits) != 0) return false;
  state.dcd = (bits & TIOCM_CAR) != 0;
  state.cts = (bits & TIOCM_CTS) != 0;
  return true;
}

FdLine::FdLine(FdLineOptions options)
    : inFd_(options.inFd), outFd_(options.outFd), device_(options.device), modem_(std::move(options.modem)) {
  // A caller who hangs up must lower the carrier, not kill the door.
  signal(SIGPIPE, SIG_IGN);
  if (!modem_) modem_ = std::make_unique<DeviceModemLines>();
  struct stat st {};
  if (fstat(inFd_, &st) == 0 && S_ISSOCK(st.st_mode)) {
    kind_ = LineKind::Socket;
  } else if (isatty(inFd_)) {
    hasModem_ = modem_->Read(inFd_, modemState_);
    kind_ = hasModem_ ? LineKind::SerialDevice : LineKind::Terminal;
  }
  telnet_ = options.telnet && kind_ == LineKind::Socket;
  if (telnet_) session_ = std::make_unique<TelnetSession>(options.negotiate);
  if ((kind_ == LineKind::Terminal || kind_ == LineKind::SerialDevice) && tcgetattr(inFd_, &savedModes_) == 0) {
    modesSaved_ = true;
  }
  savedInFlags_ = fcntl(inFd_, F_GETFL);
  if (outFd_ != inFd_) savedOutFlags_ = fcntl(outFd_, F_GETFL);
  Take();
  if (session_) {
    // The offers go at once: a client should be in character mode before the first screen.
    session_->Start(out_);
    WriteOut();
  }
}

void FdLine::Take() {
  if (modesSaved_) {
    termios raw = savedModes_;
    MakeRaw(raw, device_);
    tcsetattr(inFd_, TCSANOW, &raw);
  }
  if (savedInFlags_ >= 0) fcntl(inFd_, F_SETFL, savedInFlags_ | O_NONBLOCK);
  if (savedOutFlags_ >= 0) fcntl(outFd_, F_SETFL, savedOutFlags_ | O_NONBLOCK);
  readable_ = true;
}

void FdLine::GiveBack() {
  if (modesSaved_) {
    termios modes = savedModes_;
    if (device_) modes.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    tcsetattr(inFd_, TCSANOW, &modes);
  }
  if (savedInFlags_ >= 0) fcntl(inFd_, F_SETFL, savedInFlags_);
  if (savedOutFlags_ >= 0) fcntl(outFd_, F_SETFL, savedOutFlags_);
}

FdLine::~FdLine() { Release(); }

void FdLine::HangUp() {
  hungUp_ = true;
  out_.clear();
  outStart_ = 0;
}

void FdLine::ReadAvailable() {
  char buf[4096];
  while (!hungUp_ && in_.size() - inStart_ < kInputCapacity) {
    ssize_t n = kind_ == LineKind::Socket ? recv(inFd_, buf, sizeof buf, MSG_DONTWAIT) : read(inFd_, buf, sizeof buf);
    if (n > 0) {
      if (inStart_ > 0 && (inStart_ == in_.size() || inStart_ >= kInputCapacity)) {
        in_.erase(0, inStart_);
        inStart_ = 0;
      }
      std::string_view chunk(buf, static_cast<size_t>(n));
      std::string decoded;
      if (session_) {
        size_t before = out_.size();
        session_->Receive(chunk, decoded, out_);
        if (out_.size() != before) WriteOut();  // a peer waiting for an answer gets it now
        chunk = decoded;
      }
      if (utf8_ && !inTransfer_) {
        for (char c : chunk) fromUtf8_.Feed(static_cast<uint8_t>(c), in_);
      } else {
        in_.append(chunk);
      }
      if (static_cast<size_t>(n) < sizeof buf) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    HangUp();  // end of file, or the terminal hung up (EIO)
  }
}

void FdLine::CheckOutputPeer() {
  if (outFd_ == inFd_ || hungUp_) return;
  pollfd p{outFd_, 0, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) HangUp();
}

void FdLine::WriteOut() {
  while (!hungUp_ && outStart_ < out_.size()) {
    const char* data = out_.data() + outStart_;
    size_t size = out_.size() - outStart_;
    ssize_t n = kind_ == LineKind::Socket ? send(outFd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT)
                                          : write(outFd_, data, size);
    if (n > 0) {
      outStart_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    HangUp();  // EPIPE, a reset or a hung-up terminal
    return;
  }
  if (outStart_ == out_.size()) {
    out_.clear();
    outStart_ = 0;
  } else if (outStart_ > kOutputCapacity) {
    out_.erase(0, outStart_);
    outStart_ = 0;
  }
}

void FdLine::Pump() {
  if (hungUp_) return;
  // Even the clock costs more than a look at the devices: read it once in a while.
  if (!readable_ && (++pumpCalls_ & kClockEvery) != 0) return;
  int64_t now = NowUs();
  if (readable_ || now - lastReadUs_ >= kReadIntervalUs) {
    readable_ = false;
    lastReadUs_ = now;
    ReadAvailable();
    CheckOutputPeer();
  }
  if (OutputPending() && (out_.size() - outStart_ >= kOutputCapacity || now - firstPendingUs_ >= kOutputAgeUs)) {
    WriteOut();
  }
}

bool FdLine::InputWaiting() {
  if (inStart_ < in_.size()) return true;
  Pump();
  return inStart_ < in_.size();
}

int FdLine::TakeByte() {
  if (!InputWaiting()) return -1;
  int byte = static_cast<unsigned char>(in_[inStart_++]);
  if (inStart_ == in_.size()) {
    in_.clear();
    inStart_ = 0;
  }
  return byte;
}

bool FdLine::DiscardInput() {
  // Through the decoder all the same: a telnet answer among the bytes still counts.
  constexpr int kMostReads = 64;  // of up to kInputCapacity each
  bool dropped = inStart_ < in_.size();
  for (int i = 0; i < kMostReads; ++i) {
    in_.clear();
    inStart_ = 0;
    if (hungUp_) break;
    ReadAvailable();
    if (in_.empty()) break;
    dropped = true;
  }
  in_.clear();
  inStart_ = 0;
  return dropped;
}

bool FdLine::CanSend() {
  if (!Carrier()) return false;
  if (out_.size() - outStart_ < kOutputCapacity) return true;
  WriteOut();
  return !hungUp_ && out_.size() - outStart_ < kOutputCapacity;
}

void FdLine::Send(uint8_t byte) {
  if (hungUp_) return;
  if (!OutputPending()) firstPendingUs_ = NowUs();
  if (utf8_ && !inTransfer_ && byte >= 0x80) {
    for (char c : text::Cp437Utf8(byte)) {
      if (session_) {
        session_->Send(static_cast<uint8_t>(c), out_);
      } else {
        out_ += c;
      }
    }
  } else if (session_) {
    session_->Send(byte, out_);
  } else {
    out_ += static_cast<char>(byte);
  }
}

bool FdLine::Flush(int timeoutMs) {
  if (session_ && !hungUp_) session_->Finish(out_);
  WriteOut();
  if (timeoutMs <= 0 || !OutputPending()) return !OutputPending();
  int64_t deadline = NowUs() + static_cast<int64_t>(timeoutMs) * 1000;
  while (OutputPending() && Carrier()) {
    int64_t leftUs = deadline - NowUs();
    if (leftUs <= 0) break;
    pollfd p{outFd_, POLLOUT, 0};
    poll(&p, 1, static_cast<int>((leftUs + 999) / 1000));
    WriteOut();
  }
  return !OutputPending();
}

void FdLine::PurgeOutput() {
  out_.clear();
  outStart_ = 0;
}

void FdLine::RefreshModem() {
  if (!hasModem_ || (++modemCalls_ & kClockEvery) != 0) return;
  int64_t nowUs = NowUs();
  if (nowUs - lastModemUs_ < kModemIntervalUs) return;
  lastModemUs_ = nowUs;
  if (!modem_->Read(inFd_, modemState_)) HangUp();  // the device went away
}

bool FdLine::Carrier() {
  if (hungUp_ || HangupRequested()) return false;
  Pump();
  if (hungUp_) return false;
  if (!hasModem_) return true;
  RefreshModem();
  return !hungUp_ && modemState_.dcd;
}

bool FdLine::Cts() {
  if (!hasModem_) return true;
  RefreshModem();
  return modemState_.cts;
}

void FdLine::SetSpeed(long bitsPerSecond) {
  if (!modesSaved_ || bitsPerSecond <= 0) return;
  termios modes{};
  if (tcgetattr(inFd_, &modes) != 0) return;
  speed_t code = NearestSpeed(bitsPerSecond);
  cfsetispeed(&modes, code);
  cfsetospeed(&modes, code);
  tcsetattr(inFd_, TCSANOW, &modes);
}

void FdLine::Release() {
  if (released_) return;
  released_ = true;
  if (Carrier()) Flush(kReleaseFlushMs);
  GiveBack();
  if (device_) close(inFd_);
}

std::string FdLine::TerminalType() const { return session_ ? session_->options().terminal_type() : std::string(); }

void FdLine::AgreeBinary() {
  using Side = TelnetOptions::Side;
  auto& options = session_->options();
  std::string offers;
  for (Side side : {Side::Door, Side::Peer}) {
    binaryForTransfer_[static_cast<int>(side)] = false;
    options.Ask(side, telnet::kBinary, true, offers);
  }
  if (offers.empty()) return;
  // Every telnet peer answers the timing mark after the offers: a peer
  // that has answered it and said nothing to an offer is already binary.
  int marks = options.timing_marks();
  options.AskTimingMark(offers);
  out_ += offers;
  Flush(kReleaseFlushMs);
  int64_t deadline = NowUs() + int64_t{kBinaryAnswerMs} * 1000;
  for (;;) {
    ReadAvailable();
    WriteOut();
    int64_t leftUs = deadline - NowUs();
    if (options.timing_marks() != marks || leftUs <= 0 || hungUp_ || HangupRequested()) break;
    pollfd p{inFd_, POLLIN, 0};
    poll(&p, 1, static_cast<int>((leftUs + 999) / 1000));
  }
  bool answered = options.timing_marks() != marks;
  for (Side side : {Side::Door, Side::Peer}) {
    // The peer said yes: the transfer ends the mode it began. Silence, or
    // a peer that is no telnet program, leaves the line as it is.
    binaryForTransfer_[static_cast<int>(side)] = answered && options.On(side, telnet::kBinary);
    options.TakeSilenceAsYes(side, telnet::kBinary);
  }
}

void FdLine::PrepareHandover() {
  if (prepared_ || hungUp_) return;
  Flush(kReleaseFlushMs);
  prepared_ = inTransfer_ = true;
  if (session_) {
    session_->set_transfer(true);
    AgreeBinary();
  }
}

Line::Handover FdLine::BeginHandover() {
  Handover h;
  PrepareHandover();
  Flush(kReleaseFlushMs);
  if (hungUp_) return h;
  h.input = inFd_;
  h.output = outFd_;
  h.telnet = telnet_;
  h.session = session_.get();
  if (!telnet_) {
    // The program reads and writes the line itself, as it expects: blocking.
    if (savedInFlags_ >= 0) fcntl(inFd_, F_SETFL, savedInFlags_ & ~O_NONBLOCK);
    if (savedOutFlags_ >= 0) fcntl(outFd_, F_SETFL, savedOutFlags_ & ~O_NONBLOCK);
  }
  return h;
}

void FdLine::EndHandover() {
  // A transfer program may have changed the modes of a terminal line.
  Take();
  inTransfer_ = prepared_ = false;
  if (!session_) return;
  session_->set_transfer(false);
  for (auto side : {TelnetOptions::Side::Door, TelnetOptions::Side::Peer}) {
    if (binaryForTransfer_[static_cast<int>(side)]) session_->options().Ask(side, telnet::kBinary, false, out_);
    binaryForTransfer_[static_cast<int>(side)] = false;
  }
  if (OutputPending()) firstPendingUs_ = NowUs();
}

std::unique_ptr<FdLine> OpenHandleLine(int handle, bool telnet, std::string& error, bool negotiate) {
  FdLineOptions options;
  options.telnet = telnet;
  options.negotiate = negotiate;
  options.inFd = handle;
  options.outFd = handle == 0 ? 1 : handle;
  int inFlags = 0, outFlags = 0;
  if (handle < 0 || !ValidDescriptor(options.inFd, inFlags) || !ValidDescriptor(options.outFd, outFlags)) {
    error = std::string("descriptor ") + std::to_string(handle) + " is not open";
    return nullptr;
  }
  if ((inFlags & O_ACCMODE) == O_WRONLY || (outFlags & O_ACCMODE) == O_RDONLY) {
    error = std::string("descriptor ") + std::to_string(handle) + " is not open for reading and writing";
    return nullptr;
  }
  return std::make_unique<FdLine>(std::move(options));
}

std::unique_ptr<FdLine> OpenDeviceLine(const std::string& path, std::string& error, std::unique_ptr<ModemLines> modem) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  FdLineOptions options;
  options.inFd = options.outFd = fd;
  options.device = true;
  options.modem = std::move(modem);
  return std::make_unique<FdLine>(std::move(options));
}

}  // namespace zw::platform
