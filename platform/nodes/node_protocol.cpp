/*
 * Builds the framed messages a node sends and turns payloads back into values. The Encode
 * functions put the three header bytes in front, while the Decode functions expect them already
 * gone: MessageReader::Next strips them as it cuts a stream into messages. Text and numbers from
 * the other side are bounded while decoding, so a NodeStatus or ScreenImage can be used without
 * checking its ranges again. Only MessageReader keeps state between calls; the rest are plain
 * functions.
 */
#include "platform/nodes/node_protocol.h"

#include <algorithm>
#include <charconv>

namespace zw::platform {
namespace {

// A value never breaks its line or the key it follows.
std::string Clean(std::string_view value) {
  // Line ends become spaces, one byte for one, so the length stays the same and "A\nleft=0" reads
  // as "A left=0" on a single status line.
  std::string out(value);
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// The whole text must be a decimal number that fits a long: "x7", "7x", an empty text and an
// overflow all give the fallback.
long Number(std::string_view text, long fallback) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

const char* HolderName(KeyboardHolder holder) {
  switch (holder) {
    case KeyboardHolder::You: return "you";
    case KeyboardHolder::Other: return "other";
    default: return "none";
  }
}

}  // namespace

std::string EncodeMessage(uint8_t type, std::string_view payload) {
  // The length field has two bytes, so a longer payload is cut to 65535; otherwise the length
  // would wrap and the reader would lose its place in the stream.
  payload = payload.substr(0, kMaxNodePayload);
  std::string out;
  out.reserve(3 + payload.size());
  out += static_cast<char>(type);
  out += static_cast<char>(payload.size() >> 8);
  out += static_cast<char>(payload.size() & 0xFF);
  out += payload;
  return out;
}

std::string EncodeHello() {
  std::string payload(kNodeHelloMagic);
  payload += static_cast<char>(kNodeProtocolVersion);
  return EncodeMessage(message::kHello, payload);
}

std::string EncodeStatus(const NodeStatus& s) {
  std::string p;
  auto add = [&p](std::string_view key, std::string_view value) {
    p += key;
    p += '=';
    p += Clean(value);
    p += '\n';
  };
  add("node", std::to_string(s.Node));
  add("pid", std::to_string(s.Pid));
  add("caller", s.Caller);
  add("left", std::to_string(s.SecondsLeft));
  add("call", std::to_string(s.CallSeconds));
  add("doing", s.Doing);
  add("keyboard", HolderName(s.Keyboard));
  add("watchers", std::to_string(s.Watchers));
  return EncodeMessage(message::kStatus, p);
}

// Fills a message of fixed size in place instead of going through EncodeMessage, which would copy
// the cells once more. The header is therefore written here by hand and has to match that layout.
std::string EncodeScreen(const VideoMemory& video, int bells) {
  std::string m(3 + kScreenPayload, '\0');
  m[0] = static_cast<char>(message::kScreen);
  m[1] = static_cast<char>(kScreenPayload >> 8);
  m[2] = static_cast<char>(kScreenPayload & 0xFF);
  m[3] = static_cast<char>(std::clamp(video.CursorColumn, 0, VideoMemory::kColumns - 1));
  m[4] = static_cast<char>(std::clamp(video.CursorRow, 0, VideoMemory::kRows - 1));
  m[5] = static_cast<char>(video.CursorVisible ? 1 : 0);
  // One byte carries the count, so 300 bells go out as 255 rather than wrapping to 44.
  m[kScreenBellsAt] = static_cast<char>(std::clamp(bells, 0, 255));
  size_t at = kScreenBellsAt + 1;
  for (int row = 0; row < VideoMemory::kRows; ++row) {
    for (int column = 0; column < VideoMemory::kColumns; ++column) {
      const Cell& c = video.at(column, row);
      m[at++] = static_cast<char>(c.Ch);
      m[at++] = static_cast<char>(c.Attr);
    }
  }
  return m;
}

std::optional<uint8_t> DecodeHello(std::string_view payload) {
  // The size test comes first and asks for one byte past the magic, which is the version read
  // below. Any version is returned; accepting it is left to the caller.
  if (payload.size() < kNodeHelloMagic.size() + 1 || payload.substr(0, kNodeHelloMagic.size()) != kNodeHelloMagic) {
    return std::nullopt;
  }
  return static_cast<uint8_t>(payload[kNodeHelloMagic.size()]);
}

NodeStatus DecodeStatus(std::string_view payload) {
  NodeStatus s;
  while (!payload.empty()) {
    size_t end = payload.find('\n');
    std::string_view line = payload.substr(0, end);
    // Moves past the line before anything can skip it, so the continue below cannot loop forever.
    // A last line without a line end is still read.
    payload = end == std::string_view::npos ? std::string_view{} : payload.substr(end + 1);
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    // Counts are held within 0 to 99999 before narrowing to int, and texts are cut to 80 bytes. An
    // unknown key matches no branch and changes nothing.
    if (key == "node") s.Node = static_cast<int>(std::clamp(Number(value, 0), 0L, 99999L));
    else if (key == "pid") s.Pid = Number(value, 0);
    else if (key == "caller") s.Caller = Clean(value.substr(0, 80));
    else if (key == "left") s.SecondsLeft = Number(value, -1);
    else if (key == "call") s.CallSeconds = Number(value, 0);
    else if (key == "doing") s.Doing = Clean(value.substr(0, 80));
    else if (key == "keyboard")
      s.Keyboard = value == "you"     ? KeyboardHolder::You
                   : value == "other" ? KeyboardHolder::Other
                                      : KeyboardHolder::None;
    else if (key == "watchers") s.Watchers = static_cast<int>(std::clamp(Number(value, 0), 0L, 99999L));
  }
  return s;
}

std::optional<ScreenImage> DecodeScreen(std::string_view payload) {
  if (payload.size() < kScreenPayload) return std::nullopt;
  ScreenImage image;
  auto byte = [&payload](size_t i) { return static_cast<uint8_t>(payload[i]); };
  // The bytes are read as unsigned, so only the upper edge needs a limit: a column of 200 becomes
  // 79.
  image.CursorColumn = std::min<int>(byte(0), VideoMemory::kColumns - 1);
  image.CursorRow = std::min<int>(byte(1), VideoMemory::kRows - 1);
  image.CursorVisible = (byte(2) & 1) != 0;
  image.Bells = byte(3);
  std::copy(payload.begin() + 4, payload.begin() + kScreenPayload, image.Cells.begin());
  return image;
}

void ApplyScreen(const ScreenImage& image, VideoMemory& video) {
  for (int row = 0; row < VideoMemory::kRows; ++row) {
    for (int column = 0; column < VideoMemory::kColumns; ++column) {
      // Two bytes a cell, row by row, as EncodeScreen wrote them: column 79 of row 24 starts at 2
      // * (24 * 80 + 79) = 3998, the last pair of the 4000.
      size_t i = 2 * static_cast<size_t>(row * VideoMemory::kColumns + column);
      video.at(column, row) = Cell{image.Cells[i], image.Cells[i + 1]};
    }
  }
  video.CursorColumn = image.CursorColumn;
  video.CursorRow = image.CursorRow;
  video.CursorVisible = image.CursorVisible;
  // A node cannot make the sysop's terminal ring on and on.
  video.PendingBells = std::min(video.PendingBells + image.Bells, 3);
  video.Touch();
}

void MessageReader::Feed(std::string_view bytes) {
  if (Broken_) return;
  // Read bytes are dropped only once they fill at least half the buffer, so the move is never
  // longer than what was consumed: with 10 of 16 read, 6 move.
  if (Start_ > 0 && Start_ * 2 >= Buffer_.size()) {
    Buffer_.erase(0, Start_);
    Start_ = 0;
  }
  Buffer_.append(bytes);
}

std::optional<MessageReader::Message> MessageReader::Next() {
  // Start_ never passes the end of the buffer, so this unsigned subtraction cannot wrap.
  if (Broken_ || Buffer_.size() - Start_ < 3) return std::nullopt;
  auto at = [this](size_t i) { return static_cast<uint8_t>(Buffer_[Start_ + i]); };
  size_t length = static_cast<size_t>(at(1)) << 8 | at(2);
  // Checked as soon as the header is in, before waiting for the payload, so an oversized message
  // is never collected. The reader stays broken from then on, since the next message's start is no
  // longer known.
  if (length > MaxPayload_) {
    Broken_ = true;
    Buffer_.clear();
    Start_ = 0;
    return std::nullopt;
  }
  // Start_ has not moved yet, so the next call reads the same header again once more bytes have
  // come.
  if (Buffer_.size() - Start_ < 3 + length) return std::nullopt;
  Message m{at(0), Buffer_.substr(Start_ + 3, length)};
  Start_ += 3 + length;
  if (Start_ == Buffer_.size()) {
    Buffer_.clear();
    Start_ = 0;
  }
  return m;
}

}  // namespace zw::platform
