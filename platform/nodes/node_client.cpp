#include "platform/nodes/node_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/os/signals.h"
#include "platform/screen/terminal.h"
#include "text/cp437.h"

namespace zw::platform {
namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += text::Cp437Utf8(static_cast<uint8_t>(c));
  return out;
}

// Pads UTF-8 text of code page 437 origin (one glyph per byte) to width.
std::string Column(std::string_view cp437, size_t width, bool right = false) {
  std::string_view cut = cp437.substr(0, width);
  std::string pad(width - cut.size(), ' ');
  return right ? pad + Utf8(cut) : Utf8(cut) + pad;
}

// Reads what the node sent; false once it has closed or broken the stream.
// A few reads at a time: a stream that never stops cannot keep the
// messages from being handled or pile up unread.
bool ReadFrom(int fd, MessageReader& reader) {
  char buf[16384];
  for (int reads = 0; reads < 8; ++reads) {
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) return false;
  }
  return !reader.broken();
}

std::string VersionProblem(uint8_t version) {
  return "it speaks node protocol version " + std::to_string(version) + ", this zarnword version " +
         std::to_string(kNodeProtocolVersion);
}

}  // namespace

std::string FormatDuration(long seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  if (seconds >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%ld:%02ld", seconds / 60, seconds % 60);
  }
  return buf;
}

std::vector<NodeReport> QueryNodes(const NodeDirectory& directory, int timeoutMs, std::string& error) {
  struct Asking {
    NodeReport Report;
    int Fd = -1;
    MessageReader Reader{kMaxNodePayload};
    bool Done = false;
  };
  std::vector<Asking> asking;
  for (const std::string& name : ListNodeSockets(directory, error)) {
    Asking a;
    a.Report.Id = *NodeIdFromSocketName(name);
    int err = 0;
    a.Fd = ConnectNodeSocket(directory, name, err);
    if (a.Fd < 0 && err == ECONNREFUSED) continue;  // left by a node that was killed
    if (a.Fd < 0) {
      a.Report.Problem = std::strerror(err);
      a.Done = true;
    }
    asking.push_back(std::move(a));
  }
  int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Asking*> owners;
    for (auto& a : asking) {
      if (a.Done) continue;
      fds.push_back(pollfd{a.Fd, POLLIN, 0});
      owners.push_back(&a);
    }
    int64_t left = deadline - NowMs();
    if (fds.empty() || left <= 0) break;
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) break;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Asking& a = *owners[i];
      bool open = ReadFrom(a.Fd, a.Reader);
      while (auto m = a.Reader.Next()) {
        if (m->Type == message::kHello) {
          auto version = DecodeHello(m->Payload);
          if (!version || *version != kNodeProtocolVersion) {
            a.Report.Problem = version ? VersionProblem(*version) : "it is no zarnword node";
            a.Done = true;
          }
        } else if (m->Type == message::kStatus && !a.Done) {
          a.Report.Status = DecodeStatus(m->Payload);
          a.Report.Answered = a.Done = true;
        }
      }
      if (!open && !a.Done) {
        a.Report.Problem = "it closed without a word";
        a.Done = true;
      }
    }
  }
  for (auto& a : asking) {
    if (!a.Done) a.Report.Problem = "no answer in time";
    if (a.Fd >= 0) close(a.Fd);
  }
  std::vector<NodeReport> reports;
  reports.reserve(asking.size());
  for (auto& a : asking) reports.push_back(std::move(a.Report));
  return reports;
}

std::string FormatNodeTable(const std::vector<NodeReport>& reports) {
  // As wide as the longest entry needs, within these.
  constexpr size_t kMaxCaller = 30, kMaxDoing = 40;
  size_t idWidth = 4, callerWidth = 6, doingWidth = 5;
  for (const auto& r : reports) {
    idWidth = std::max(idWidth, r.Id.size());
    if (!r.Answered) continue;
    callerWidth = std::max(callerWidth, std::min(r.Status.Caller.size(), kMaxCaller));
    doingWidth = std::max(doingWidth, std::min(r.Status.Doing.size(), kMaxDoing));
  }
  std::string out = Column("Node", idWidth, true) + "  " + Column("Caller", callerWidth) + "  " +
                    Column("Left", 7, true) + "  " + Column("Doing", doingWidth) + "  Call\n";
  for (const auto& r : reports) {
    out += Column(r.Id, idWidth, true) + "  ";
    if (!r.Answered) {
      out += "(" + r.Problem + ")\n";
      continue;
    }
    const NodeStatus& s = r.Status;
    out += Column(s.Caller, callerWidth) + "  ";
    out += Column(s.SecondsLeft < 0 ? "-" : FormatDuration(s.SecondsLeft), 7, true) + "  ";
    out += Column(s.Doing, doingWidth) + "  " + FormatDuration(s.CallSeconds) + "\n";
  }
  return out;
}

WatchAction WatchKeyAction(uint8_t key, bool mine) {
  if (mine) return key == kGiveBackKey ? WatchAction::GiveBack : WatchAction::Send;
  switch (key) {
    case 'q':
    case 'Q':
    case 27:
    case 3:
    case kGiveBackKey: return WatchAction::Leave;
    case 'k':
    case 'K': return WatchAction::Take;
    default: return WatchAction::Help;
  }
}

namespace {

class Watch {
 public:
  Watch(int fd, std::string id) : Fd_(fd), Id_(std::move(id)), Terminal_(Shown_) {}

  int Run(std::string& message);

 private:
  bool Receive(std::string& message);
  void Keys();
  void Send(uint8_t type, std::string_view payload) { ToNode_ += EncodeMessage(type, payload); }
  void Hint(std::string text);
  void Compose();
  std::string FooterText() const;
  bool Mine() const { return Status_.Keyboard == KeyboardHolder::You; }

  int Fd_;
  std::string Id_;
  VideoMemory Node_;   // the node's screen as it last came
  VideoMemory Shown_;  // what the sysop's terminal shows: the node's, a hint over its row 25
  Terminal Terminal_;
  MessageReader Reader_{kMaxNodePayload};
  NodeStatus Status_;
  bool HelloSeen_ = false, Leave_ = false, AskedForKeyboard_ = false;
  bool Failed_ = false;  // the other end is no node, or broke the protocol
  std::string ToNode_;
  std::string Hint_;
  int64_t HintUntil_ = 0;
};

constexpr int kHintMs = 4000;

std::string Watch::FooterText() const {
  // What the keys do first: a long activity is what gets cut at column 80.
  std::string keys = Status_.Keyboard == KeyboardHolder::You     ? " Ctrl-] gives the keyboard back"
                     : Status_.Keyboard == KeyboardHolder::Other ? " Another watcher types; Q leaves"
                                                                 : " K takes the keyboard, Q leaves";
  std::string node = "  \xB3 Node " + Id_ + ": " + Status_.Caller;
  if (!Status_.Doing.empty()) node += ", " + Status_.Doing;
  return keys + node;
}

void Watch::Hint(std::string text) {
  Hint_ = std::move(text);
  HintUntil_ = NowMs() + kHintMs;
  Compose();
}

void Watch::Compose() {
  for (int row = 0; row < VideoMemory::kRows; ++row) {
    for (int column = 0; column < VideoMemory::kColumns; ++column) Shown_.at(column, row) = Node_.at(column, row);
  }
  Shown_.CursorColumn = Node_.CursorColumn;
  Shown_.CursorRow = Node_.CursorRow;
  Shown_.CursorVisible = Node_.CursorVisible;
  Shown_.PendingBells += Node_.PendingBells;
  Node_.PendingBells = 0;
  bool footer = Terminal_.rows() > VideoMemory::kRows;
  Terminal_.SetFooter(footer ? FooterText() : std::string());
  // Without a row to spare, a hint takes the status line's place a moment.
  if (!footer && !Hint_.empty() && NowMs() < HintUntil_) {
    for (int column = 0; column < VideoMemory::kColumns; ++column) {
      uint8_t ch = column < static_cast<int>(Hint_.size()) ? static_cast<uint8_t>(Hint_[column]) : ' ';
      Shown_.at(column, VideoMemory::kRows - 1) = Cell{ch, 0x70};
    }
  }
  Shown_.Touch();
}

bool Watch::Receive(std::string& message) {
  bool open = ReadFrom(Fd_, Reader_);
  while (auto m = Reader_.Next()) {
    if (m->Type == message::kHello) {
      auto version = DecodeHello(m->Payload);
      if (!version || *version != kNodeProtocolVersion) {
        message = "node " + Id_ + ": " + (version ? VersionProblem(*version) : "it is no zarnword node");
        Failed_ = true;
        return false;
      }
      HelloSeen_ = true;
    } else if (!HelloSeen_) {
      message = "node " + Id_ + ": it is no zarnword node";
      Failed_ = true;
      return false;
    } else if (m->Type == message::kStatus) {
      bool wasMine = Mine();
      Status_ = DecodeStatus(m->Payload);
      // A status sent for another reason (a watcher came or went) may come
      // before the answer to K: only a change of holder answers it.
      if (!wasMine && Mine()) {
        AskedForKeyboard_ = false;
        Hint(" You type for the caller now. Ctrl-] gives the keyboard back.");
      } else if (wasMine && !Mine()) {
        Hint(" The keyboard is the node's again. K takes it, Q leaves.");
      } else if (AskedForKeyboard_ && Status_.Keyboard == KeyboardHolder::Other) {
        AskedForKeyboard_ = false;
        Hint(" Another watcher has the keyboard. Q leaves.");
      }
      Compose();
    } else if (m->Type == message::kScreen) {
      if (auto image = DecodeScreen(m->Payload)) {
        ApplyScreen(*image, Node_);
        Compose();
      }
    }
  }
  if (!open) {
    Failed_ = Reader_.broken() || !HelloSeen_;
    message = Reader_.broken() ? "node " + Id_ + ": it sent what no node sends"
              : HelloSeen_     ? "node " + Id_ + " has ended"
                               : "node " + Id_ + ": it closed without a word";
  }
  return open;
}

void Watch::Keys() {
  std::string keys;
  while (Terminal_.KeyPressed()) {
    uint8_t key = Terminal_.ReadKey();
    if (key == 0) {
      uint8_t scan = Terminal_.KeyPressed() ? Terminal_.ReadKey() : 0;
      if (Mine() && scan != 0) {
        keys += '\0';
        keys += static_cast<char>(scan);
      } else if (!Mine()) {
        Hint(" Watching node " + Id_ + ": K takes the keyboard, Q leaves.");
      }
      continue;
    }
    switch (WatchKeyAction(key, Mine())) {
      case WatchAction::Send: keys += static_cast<char>(key); break;
      case WatchAction::Leave: Leave_ = true; return;
      case WatchAction::Take:
        AskedForKeyboard_ = true;
        Send(message::kTake, {});
        break;
      case WatchAction::GiveBack:
        if (!keys.empty()) Send(message::kKeys, keys);
        keys.clear();
        Send(message::kReturn, {});
        break;
      case WatchAction::Help: Hint(" Watching node " + Id_ + ": K takes the keyboard, Q leaves."); break;
    }
  }
  // A message carries at most so many; an extended key never splits.
  for (size_t at = 0; at < keys.size();) {
    size_t n = std::min(keys.size() - at, kMaxWatcherPayload);
    if (n < keys.size() - at && keys[at + n - 1] == '\0') --n;
    Send(message::kKeys, std::string_view(keys).substr(at, n));
    at += n;
  }
}

int Watch::Run(std::string& message) {
  Terminal_.Attach(false, false);
  if (!Terminal_.hasScreen() || !Terminal_.hasKeyboard()) {
    Terminal_.Restore();
    message = "--watch needs a terminal on standard input and output";
    return 1;
  }
  Compose();
  while (!Leave_ && !HangupRequested()) {
    Terminal_.Flush();
    std::vector<pollfd> fds{{Fd_, static_cast<short>(POLLIN | (ToNode_.empty() ? 0 : POLLOUT)), 0}};
    if (Terminal_.Fd() >= 0) fds.push_back(pollfd{Terminal_.Fd(), POLLIN, 0});
    int64_t now = NowMs();
    int timeout = 1000;  // a hang-up signal is seen within it at the latest
    if (!Hint_.empty()) {
      if (now >= HintUntil_) {
        Hint_.clear();
        Compose();
        continue;
      }
      timeout = static_cast<int>(std::min<int64_t>(timeout, HintUntil_ - now));
    }
    PollSource* sources[] = {&Terminal_};
    PollWith(fds, sources, timeout);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (!Receive(message)) break;
    }
    if (fds.size() > 1 && fds[1].revents) Terminal_.InputReady();
    if (Terminal_.hasKeyboard()) Keys();
    if (!Terminal_.hasKeyboard()) break;  // the sysop's terminal went away
    while (!ToNode_.empty()) {
      ssize_t n = send(Fd_, ToNode_.data(), ToNode_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) {
        ToNode_.erase(0, static_cast<size_t>(n));
      } else {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        ToNode_.clear();  // the node has gone; the read says so next
      }
    }
  }
  if (Mine()) {
    // The keyboard goes back with the watcher; the node sees the close anyway.
    std::string bye = EncodeMessage(message::kReturn, {});
    ssize_t ignored = send(Fd_, bye.data(), bye.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    (void)ignored;
  }
  // The node's last screen stays on the terminal, without the watcher's own lines.
  Hint_.clear();
  Compose();
  Terminal_.SetFooter({});
  Terminal_.Restore();
  return Failed_ ? 1 : 0;
}

}  // namespace

int WatchNode(const NodeDirectory& directory, const std::string& id, std::string& message) {
  auto name = SocketNameForNodeId(id);
  if (!name) {
    message = "\"" + id + "\" is no node number";
    return 2;
  }
  int err = 0;
  int fd = ConnectNodeSocket(directory, *name, err);
  if (fd < 0) {
    message = "node " + id + " is not running (" + directory.Path + "/" + *name + ": " +
              (err == ENOENT         ? "no such socket"
               : err == ECONNREFUSED ? "nobody answers on it"
                                     : std::strerror(err)) +
              ")";
    return 1;
  }
  int code = Watch(fd, id).Run(message);
  close(fd);
  return code;
}

}  // namespace zw::platform
