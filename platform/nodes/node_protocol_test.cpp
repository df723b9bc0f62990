/*
 * Checks the protocol by sending values through the encoders, the reader and the decoders and
 * comparing what comes out, then feeds in payloads the encoders would not produce. The last test
 * covers the socket names and node ids of node_socket.h. Each test builds its own data, so they
 * can run in any order.
 */
#include "platform/nodes/node_protocol.h"

#include <gtest/gtest.h>

#include "platform/nodes/node_socket.h"

namespace zw::platform {
namespace {

// Stops at the first nullopt, which means either too few bytes or a broken stream; a test that
// cares which one asks broken() afterwards.
std::vector<MessageReader::Message> ReadAll(MessageReader& reader) {
  std::vector<MessageReader::Message> out;
  while (auto m = reader.Next()) out.push_back(*m);
  return out;
}

TEST(NodeProtocol, StatusComesBackAsSentAndNoValueBreaksItsLine) {
  NodeStatus s;
  s.Node = 3;
  s.Pid = 4242;
  s.Caller = "JANE\nleft=0 \x8E";  // a line end inside a value must not make a key of its own
  s.SecondsLeft = 3599;
  s.CallSeconds = 61;
  s.Doing = "playing Small A (ZWPUZZLE.001)";
  s.Keyboard = KeyboardHolder::Other;
  s.Watchers = 2;
  MessageReader reader(kMaxNodePayload);
  reader.Feed(EncodeStatus(s));
  auto messages = ReadAll(reader);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Type, message::kStatus);
  // The reader has already taken the header off, so the payload can go straight to the decoder.
  NodeStatus back = DecodeStatus(messages[0].Payload);
  EXPECT_EQ(back.Node, 3);
  EXPECT_EQ(back.Pid, 4242);
  // The line end came back as a space and "left=0" stayed part of the name, which is why
  // SecondsLeft below is still 3599.
  EXPECT_EQ(back.Caller, "JANE left=0 \x8E");
  EXPECT_EQ(back.SecondsLeft, 3599);
  EXPECT_EQ(back.CallSeconds, 61);
  EXPECT_EQ(back.Doing, s.Doing);
  EXPECT_EQ(back.Keyboard, KeyboardHolder::Other);
  EXPECT_EQ(back.Watchers, 2);
}

TEST(NodeProtocol, AStatusFromAnotherVersionIsReadForWhatItHas) {
  // Mixes an unknown key, a bad number, lines without "=", an empty line and a last line with no
  // line end. Only the first "=" splits a line, so the caller is "A=B".
  NodeStatus s = DecodeStatus("future=1\nnode=x7\nleft=-1\ngarbage\ncaller=A=B\nwatchers=999999999\n\ncall");
  EXPECT_EQ(s.Node, 0);
  EXPECT_EQ(s.SecondsLeft, -1);
  EXPECT_EQ(s.Caller, "A=B");
  EXPECT_EQ(s.Watchers, 99999);
  EXPECT_EQ(s.CallSeconds, 0);
  EXPECT_EQ(s.Keyboard, KeyboardHolder::None);
}

TEST(NodeProtocol, ScreenComesBackCellForCellWithCursorAndBells) {
  VideoMemory video;
  // The first and last cells catch a wrong row or column step, and the all-zero cell shows that
  // zero bytes do not end the data early.
  video.at(0, 0) = Cell{0xC9, 0x1E};
  video.at(79, 24) = Cell{'7', 0x84};
  video.at(40, 12) = Cell{0x00, 0x00};
  video.CursorColumn = 79;
  video.CursorRow = 24;
  video.CursorVisible = false;
  std::string bytes = EncodeScreen(video, 2);
  ASSERT_EQ(bytes.size(), 3 + kScreenPayload);
  EXPECT_EQ(static_cast<uint8_t>(bytes[kScreenBellsAt]), 2);
  auto image = DecodeScreen(std::string_view(bytes).substr(3));
  ASSERT_TRUE(image);
  VideoMemory copy;
  // Taken before the screen is applied, so the last check can tell that applying it counted as a
  // change.
  uint64_t changes = copy.Changes;
  ApplyScreen(*image, copy);
  EXPECT_EQ(copy.Bytes(), video.Bytes());
  EXPECT_EQ(copy.CursorColumn, 79);
  EXPECT_EQ(copy.CursorRow, 24);
  EXPECT_FALSE(copy.CursorVisible);
  EXPECT_EQ(copy.PendingBells, 2);
  EXPECT_NE(copy.Changes, changes);
}

TEST(NodeProtocol, AHostileScreenCannotPlaceTheCursorOffTheScreenOrRingOnAndOn) {
  // Written by hand because EncodeScreen limits the cursor itself and could not produce column 200
  // or row 255.
  std::string payload(kScreenPayload, '\0');
  payload[0] = static_cast<char>(200);
  payload[1] = static_cast<char>(255);
  payload[3] = static_cast<char>(255);
  auto image = DecodeScreen(payload);
  ASSERT_TRUE(image);
  VideoMemory video;
  ApplyScreen(*image, video);
  EXPECT_EQ(video.CursorColumn, 79);
  EXPECT_EQ(video.CursorRow, 24);
  EXPECT_LE(video.PendingBells, 3);
  // One byte short is refused whole rather than giving a partly filled screen.
  EXPECT_FALSE(DecodeScreen(payload.substr(0, kScreenPayload - 1)));
}

TEST(NodeProtocol, HelloNamesTheVersion) {
  std::string hello = EncodeHello();
  EXPECT_EQ(DecodeHello(std::string_view(hello).substr(3)), kNodeProtocolVersion);
  EXPECT_FALSE(DecodeHello("ZWN"));
  // Five bytes are long enough for a hello, so here it is the magic that fails; "ZWN" above fails
  // on length.
  EXPECT_FALSE(DecodeHello("HTTP/"));
  EXPECT_EQ(DecodeHello(std::string("ZWNP\x07", 5)), 7);
}

TEST(NodeProtocol, MessagesSplitAnywhereArriveWhole) {
  // The explicit length keeps the zero byte, which would otherwise end the literal after "a".
  std::string stream = EncodeHello() + EncodeMessage(message::kKeys, std::string("a\0H", 3)) +
                       EncodeMessage('?', "later version") + EncodeMessage(message::kTake, {});
  MessageReader reader(kMaxWatcherPayload);
  std::vector<MessageReader::Message> got;
  // One byte at a time cuts every header and payload at each possible place, and the reader is
  // asked for a message after each byte.
  for (char c : stream) {
    reader.Feed(std::string_view(&c, 1));
    for (auto& m : ReadAll(reader)) got.push_back(m);
  }
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].Type, message::kKeys);
  EXPECT_EQ(got[1].Payload, std::string("a\0H", 3));
  // The reader hands on a type it does not know; skipping it is up to the receiver.
  EXPECT_EQ(got[2].Type, '?');
  EXPECT_EQ(got[3].Type, message::kTake);
  EXPECT_EQ(got[3].Payload, "");
  EXPECT_FALSE(reader.broken());
}

TEST(NodeProtocol, AMessageAboveTheLimitBreaksTheStream) {
  MessageReader reader(kMaxWatcherPayload);
  // A payload of exactly 256 bytes still passes; the limit itself is allowed.
  reader.Feed(EncodeMessage(message::kKeys, std::string(kMaxWatcherPayload, 'x')));
  EXPECT_EQ(ReadAll(reader).size(), 1u);
  reader.Feed(EncodeMessage(message::kKeys, std::string(kMaxWatcherPayload + 1, 'x')) + EncodeHello());
  // The 257-byte message breaks the stream, and the good hello queued behind it is thrown away
  // too.
  EXPECT_TRUE(ReadAll(reader).empty());
  EXPECT_TRUE(reader.broken());
}

TEST(NodeSocketNames, OnlyNumbersMakeAName) {
  struct Case {
    std::string Name;
    std::optional<std::string> Id;
  } cases[] = {
      {"node3.sock", "3"},
      {"node12-4711.sock", "12-4711"},
      {"node.sock", std::nullopt},
      {"nodex.sock", std::nullopt},
      {"node3-.sock", std::nullopt},
      {"node3-1-2.sock", std::nullopt},
      {"node3.sock.tmp", std::nullopt},
      {"node../3.sock", std::nullopt},
      {"Node3.sock", std::nullopt},
  };
  // The name is printed on failure, since the loop would not otherwise show which case went wrong.
  for (const auto& c : cases) EXPECT_EQ(NodeIdFromSocketName(c.Name), c.Id) << c.Name;
  EXPECT_EQ(NodeSocketName(3), "node3.sock");
  EXPECT_EQ(NodeSocketName(3, 99), "node3-99.sock");
  EXPECT_EQ(SocketNameForNodeId("3-99"), "node3-99.sock");
  // Path parts, a sign, a space, a hex prefix and an eleven-digit number must all be refused, so
  // such an id never becomes part of a socket's path.
  for (const char* typed : {"", "../3", "3/../x", "-3", "3 ", "0x3", "12345678901"}) {
    EXPECT_FALSE(SocketNameForNodeId(typed)) << typed;
  }
}

}  // namespace
}  // namespace zw::platform
