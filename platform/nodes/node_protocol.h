// What a running node and a watcher (zarnword --nodes, --watch) say to each
// other over the node's Unix stream socket. Pure: bytes in, messages out.
//
// Every message is one byte of type, two bytes of payload length (high byte
// first) and the payload. A reader skips a type it does not know, so later
// versions may add messages; a change to a message below takes a new version.
//
// Node to watcher, in this order on connecting: hello, status, screen; then a
// status whenever it changes and a screen whenever the screen does (only the
// newest one counts: a watcher that reads slowly gets fewer screens, never
// stale ones).
//   'H' hello   "ZWNP" and one byte of version (kNodeProtocolVersion).
//   'S' status  lines "key=value\n", values in code page 437; unknown keys
//               are skipped. node (number), pid, caller, left (seconds the
//               caller has left, -1 when no limit is kept), call (seconds
//               since the call began), doing (what the caller is doing),
//               keyboard (none, you, other: who types for the caller),
//               watchers (how many are connected).
//   'V' screen  cursor column and row (from 0), flags (bit 0: cursor shown),
//               bells rung since the last screen, then the 80 by 25 cells
//               row by row, character and attribute each (4004 bytes).
// Watcher to node:
//   'K' keys    PC keys as the local keyboard gives them (an extended key is
//               0 and its scan code, both in one message); a node takes them
//               only from the watcher that holds the keyboard.
//   'T' take    asks for the keyboard; the answer is the next status.
//   'R' return  gives the keyboard back.
// A watcher's message longer than kMaxWatcherPayload ends its connection.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/video.h"

namespace zw::platform {

inline constexpr uint8_t kNodeProtocolVersion = 1;
inline constexpr std::string_view kNodeHelloMagic = "ZWNP";
inline constexpr size_t kMaxNodePayload = 65535;
inline constexpr size_t kMaxWatcherPayload = 256;
inline constexpr size_t kScreenPayload = 4 + VideoMemory::kBytes;
// Where the bell count sits in a whole screen message (type and length first).
inline constexpr size_t kScreenBellsAt = 3 + 3;

namespace message {
constexpr uint8_t kHello = 'H', kStatus = 'S', kScreen = 'V';
constexpr uint8_t kKeys = 'K', kTake = 'T', kReturn = 'R';
}  // namespace message

enum class KeyboardHolder { None, You, Other };

struct NodeStatus {
  int Node = 0;
  long Pid = 0;
  std::string Caller;
  long SecondsLeft = -1;  // -1: no limit kept
  long CallSeconds = 0;
  std::string Doing;
  KeyboardHolder Keyboard = KeyboardHolder::None;
  int Watchers = 0;
};

struct ScreenImage {
  std::vector<uint8_t> Cells = std::vector<uint8_t>(VideoMemory::kBytes, 0);  // character, attribute
  int CursorColumn = 0, CursorRow = 0;
  bool CursorVisible = true;
  int Bells = 0;
};

// One whole message: type, length, payload.
std::string EncodeMessage(uint8_t type, std::string_view payload);
std::string EncodeHello();
std::string EncodeStatus(const NodeStatus& status);
std::string EncodeScreen(const VideoMemory& video, int bells);

// Payloads back into what they say; nullopt for one that is malformed.
std::optional<uint8_t> DecodeHello(std::string_view payload);  // the version
NodeStatus DecodeStatus(std::string_view payload);             // lenient: what is there
std::optional<ScreenImage> DecodeScreen(std::string_view payload);
void ApplyScreen(const ScreenImage& image, VideoMemory& video);

// Splits a byte stream into messages.
class MessageReader {
 public:
  explicit MessageReader(size_t maxPayload) : MaxPayload_(maxPayload) {}
  struct Message {
    uint8_t Type = 0;
    std::string Payload;
  };
  void Feed(std::string_view bytes);
  // The next whole message, if one has arrived.
  std::optional<Message> Next();
  // A message announced a payload above the limit: the stream is unusable.
  bool broken() const { return Broken_; }

 private:
  size_t MaxPayload_;
  std::string Buffer_;
  size_t Start_ = 0;
  bool Broken_ = false;
};

}  // namespace zw::platform
