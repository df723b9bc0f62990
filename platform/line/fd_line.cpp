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
    long Bps;
    speed_t Code;
  } kSpeeds[] = {{300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
                 {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  speed_t best = B300;
  long bestDiff = -1;
  for (const auto& s : kSpeeds) {
    long diff = s.Bps > bps ? s.Bps - bps : bps - s.Bps;
    if (bestDiff < 0 || diff < bestDiff) {
      bestDiff = diff;
      best = s.Code;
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
  state.Dcd = (bits & TIOCM_CAR) != 0;
  state.Cts = (bits & TIOCM_CTS) != 0;
  return true;
}

FdLine::FdLine(FdLineOptions options)
    : InFd_(options.InFd), OutFd_(options.OutFd), Device_(options.Device), Modem_(std::move(options.Modem)) {
  // A caller who hangs up must lower the carrier, not kill the door.
  signal(SIGPIPE, SIG_IGN);
  if (!Modem_) Modem_ = std::make_unique<DeviceModemLines>();
  struct stat st {};
  if (fstat(InFd_, &st) == 0 && S_ISSOCK(st.st_mode)) {
    Kind_ = LineKind::Socket;
  } else if (isatty(InFd_)) {
    HasModem_ = Modem_->Read(InFd_, ModemState_);
    Kind_ = HasModem_ ? LineKind::SerialDevice : LineKind::Terminal;
  }
  Telnet_ = options.Telnet && Kind_ == LineKind::Socket;
  if (Telnet_) Session_ = std::make_unique<TelnetSession>(options.Negotiate);
  if ((Kind_ == LineKind::Terminal || Kind_ == LineKind::SerialDevice) && tcgetattr(InFd_, &SavedModes_) == 0) {
    ModesSaved_ = true;
  }
  SavedInFlags_ = fcntl(InFd_, F_GETFL);
  if (OutFd_ != InFd_) SavedOutFlags_ = fcntl(OutFd_, F_GETFL);
  Take();
  if (Session_) {
    // The offers go at once: a client should be in character mode before the first screen.
    Session_->Start(Out_);
    WriteOut();
  }
}

void FdLine::Take() {
  if (ModesSaved_) {
    termios raw = SavedModes_;
    MakeRaw(raw, Device_);
    tcsetattr(InFd_, TCSANOW, &raw);
  }
  if (SavedInFlags_ >= 0) fcntl(InFd_, F_SETFL, SavedInFlags_ | O_NONBLOCK);
  if (SavedOutFlags_ >= 0) fcntl(OutFd_, F_SETFL, SavedOutFlags_ | O_NONBLOCK);
  Readable_ = true;
}

void FdLine::GiveBack() {
  if (ModesSaved_) {
    termios modes = SavedModes_;
    if (Device_) modes.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    tcsetattr(InFd_, TCSANOW, &modes);
  }
  if (SavedInFlags_ >= 0) fcntl(InFd_, F_SETFL, SavedInFlags_);
  if (SavedOutFlags_ >= 0) fcntl(OutFd_, F_SETFL, SavedOutFlags_);
}

FdLine::~FdLine() { Release(); }

void FdLine::HangUp() {
  HungUp_ = true;
  Out_.clear();
  OutStart_ = 0;
}

void FdLine::ReadAvailable() {
  char buf[4096];
  while (!HungUp_ && In_.size() - InStart_ < kInputCapacity) {
    ssize_t n = Kind_ == LineKind::Socket ? recv(InFd_, buf, sizeof buf, MSG_DONTWAIT) : read(InFd_, buf, sizeof buf);
    if (n > 0) {
      if (InStart_ > 0 && (InStart_ == In_.size() || InStart_ >= kInputCapacity)) {
        In_.erase(0, InStart_);
        InStart_ = 0;
      }
      std::string_view chunk(buf, static_cast<size_t>(n));
      std::string decoded;
      if (Session_) {
        size_t before = Out_.size();
        Session_->Receive(chunk, decoded, Out_);
        if (Out_.size() != before) WriteOut();  // a peer waiting for an answer gets it now
        chunk = decoded;
      }
      if (Utf8_ && !InTransfer_) {
        for (char c : chunk) FromUtf8_.Feed(static_cast<uint8_t>(c), In_);
      } else {
        In_.append(chunk);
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
  if (OutFd_ == InFd_ || HungUp_) return;
  pollfd p{OutFd_, 0, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) HangUp();
}

void FdLine::WriteOut() {
  while (!HungUp_ && OutStart_ < Out_.size()) {
    const char* data = Out_.data() + OutStart_;
    size_t size = Out_.size() - OutStart_;
    ssize_t n = Kind_ == LineKind::Socket ? send(OutFd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT)
                                          : write(OutFd_, data, size);
    if (n > 0) {
      OutStart_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    HangUp();  // EPIPE, a reset or a hung-up terminal
    return;
  }
  if (OutStart_ == Out_.size()) {
    Out_.clear();
    OutStart_ = 0;
  } else if (OutStart_ > kOutputCapacity) {
    Out_.erase(0, OutStart_);
    OutStart_ = 0;
  }
}

void FdLine::Pump() {
  if (HungUp_) return;
  // Even the clock costs more than a look at the devices: read it once in a while.
  if (!Readable_ && (++PumpCalls_ & kClockEvery) != 0) return;
  int64_t now = NowUs();
  if (Readable_ || now - LastReadUs_ >= kReadIntervalUs) {
    Readable_ = false;
    LastReadUs_ = now;
    ReadAvailable();
    CheckOutputPeer();
  }
  if (OutputPending() && (Out_.size() - OutStart_ >= kOutputCapacity || now - FirstPendingUs_ >= kOutputAgeUs)) {
    WriteOut();
  }
}

bool FdLine::InputWaiting() {
  if (InStart_ < In_.size()) return true;
  Pump();
  return InStart_ < In_.size();
}

int FdLine::TakeByte() {
  if (!InputWaiting()) return -1;
  int byte = static_cast<unsigned char>(In_[InStart_++]);
  if (InStart_ == In_.size()) {
    In_.clear();
    InStart_ = 0;
  }
  return byte;
}

bool FdLine::DiscardInput() {
  // Through the decoder all the same: a telnet answer among the bytes still counts.
  constexpr int kMostReads = 64;  // of up to kInputCapacity each
  bool dropped = InStart_ < In_.size();
  for (int i = 0; i < kMostReads; ++i) {
    In_.clear();
    InStart_ = 0;
    if (HungUp_) break;
    ReadAvailable();
    if (In_.empty()) break;
    dropped = true;
  }
  In_.clear();
  InStart_ = 0;
  return dropped;
}

Line::State FdLine::Look() {
  // One look at the descriptor and the modem serves all three.
  State s;
  s.Carrier = Carrier();
  s.Cts = Cts();
  s.CanSend = s.Carrier && (Out_.size() - OutStart_ < kOutputCapacity || CanSend());
  return s;
}

bool FdLine::CanSend() {
  if (!Carrier()) return false;
  if (Out_.size() - OutStart_ < kOutputCapacity) return true;
  WriteOut();
  return !HungUp_ && Out_.size() - OutStart_ < kOutputCapacity;
}

void FdLine::Send(uint8_t byte) {
  if (HungUp_) return;
  if (!OutputPending()) FirstPendingUs_ = NowUs();
  if (Utf8_ && !InTransfer_ && byte >= 0x80) {
    for (char c : text::Cp437Utf8(byte)) {
      if (Session_) {
        Session_->Send(static_cast<uint8_t>(c), Out_);
      } else {
        Out_ += c;
      }
    }
  } else if (Session_) {
    Session_->Send(byte, Out_);
  } else {
    Out_ += static_cast<char>(byte);
  }
}

size_t FdLine::SendRun(std::string_view bytes) {
  // Input, the carrier and CTS change here only with a read or a look at
  // the modem, which a run takes far too short a time for; a full queue and
  // a hang-up found writing it are met byte by byte.
  if (InputWaiting() || !Carrier() || !Cts()) return 0;
  size_t sent = 0;
  for (char c : bytes) {
    if (Out_.size() - OutStart_ >= kOutputCapacity && !CanSend()) break;
    Send(static_cast<uint8_t>(c));
    ++sent;
  }
  return sent;
}

bool FdLine::Flush(int timeoutMs) {
  if (Session_ && !HungUp_) Session_->Finish(Out_);
  WriteOut();
  if (timeoutMs <= 0 || !OutputPending()) return !OutputPending();
  int64_t deadline = NowUs() + static_cast<int64_t>(timeoutMs) * 1000;
  while (OutputPending() && Carrier()) {
    int64_t leftUs = deadline - NowUs();
    if (leftUs <= 0) break;
    pollfd p{OutFd_, POLLOUT, 0};
    poll(&p, 1, static_cast<int>((leftUs + 999) / 1000));
    WriteOut();
  }
  return !OutputPending();
}

void FdLine::PurgeOutput() {
  Out_.clear();
  OutStart_ = 0;
}

void FdLine::RefreshModem() {
  if (!HasModem_ || (++ModemCalls_ & kClockEvery) != 0) return;
  int64_t nowUs = NowUs();
  if (nowUs - LastModemUs_ < kModemIntervalUs) return;
  LastModemUs_ = nowUs;
  if (!Modem_->Read(InFd_, ModemState_)) HangUp();  // the device went away
}

bool FdLine::Carrier() {
  if (HungUp_ || HangupRequested()) return false;
  Pump();
  if (HungUp_) return false;
  if (!HasModem_) return true;
  RefreshModem();
  return !HungUp_ && ModemState_.Dcd;
}

bool FdLine::Cts() {
  if (!HasModem_) return true;
  RefreshModem();
  return ModemState_.Cts;
}

void FdLine::SetSpeed(long bitsPerSecond) {
  if (!ModesSaved_ || bitsPerSecond <= 0) return;
  termios modes{};
  if (tcgetattr(InFd_, &modes) != 0) return;
  speed_t code = NearestSpeed(bitsPerSecond);
  cfsetispeed(&modes, code);
  cfsetospeed(&modes, code);
  tcsetattr(InFd_, TCSANOW, &modes);
}

void FdLine::Release() {
  if (Released_) return;
  Released_ = true;
  if (Carrier()) Flush(kReleaseFlushMs);
  GiveBack();
  if (Device_) close(InFd_);
}

std::string FdLine::TerminalType() const { return Session_ ? Session_->options().terminal_type() : std::string(); }

void FdLine::AgreeBinary() {
  using Side = TelnetOptions::Side;
  auto& options = Session_->options();
  std::string offers;
  for (Side side : {Side::Door, Side::Peer}) {
    BinaryForTransfer_[static_cast<int>(side)] = false;
    options.Ask(side, telnet::kBinary, true, offers);
  }
  if (offers.empty()) return;
  // Every telnet peer answers the timing mark after the offers: a peer
  // that has answered it and said nothing to an offer is already binary.
  int marks = options.timing_marks();
  options.AskTimingMark(offers);
  Out_ += offers;
  Flush(kReleaseFlushMs);
  int64_t deadline = NowUs() + int64_t{kBinaryAnswerMs} * 1000;
  for (;;) {
    ReadAvailable();
    WriteOut();
    int64_t leftUs = deadline - NowUs();
    if (options.timing_marks() != marks || leftUs <= 0 || HungUp_ || HangupRequested()) break;
    pollfd p{InFd_, POLLIN, 0};
    poll(&p, 1, static_cast<int>((leftUs + 999) / 1000));
  }
  bool answered = options.timing_marks() != marks;
  for (Side side : {Side::Door, Side::Peer}) {
    // The peer said yes: the transfer ends the mode it began. Silence, or
    // a peer that is no telnet program, leaves the line as it is.
    BinaryForTransfer_[static_cast<int>(side)] = answered && options.On(side, telnet::kBinary);
    options.TakeSilenceAsYes(side, telnet::kBinary);
  }
}

void FdLine::PrepareHandover() {
  if (Prepared_ || HungUp_) return;
  Flush(kReleaseFlushMs);
  Prepared_ = InTransfer_ = true;
  if (Session_) {
    Session_->set_transfer(true);
    AgreeBinary();
  }
}

Line::Handover FdLine::BeginHandover() {
  Handover h;
  PrepareHandover();
  Flush(kReleaseFlushMs);
  if (HungUp_) return h;
  h.Input = InFd_;
  h.Output = OutFd_;
  h.Telnet = Telnet_;
  h.Session = Session_.get();
  if (!Telnet_) {
    // The program reads and writes the line itself, as it expects: blocking.
    if (SavedInFlags_ >= 0) fcntl(InFd_, F_SETFL, SavedInFlags_ & ~O_NONBLOCK);
    if (SavedOutFlags_ >= 0) fcntl(OutFd_, F_SETFL, SavedOutFlags_ & ~O_NONBLOCK);
  }
  return h;
}

void FdLine::EndHandover() {
  // A transfer program may have changed the modes of a terminal line.
  Take();
  InTransfer_ = Prepared_ = false;
  if (!Session_) return;
  Session_->set_transfer(false);
  for (auto side : {TelnetOptions::Side::Door, TelnetOptions::Side::Peer}) {
    if (BinaryForTransfer_[static_cast<int>(side)]) Session_->options().Ask(side, telnet::kBinary, false, Out_);
    BinaryForTransfer_[static_cast<int>(side)] = false;
  }
  if (OutputPending()) FirstPendingUs_ = NowUs();
}

std::unique_ptr<FdLine> OpenHandleLine(int handle, bool telnet, std::string& error, bool negotiate) {
  FdLineOptions options;
  options.Telnet = telnet;
  options.Negotiate = negotiate;
  options.InFd = handle;
  options.OutFd = handle == 0 ? 1 : handle;
  int inFlags = 0, outFlags = 0;
  if (handle < 0 || !ValidDescriptor(options.InFd, inFlags) || !ValidDescriptor(options.OutFd, outFlags)) {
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
  options.InFd = options.OutFd = fd;
  options.Device = true;
  options.Modem = std::move(modem);
  return std::make_unique<FdLine>(std::move(options));
}

}  // namespace zw::platform
