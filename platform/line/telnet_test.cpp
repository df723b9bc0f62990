/*
 * Checks the telnet coding from single bytes up to whole sessions: first the decoder and encoder,
 * then the option answers, then sessions that join all three. Inputs and expected results are
 * literal wire bytes, mostly in tables of cases run by one loop. The option tests hand ready-made
 * commands to TelnetOptions, while the session tests feed raw bytes and so also cover the way from
 * decoder through options back to the wire. Literals that hold a NUL carry the s suffix or a
 * length, as a plain literal would end at the NUL.
 */
#include "platform/line/telnet.h"

#include <gtest/gtest.h>

namespace zw::platform {
namespace {
using namespace std::string_literals;

// Uses a fresh decoder under the default Enter rule. No command list is passed, so a command shows
// only by its absence from the data.
std::string Decode(std::string_view wire) {
  TelnetDecoder decoder;
  std::string out;
  decoder.Feed(wire, out);
  return out;
}

TEST(TelnetDecoderTest, TakesCommandsOutOfTheInput) {
  // Some literals are split after \xff because a hex escape takes in every hex digit that follows:
  // \xffb would be one escape, not 255 and a b. In the last case the 255 after WILL is its option;
  // read as a new IAC it would swallow the a as a command.
  struct Case {
    std::string Wire, Data;
  } cases[] = {
      {"plain", "plain"},
      {"a\xff\xff"
       "b",
       "a\xff"
       "b"},                                                           // IAC IAC is 255
      {"\xff\xfb\x01x\xff\xfd\x03y\xff\xfc\x18\xff\xfe\x1fz", "xyz"},  // WILL, DO, WONT, DONT and their option
      {"\xff\xf1n\xff\xf9o", "no"},                                    // NOP, GA
      {"\xff\xfa\x18\x00xterm\xff\xf0k"s, "k"},                        // a subnegotiation
      {"\xff\xfa\x1f\xff\xff\x00\x50\xff\xf0k"s, "k"},                 // 255 inside one does not end it
      {"\xff\xfb\xff"
       "a",
       "a"},  // the option byte may be 255
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.Wire), c.Data) << c.Wire;
}

// A LF or NUL is dropped only directly after a CR. In CR CR LF the second CR is an Enter of its
// own and takes the LF with it, so two CRs come out. In the last case a data byte 255 stands
// between CR and LF, so the LF stays.
TEST(TelnetDecoderTest, EnterArrivesAsOneCr) {
  struct Case {
    std::string Wire, Data;
  } cases[] = {
      {std::string("a\r\0b", 4), "a\rb"},
      {"a\r\nb", "a\rb"},
      {"a\rb", "a\rb"},
      {"\r\r\n", "\r\r"},
      {std::string("\n\0", 2), std::string("\n\0", 2)},  // only right after a CR
      {"\r\xff\xff\n", "\r\xff\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.Wire), c.Data);
}

TEST(TelnetDecoderTest, StateCarriesAcrossReads) {
  TelnetDecoder decoder;
  std::string out;
  // One byte per call, as if reads had split the stream everywhere: the unfinished IAC DO ECHO and
  // the CR whose LF is still to come must both survive from call to call.
  for (char c : std::string("a\xff\xfd\x01\r\nb")) decoder.Feed(static_cast<uint8_t>(c), out);
  EXPECT_EQ(out, "a\rb");
}

TEST(TelnetDecoderTest, ReportsCommandsAndSubnegotiations) {
  TelnetDecoder decoder;
  std::string out;
  std::vector<TelnetCommand> commands;
  // On the wire: a, IAC DO ECHO, a TERMINAL-TYPE subnegotiation holding 0 x t 255 255 m, then IAC
  // WONT 31. The doubled 255 must be one byte in Data, and the commands must keep their wire
  // order.
  decoder.Feed("a\xff\xfd\x01\xff\xfa\x18\x00xt\xff\xffm\xff\xf0\xff\xfc\x1f"s, out, &commands);
  EXPECT_EQ(out, "a");
  std::vector<TelnetCommand> want = {{telnet::kDo, telnet::kEcho, ""},
                                     {telnet::kSb, telnet::kTerminalType, "\0xt\xffm"s},
                                     {telnet::kWont, 31, ""}};
  EXPECT_EQ(commands, want);
}

TEST(TelnetDecoderTest, AnEndlessSubnegotiationKeepsItsFirstBytesOnly) {
  TelnetDecoder decoder;
  std::string out;
  std::vector<TelnetCommand> commands;
  // Of the 100000 bytes 256 are kept, but the rest must still be swallowed until IAC SE. If the
  // decoder gave up at the limit, the surplus x bytes would come out as data ahead of the z.
  decoder.Feed("\xff\xfa\x18"s + std::string(100000, 'x') + "\xff\xf0z", out, &commands);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].Data.size(), TelnetDecoder::kMaxSubnegotiation);
  EXPECT_EQ(out, "z");
}

TEST(TelnetDecoderTest, TransferRulesForCr) {
  // The CR that ends the first input comes out at once instead of being held until the next byte
  // shows whether it is a NUL. The last case shows that IAC IAC is undone even when the CR rule
  // keeps everything.
  struct Case {
    CrRule Rule;
    std::string Wire, Data;
  } cases[] = {
      {CrRule::Nvt, "a\r\0b\r\nc\r"s, "a\rb\r\nc\r"},  // NUL after CR dropped, LF kept
      {CrRule::None, "a\r\0b\r\nc"s, "a\r\0b\r\nc"s},
      {CrRule::None, "\xff\xff\r\0"s, "\xff\r\0"s},
  };
  for (const auto& c : cases) {
    // A new decoder for each case, so the CR at the end of one input cannot touch the first byte
    // of the next.
    TelnetDecoder decoder(c.Rule);
    std::string out;
    decoder.Feed(c.Wire, out);
    EXPECT_EQ(out, c.Data) << c.Wire;
  }
}

// Only the next byte tells whether a CR needs a NUL, so the NUL is written in front of that byte:
// after CR, a 255 goes out as NUL 255 255. In CR CR LF only the first CR gets one. Binary drops
// the NUL but still doubles 255.
TEST(TelnetEncoderTest, CrWithoutLfGoesAsCrNulUnlessBinary) {
  struct Case {
    std::string Data;
    bool Binary;
    std::string Wire;
  } cases[] = {
      {"a\rb", false, "a\r\0b"s},         {"a\r\nb", false, "a\r\nb"}, {"\r\r\n", false, "\r\0\r\n"s},
      {"x\r", false, "x\r\0"s},  // Finish decides a CR left at the end
      {"\r\xff", false, "\r\0\xff\xff"s}, {"a\rb\r", true, "a\rb\r"},  {"\xff", true, "\xff\xff"},
  };
  for (const auto& c : cases) {
    TelnetEncoder encoder;
    std::string out;
    for (char ch : c.Data) encoder.Encode(static_cast<uint8_t>(ch), out, c.Binary);
    // In the binary case that ends in CR this must add nothing, as no CR is waiting there.
    encoder.Finish(out);
    EXPECT_EQ(out, c.Wire) << c.Data;
  }
}

// Finish has settled the CR with its NUL, so a LF sent later is a byte of its own and no longer
// the second half of a CR LF.
TEST(TelnetEncoderTest, AFinishedCrGetsNoSecondNul) {
  TelnetEncoder encoder;
  std::string out;
  encoder.Encode('\r', out, false);
  encoder.Finish(out);
  encoder.Encode('\n', out, false);
  encoder.Encode('a', out, false);
  EXPECT_EQ(out, "\r\0\na"s);
}

// The three bytes of an option command: Cmd(kWill, kEcho) is 255 251 1. The length comes from the
// brace list, so option 0 (BINARY) is kept and does not end the string.
std::string Cmd(uint8_t verb, uint8_t option) { return {'\xff', static_cast<char>(verb), static_cast<char>(option)}; }

// Every request a peer can make, on a connection the door knows from its
// start and on one a BBS negotiated before it: what the door answers, and
// whether the option is then on.
TEST(TelnetOptionsTest, AnswersEveryRequest) {
  using namespace telnet;
  using Side = TelnetOptions::Side;
  // These two have no constant in telnet.h and stand for the options the door refuses.
  const uint8_t kNaws = 31, kLinemode = 34;
  // WILL TERMINAL-TYPE is the one request here that draws more than a single command: DO, then the
  // subnegotiation 255 250 24 1 255 240 that asks the peer to send its type.
  struct Case {
    bool Known;
    uint8_t Verb, Option;
    std::string Reply;
    bool On;
  } cases[] = {
      {true, kDo, kEcho, Cmd(kWill, kEcho), true},
      {true, kDo, kSuppressGoAhead, Cmd(kWill, kSuppressGoAhead), true},
      {true, kDo, kBinary, Cmd(kWill, kBinary), true},
      {true, kDo, kTerminalType, Cmd(kWont, kTerminalType), false},  // the door has no type to tell
      {true, kDo, kNaws, Cmd(kWont, kNaws), false},
      {true, kDont, kEcho, "", false},  // off already: a request for what is, is not answered
      {true, kWill, kSuppressGoAhead, Cmd(kDo, kSuppressGoAhead), true},
      {true, kWill, kBinary, Cmd(kDo, kBinary), true},
      {true, kWill, kTerminalType, Cmd(kDo, kTerminalType) + "\xff\xfa\x18\x01\xff\xf0", true},
      {true, kWill, kNaws, Cmd(kDont, kNaws), false},
      {true, kWill, kLinemode, Cmd(kDont, kLinemode), false},
      {true, kWill, kEcho, Cmd(kDont, kEcho), false},  // the caller's program must not echo the door
      {true, kWont, kBinary, "", false},
      {false, kDont, kEcho, Cmd(kWont, kEcho), false},  // after a BBS, the first word is answered
      {false, kWont, kBinary, Cmd(kDont, kBinary), false},
      {false, kDo, kEcho, Cmd(kWill, kEcho), true},
      {false, kWill, kNaws, Cmd(kDont, kNaws), false},
  };
  for (const auto& c : cases) {
    TelnetOptions options(c.Known);
    std::string reply;
    options.Receive({c.Verb, c.Option, {}}, reply);
    EXPECT_EQ(reply, c.Reply) << int(c.Verb) << " " << int(c.Option) << (c.Known ? "" : " after a BBS");
    // WILL and WONT speak of the peer's side, DO and DONT of the door's. Each side has its own
    // state for the same option number, so the wrong side would give a meaningless result.
    Side side = c.Verb == kWill || c.Verb == kWont ? Side::Peer : Side::Door;
    EXPECT_EQ(options.On(side, c.Option), c.On) << int(c.Verb) << " " << int(c.Option);
    // A request for the state an option is in is not answered; a refusal is given again.
    bool positive = c.Verb == kWill || c.Verb == kDo;
    std::string again;
    options.Receive({c.Verb, c.Option, {}}, again);
    // After a DONT or WONT the option is known to be off, so the repeat gets no answer even where
    // the first was answered: on an unknown line DONT ECHO brings WONT ECHO once, then nothing.
    EXPECT_EQ(again, positive && !c.On ? c.Reply : "") << "again: " << int(c.Verb) << " " << int(c.Option);
  }
}

TEST(TelnetOptionsTest, AnswersToTheDoorsOwnRequestsAreNotAnswered) {
  using namespace telnet;
  using Side = TelnetOptions::Side;
  TelnetOptions options(true);
  std::string out;
  options.Ask(Side::Door, kBinary, true, out);
  options.Ask(Side::Peer, kBinary, true, out);
  options.Ask(Side::Door, kBinary, true, out);  // asked already
  EXPECT_EQ(out, Cmd(kWill, kBinary) + Cmd(kDo, kBinary));
  // The DO answers the door's own WILL and turns the option on silently. The DONT then changes an
  // option that is on, which must be confirmed with WONT. The WONT only settles the door's DO, so
  // three bytes are the whole reply.
  std::string reply;
  options.Receive({kDo, kBinary, {}}, reply);
  options.Receive({kDont, kBinary, {}}, reply);  // turned off by the peer now: answered
  options.Receive({kWont, kBinary, {}}, reply);  // the refusal of the DO
  EXPECT_EQ(reply, Cmd(kWont, kBinary));
  EXPECT_FALSE(options.On(Side::Door, kBinary));
  EXPECT_FALSE(options.On(Side::Peer, kBinary));
  // During a transfer TelnetSession treats a side still asked for as binary, so a refusal has to
  // end the asked state as well.
  EXPECT_FALSE(options.Asked(Side::Peer, kBinary));
}

TEST(TelnetOptionsTest, TimingMarkIsAnsweredAndCounted) {
  using namespace telnet;
  TelnetOptions options(true);
  std::string reply;
  options.Receive({kDo, kTimingMark, {}}, reply);
  EXPECT_EQ(reply, Cmd(kWill, kTimingMark));
  reply.clear();
  options.Receive({kWill, kTimingMark, {}}, reply);  // nobody asked
  EXPECT_EQ(reply, Cmd(kDont, kTimingMark));
  EXPECT_EQ(options.timing_marks(), 0);
  std::string out;
  // Unlike Ask, a timing mark may be asked for again while one is outstanding; each request goes
  // out and expects its own answer.
  options.AskTimingMark(out);
  options.AskTimingMark(out);
  EXPECT_EQ(out, Cmd(kDo, kTimingMark) + Cmd(kDo, kTimingMark));
  reply.clear();
  // A refusal counts as much as a WILL: either one shows that the peer has read as far as the
  // mark.
  options.Receive({kWont, kTimingMark, {}}, reply);
  options.Receive({kWill, kTimingMark, {}}, reply);
  EXPECT_EQ(reply, "");
  EXPECT_EQ(options.timing_marks(), 2);
}

TEST(TelnetOptionsTest, TerminalTypeIsAskedForAndKeptPrintable) {
  using namespace telnet;
  TelnetOptions options(true);
  std::string out, reply;
  options.Ask(TelnetOptions::Side::Peer, kTerminalType, true, out);
  options.Receive({kSb, kTerminalType, "\0XTERM"s}, reply);  // before it is on: not taken
  EXPECT_EQ(options.terminal_type(), "");
  options.Receive({kWill, kTerminalType, {}}, reply);
  EXPECT_EQ(reply, "\xff\xfa\x18\x01\xff\xf0") << "SEND, once it is on";
  // The leading 0 is the IS byte and not part of the name. ESC is left out but the printable [2J
  // stays, so 17 characters precede the x run. With the ESC counted that is 18 bytes, and 22 of
  // the 60 x bytes fill up the limit of 40.
  options.Receive({kSb, kTerminalType, "\0xterm-256\x1b[2Jcolor"s + std::string(60, 'x')}, reply);
  EXPECT_EQ(options.terminal_type(), "xterm-256[2Jcolor" + std::string(22, 'x'));
  options.Receive({kSb, kTerminalType, "\x01"s}, reply);  // a SEND from the peer is no type
  EXPECT_EQ(options.terminal_type().substr(0, 5), "xterm");
}

// Two sessions that both offer everything settle after a few answers.
TEST(TelnetSessionTest, TwoNegotiatingEndsSettle) {
  TelnetSession door(true), peer(true);
  std::string toPeer, toDoor, data;
  door.Start(toPeer);
  peer.Start(toDoor);
  // In order: WILL ECHO, WILL and DO SUPPRESS-GO-AHEAD, WILL and DO BINARY, DO TERMINAL-TYPE.
  EXPECT_EQ(toPeer, "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x18"s);
  int rounds = 0;
  // The opening offers cross on the wire, and each round delivers only what was written in the
  // round before. The cap of 10 turns endless answering into a failed check instead of a hang.
  while ((!toPeer.empty() || !toDoor.empty()) && rounds < 10) {
    std::string a, b;
    peer.Receive(toPeer, data, a);
    door.Receive(toDoor, data, b);
    toDoor = a;
    toPeer = b;
    ++rounds;
  }
  EXPECT_LT(rounds, 5);
  EXPECT_EQ(data, "");
  using Side = TelnetOptions::Side;
  for (uint8_t option : {telnet::kBinary, telnet::kSuppressGoAhead}) {
    EXPECT_TRUE(door.options().On(Side::Door, option));
    EXPECT_TRUE(door.options().On(Side::Peer, option));
  }
  // Each end, being a door, refuses to let the other echo.
  EXPECT_FALSE(door.options().On(Side::Door, telnet::kEcho));
  EXPECT_FALSE(door.options().On(Side::Peer, telnet::kEcho));
}

TEST(TelnetSessionTest, TransfersCodeByWhatBinaryIsOnEachSide) {
  using namespace telnet;
  using Side = TelnetOptions::Side;
  // Answers is the peer's reply to the door asking for BINARY on both sides. Where BINARY is
  // refused, the door's lone CR gains a NUL and the peer's CR NUL loses one; otherwise both pass
  // unchanged.
  struct Case {
    std::string Answers;
    std::string Sent, Received;  // of "a\r" "b\r\n" both ways
  } cases[] = {
      {Cmd(kDo, kBinary) + Cmd(kWill, kBinary), "a\rb\r\n", "a\r\0b\r\n"s},
      {"", "a\rb\r\n", "a\r\0b\r\n"s},  // asked, not answered (yet): binary
      {Cmd(kDont, kBinary) + Cmd(kWont, kBinary), "a\r\0b\r\n"s, "a\rb\r\n"},
  };
  for (const auto& c : cases) {
    TelnetSession session(false);
    session.set_transfer(true);
    std::string out, data;
    session.options().Ask(Side::Door, kBinary, true, out);
    session.options().Ask(Side::Peer, kBinary, true, out);
    session.Receive(c.Answers, data, out);
    // Drops the requests written above, so that only the bytes of Send are compared.
    out.clear();
    for (char ch : "a\rb\r\n"s) session.Send(static_cast<uint8_t>(ch), out);
    EXPECT_EQ(out, c.Sent);
    session.Receive("a\r\0b\r\n"s, data, out);
    EXPECT_EQ(data, c.Received);
  }
}

// An IAC directly after the CR would stand where the peer expects the CR's second byte. So Receive
// has to put the NUL out before its WILL ECHO, and the x that follows must not bring another.
TEST(TelnetSessionTest, AnAnswerWaitsForTheNulOfACr) {
  TelnetSession session(false);
  std::string wire, data;
  session.Send('\r', wire);
  session.Receive("\xff\xfd\x01", data, wire);
  session.Send('x', wire);
  EXPECT_EQ(wire, "\r\0\xff\xfb\x01x"s);
}

// This function keeps no state between bytes, so unlike TelnetEncoder it only doubles 255: the CR
// goes out without a NUL.
TEST(TelnetEncodeTest, DoublesIac) {
  std::string out;
  for (uint8_t b : {uint8_t{'a'}, uint8_t{255}, uint8_t{0}, uint8_t{13}}) TelnetEncode(b, out);
  EXPECT_EQ(out, std::string("a\xff\xff\0\r", 5));
}

}  // namespace
}  // namespace zw::platform
