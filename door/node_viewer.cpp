/*
 * Mirrors one node's screen on the sysop's terminal and, once the node has granted its keyboard,
 * passes the sysop's keys to it. WatchNode opens the connection and Watch::Run loops: flush the
 * terminal, wait for input, take in the node's messages with Receive, turn keys into messages with
 * Keys, send what is queued. Receive stores the node's picture in Node_ and its status in Status_;
 * Compose then builds Shown_, which the terminal draws, from the two and the current hint. Status_
 * alone decides who holds the keyboard, so pressing K changes nothing until the node's answer
 * comes.
 */
#include "door/node_viewer.h"

#include <algorithm>
#include <optional>

#include "platform/line/idle.h"
#include "platform/nodes/node_client.h"
#include "platform/nodes/node_protocol.h"
#include "platform/os/clock.h"
#include "platform/os/signals.h"
#include "platform/screen/terminal.h"
#include "platform/screen/video.h"

namespace zw::door {

// While the keyboard is the caller's, Esc (27) and Ctrl-C (3) leave; once it is the sysop's they
// must reach the node like other keys, so only Ctrl-] is kept back. Without the keyboard there is
// nothing to give back, and Ctrl-] leaves too.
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

// Holds one watching session. The connection is borrowed and must outlive the object.
class Watch {
 public:
  Watch(platform::NodeConnection& connection, std::string id)
      : Connection_(connection), Id_(std::move(id)), Terminal_(Shown_) {}

  int Run(std::string& message);

 private:
  bool Receive(std::string& message);
  void Keys();
  void Send(uint8_t type, std::string_view payload) { Connection_.Queue(type, payload); }
  void Hint(std::string text);
  void Compose();
  std::string FooterText() const;
  bool Mine() const { return Status_.Keyboard == platform::KeyboardHolder::You; }

  platform::NodeConnection& Connection_;
  std::string Id_;
  platform::SystemClock Clock_;
  platform::VideoMemory Node_;   // the node's screen as it last came
  platform::VideoMemory Shown_;  // what the sysop's terminal shows: the node's, a hint over its row 25
  // Built on Shown_, so it has to stay declared after it: members are constructed in the order of
  // their declaration.
  platform::Terminal Terminal_;
  platform::NodeStatus Status_;
  // AskedForKeyboard_ is set by K and cleared by the status that answers it, so the notice about
  // another watcher comes only to a sysop who asked.
  bool HelloSeen_ = false, Leave_ = false, AskedForKeyboard_ = false;
  bool Failed_ = false;  // the other end is no node, or broke the protocol
  std::string Hint_;
  int64_t HintUntil_ = 0;
};

constexpr int kHintMs = 4000;

std::string Watch::FooterText() const {
  // What the keys do first: a long activity is what gets cut at column 80.
  std::string keys = Status_.Keyboard == platform::KeyboardHolder::You     ? " Ctrl-] gives the keyboard back"
                     : Status_.Keyboard == platform::KeyboardHolder::Other ? " Another watcher types; Q leaves"
                                                                           : " K takes the keyboard, Q leaves";
  std::string node = "  \xB3 Node " + Id_ + ": " + Status_.Caller;
  if (!Status_.Doing.empty()) node += ", " + Status_.Doing;
  return keys + node;
}

// A new hint replaces the old one and starts its four seconds afresh. Run clears it when they are
// over.
void Watch::Hint(std::string text) {
  Hint_ = std::move(text);
  HintUntil_ = Clock_.MonotonicMs() + kHintMs;
  Compose();
}

// Copies the node's whole screen each time instead of patching it, so the row under an expired
// hint comes back by itself. Call it after a change to Node_, Status_ or Hint_.
void Watch::Compose() {
  for (int row = 0; row < platform::VideoMemory::kRows; ++row) {
    for (int column = 0; column < platform::VideoMemory::kColumns; ++column)
      Shown_.at(column, row) = Node_.at(column, row);
  }
  Shown_.CursorColumn = Node_.CursorColumn;
  Shown_.CursorRow = Node_.CursorRow;
  Shown_.CursorVisible = Node_.CursorVisible;
  Shown_.PendingBells += Node_.PendingBells;
  // The bells have moved to Shown_; left here, the next Compose would add them a second time.
  Node_.PendingBells = 0;
  // The footer needs a row below the node's 25, so a terminal of exactly 25 rows has none and gets
  // the hints instead.
  bool footer = Terminal_.rows() > platform::VideoMemory::kRows;
  Terminal_.SetFooter(footer ? FooterText() : std::string());
  // Without a row to spare, a hint takes the status line's place a moment.
  if (!footer && !Hint_.empty() && Clock_.MonotonicMs() < HintUntil_) {
    for (int column = 0; column < platform::VideoMemory::kColumns; ++column) {
      // Past the hint's end blanks fill the row to column 80, so that nothing of the node's own
      // text shows beside it.
      uint8_t ch = column < static_cast<int>(Hint_.size()) ? static_cast<uint8_t>(Hint_[column]) : ' ';
      Shown_.at(column, platform::VideoMemory::kRows - 1) = platform::Cell{ch, 0x70};
    }
  }
  Shown_.Touch();
}

// Works through the messages that have come in and returns whether the connection is still open;
// when it returns false, message says why. The first message must be a hello of the same protocol
// version, and nothing else is looked at before it.
bool Watch::Receive(std::string& message) {
  platform::MessageReader& reader = Connection_.reader();
  while (auto m = reader.Next()) {
    if (m->Type == platform::message::kHello) {
      auto version = platform::DecodeHello(m->Payload);
      if (!version || *version != platform::kNodeProtocolVersion) {
        message = "node " + Id_ + ": " + (version ? platform::VersionProblem(*version) : "it is no zarnword node");
        Failed_ = true;
        return false;
      }
      HelloSeen_ = true;
    } else if (!HelloSeen_) {
      message = "node " + Id_ + ": it is no zarnword node";
      Failed_ = true;
      return false;
    } else if (m->Type == platform::message::kStatus) {
      // Taken before Status_ is overwritten, since the hints depend on the change from the old
      // holder to the new.
      bool wasMine = Mine();
      Status_ = platform::DecodeStatus(m->Payload);
      // A status sent for another reason (a watcher came or went) may come
      // before the answer to K: only a change of holder answers it.
      if (!wasMine && Mine()) {
        AskedForKeyboard_ = false;
        Hint(" You type for the caller now. Ctrl-] gives the keyboard back.");
      } else if (wasMine && !Mine()) {
        Hint(" The keyboard is the node's again. K takes it, Q leaves.");
      } else if (AskedForKeyboard_ && Status_.Keyboard == platform::KeyboardHolder::Other) {
        AskedForKeyboard_ = false;
        Hint(" Another watcher has the keyboard. Q leaves.");
      }
      Compose();
    } else if (m->Type == platform::message::kScreen) {
      // A picture that can't be decoded is passed over, and the last good one stays.
      if (auto image = platform::DecodeScreen(m->Payload)) {
        platform::ApplyScreen(*image, Node_);
        Compose();
      }
    }
  }
  // Tested after the loop, so messages that came just before the close still count and the node's
  // last picture is shown.
  if (!Connection_.open()) {
    // A node that ends after its hello is a normal end with exit code 0; a broken stream or a
    // close before the hello is a failure.
    Failed_ = reader.broken() || !HelloSeen_;
    message = reader.broken() ? "node " + Id_ + ": it sent what no node sends"
              : HelloSeen_    ? "node " + Id_ + " has ended"
                              : "node " + Id_ + ": it closed without a word";
  }
  return Connection_.open();
}

// Empties the terminal's input, gathering keys for the node so that a burst goes out in few
// messages. Status_ doesn't change meanwhile, so the same rules hold for the whole burst.
void Watch::Keys() {
  std::string keys;
  while (Terminal_.KeyPressed()) {
    uint8_t key = Terminal_.ReadKey();
    // An extended key comes as a 0 and then its scan code. The pair goes to the node together, and
    // a 0 with nothing behind it is dropped.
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
        Send(platform::message::kTake, {});
        break;
      case WatchAction::GiveBack:
        // Keys typed before Ctrl-] must go out ahead of the return, while the node still takes
        // them from this watcher. Clearing them keeps the loop below from sending them again.
        if (!keys.empty()) Send(platform::message::kKeys, keys);
        keys.clear();
        Send(platform::message::kReturn, {});
        break;
      case WatchAction::Help: Hint(" Watching node " + Id_ + ": K takes the keyboard, Q leaves."); break;
    }
  }
  // A message carries at most so many; an extended key never splits.
  for (size_t at = 0; at < keys.size();) {
    size_t n = std::min(keys.size() - at, platform::kMaxWatcherPayload);
    // A 0 in keys begins an extended key, so a part ending in one would part it from its scan
    // code. If the limit were 10 and the tenth byte a 0, 9 bytes would go now and the next message
    // would begin with the 0.
    if (n < keys.size() - at && keys[at + n - 1] == '\0') --n;
    Send(platform::message::kKeys, std::string_view(keys).substr(at, n));
    at += n;
  }
}

int Watch::Run(std::string& message) {
  Terminal_.Attach(false, false);
  if (!Terminal_.hasScreen() || !Terminal_.hasKeyboard()) {
    // Attach may have succeeded for one side only, so the terminal is given back on this way out
    // too.
    Terminal_.Restore();
    message = "--watch needs a terminal on standard input and output";
    return 1;
  }
  Compose();
  while (!Leave_ && !platform::HangupRequested()) {
    Terminal_.Flush();
    int64_t now = Clock_.MonotonicMs();
    int timeout = 1000;  // a hang-up signal is seen within it at the latest
    if (!Hint_.empty()) {
      if (now >= HintUntil_) {
        Hint_.clear();
        Compose();
        continue;
      }
      // Wakes in time to take the hint away: with 300 ms left it waits 300, with 2500 left the
      // usual 1000.
      timeout = static_cast<int>(std::min<int64_t>(timeout, HintUntil_ - now));
    }
    platform::PollSource* sources[] = {&Terminal_, &Connection_};
    platform::WaitForInput(Clock_, Terminal_, nullptr, timeout, sources);
    // Messages come before keys, so that Keys goes by the newest holder of the keyboard.
    if (Connection_.TakeArrived() && !Receive(message)) break;
    if (Terminal_.hasKeyboard()) Keys();
    if (!Terminal_.hasKeyboard()) break;  // the sysop's terminal went away
    Connection_.WriteQueued();
  }
  // The keyboard goes back with the watcher; the node sees the close anyway.
  if (Mine()) Connection_.SendAtOnce(platform::message::kReturn, {});
  // The node's last screen stays on the terminal, without the watcher's own lines.
  Hint_.clear();
  Compose();
  // Has to follow Compose, which sets the footer again; Restore comes last, when both are gone.
  Terminal_.SetFooter({});
  Terminal_.Restore();
  return Failed_ ? 1 : 0;
}

}  // namespace

// The id is checked before a socket is tried: a malformed one gives 2, a node that can't be
// reached 1.
int WatchNode(const platform::NodeDirectory& directory, const std::string& id, std::string& message) {
  auto name = platform::SocketNameForNodeId(id);
  if (!name) {
    message = "\"" + id + "\" is no node number";
    return 2;
  }
  std::string why;
  auto connection = platform::NodeConnection::Open(directory, *name, why);
  if (!connection) {
    message = "node " + id + " is not running (" + directory.Path + "/" + *name + ": " + why + ")";
    return 1;
  }
  return Watch(*connection, id).Run(message);
}

}  // namespace zw::door
