/*
 * Runs FdLine against real sockets, pipes and pseudo-terminals: the line holds one end, and the
 * test plays the caller on the other with raw bytes. Tests of input call InputReady, because the
 * line otherwise spaces out its reads; tests of output call Flush, because sent bytes stay queued
 * in the line. FdLine closes only a descriptor opened as a device, so the pair structs or the
 * tests close the others, after the line has been released and has put their flags back.
 */
#include "platform/line/fd_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace zw::platform {
namespace {

using namespace std::string_literals;

// Waits (a few milliseconds at most) until the line has taken input.
std::string TakeAll(Line& line, size_t expected) {
  std::string got;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Input that never comes ends the loop after two seconds with a short string, so a failure shows
  // as a mismatch and not as a hang.
  while (got.size() < expected && std::chrono::steady_clock::now() < end) {
    // Marks the descriptor readable; without it Pump may put the read off and TakeByte would
    // return -1 although bytes are there.
    line.InputReady();
    for (int b; (b = line.TakeByte()) >= 0;) got += static_cast<char>(b);
    if (got.size() < expected) {
      pollfd p{line.InputFd(), POLLIN, 0};
      poll(&p, 1, 10);
    }
  }
  return got;
}

// Takes what has already arrived and never waits. An empty socket, end of file and an error all
// end it the same way, so an empty result can mean any of them.
std::string ReadPeer(int fd) {
  std::string got;
  char buf[65536];
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) return got;
    got.append(buf, static_cast<size_t>(n));
  }
}

// Carrier() does the reading that finds the hang-up, and InputReady makes the next call really
// read. Gives up after 200 rounds of about a millisecond.
bool CarrierGoneSoon(Line& line) {
  for (int i = 0; i < 200 && line.Carrier(); ++i) {
    line.InputReady();
    usleep(1000);
  }
  return !line.Carrier();
}

// Declare it before the line that uses Door: the line is then destroyed first and restores the
// descriptor's flags while it is still open.
struct SocketPair {
  int Door = -1, Caller = -1;
  SocketPair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    Door = fds[0];
    Caller = fds[1];
  }
  ~SocketPair() {
    if (Door >= 0) close(Door);
    if (Caller >= 0) close(Caller);
  }
  void HangUpCaller() {
    close(Caller);
    // Keeps the destructor from closing the number a second time, when it may already belong to
    // another descriptor.
    Caller = -1;
  }
};

// Negotiation stays off here, so a telnet line begins silent and the caller's end sees only
// answers and data.
std::unique_ptr<FdLine> SocketLine(int fd, bool telnet) {
  std::string error;
  auto line = OpenHandleLine(fd, telnet, error);
  EXPECT_TRUE(line) << error;
  return line;
}

TEST(FdLineTest, TelnetCodingOnASocket) {
  SocketPair s;
  auto line = SocketLine(s.Door, true);
  EXPECT_EQ(line->kind(), LineKind::Socket);
  EXPECT_TRUE(line->telnet());
  // DO ECHO, then data with a doubled 255, CR NUL and CR LF, and a terminal type answer. The door
  // should see one 255, a bare CR for either line end and nothing of the commands. The literal is
  // split because a letter such as b after \xff would be read as part of the hex number; the s
  // suffix keeps the NULs.
  std::string wire =
      "\xff\xfd\x01"
      "a\xff\xff"
      "b\r\0c\r\nd\xff\xfa\x18\x00vt100\xff\xf0!"s;
  ASSERT_EQ(write(s.Caller, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
  EXPECT_EQ(TakeAll(*line, 7),
            "a\xff"
            "b\rc\rd!");
  for (uint8_t b : {uint8_t{'x'}, uint8_t{255}, uint8_t{'y'}}) line->Send(b);
  EXPECT_TRUE(line->Flush(1000));
  EXPECT_EQ(ReadPeer(s.Caller),
            "\xff\xfb\x01"
            "x\xff\xffy")
      << "DO ECHO answered first";
}

// Unlike ReadPeer this waits, for up to 2000 rounds of about a millisecond, until at least `want`
// bytes are there. It may return more, which lets a comparison catch surplus bytes.
std::string Peer(int fd, size_t want) {
  std::string got;
  for (int i = 0; i < 2000 && got.size() < want; ++i) {
    got += ReadPeer(fd);
    if (got.size() < want) usleep(1000);
  }
  return got;
}

// A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
void Write(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(FdLineTest, NegotiateOffersCharacterModeAndAsksTheTerminalType) {
  SocketPair s;
  std::string error;
  auto line = OpenHandleLine(s.Door, true, error, true);
  ASSERT_TRUE(line) << error;
  // Six commands of three bytes each make the 18.
  EXPECT_EQ(Peer(s.Caller, 18), "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x18"s)
      << "WILL ECHO, WILL SGA, DO SGA, BINARY both ways, DO TTYPE, before any screen";
  // A client's answers, as netkit telnet gives them, and a key.
  Write(s.Caller, "\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03\xff\xfd\x00\xff\xfb\x00\xff\xfb\x18k"s);
  // The key was written after the answers, so once it arrives the line has worked through all of
  // them and its reply is on the way.
  EXPECT_EQ(TakeAll(*line, 1), "k") << "answers are no keys";
  EXPECT_EQ(Peer(s.Caller, 6), "\xff\xfa\x18\x01\xff\xf0"s) << "only the SEND of the type: nothing loops";
  Write(s.Caller, "\xff\xfa\x18\x00XTERM-256COLOR\xff\xf0"s);
  line->InputReady();
  // A terminal type answer yields no key to wait for, so the line is pumped until the type appears
  // or the tries run out.
  for (int i = 0; i < 1000 && line->TerminalType().empty(); ++i) {
    usleep(1000);
    line->InputReady();
    line->Pump();
  }
  EXPECT_EQ(line->TerminalType(), "XTERM-256COLOR");
  for (char c : "a\rb\r\n"s) line->Send(static_cast<uint8_t>(c));
  line->Flush(100);
  EXPECT_EQ(ReadPeer(s.Caller), "a\rb\r\n") << "BINARY is on: no NUL after CR";
}

TEST(FdLineTest, ACrWithoutLfGoesAsCrNulWhileBinaryIsOff) {
  SocketPair s;
  auto line = SocketLine(s.Door, true);
  // Three cases in one string: CR before b gets a NUL, CR LF stays as it is, and the last CR has
  // no successor when Flush has the session finish its coding, so it also goes out as CR NUL.
  for (char c : "a\rb\r\nc\r"s) line->Send(static_cast<uint8_t>(c));
  line->Flush(100);
  EXPECT_EQ(ReadPeer(s.Caller), "a\r\0b\r\nc\r\0"s);
}

TEST(FdLineTest, Utf8ModeTranslatesBothWays) {
  for (bool telnet : {true, false}) {
    SocketPair s;
    auto line = SocketLine(s.Door, telnet);
    line->SetUtf8(true);
    // Bytes from 0x80 up go out as the UTF-8 form of their glyph: 0xc9 becomes e2 95 94 and 0xff
    // becomes c2 a0. The escape sequence between them is plain ASCII and stays untouched, or the
    // caller's screen control would break.
    for (uint8_t b : {uint8_t{0xc9}, uint8_t{0x1b}, uint8_t{'['}, uint8_t{'H'}, uint8_t{0xff}, uint8_t{'\n'}}) {
      line->Send(b);
    }
    line->Flush(100);
    EXPECT_EQ(ReadPeer(s.Caller), "\xe2\x95\x94\x1b[H\xc2\xa0\n") << "telnet " << telnet;
    // The e with acute comes in as the single byte 0x82. The euro sign has no glyph in code page
    // 437 and yields no key at all, which leaves six bytes.
    Write(s.Caller, "caf\xc3\xa9 \xe2\x82\xac!");
    EXPECT_EQ(TakeAll(*line, 6), "caf\x82 !") << "telnet " << telnet;
    line->SetUtf8(false);
    line->Send(0xc9);
    line->Flush(100);
    EXPECT_EQ(ReadPeer(s.Caller), "\xc9");
  }
}

// A telnet command may come between the bytes of a UTF-8 character: it is
// taken out whole, and the character arrives as itself (or, broken by a
// byte of data, not at all), never as stray keys.
TEST(FdLineTest, ATelnetCommandInsideAUtf8CharacterLeavesNoStrayKeys) {
  // The strings in Writes are sent one by one and read in between, so a case can split a command
  // across reads. Keys is everything the door may receive from them together.
  struct Case {
    std::vector<std::string> Writes;
    std::string Keys;
  } cases[] = {
      {{"a\xc3\xff\xf1\xa9z"}, "a\x82z"},                                            // NOP
      {{"a\xc3\xff\xfb\x01\xa9z"}, "a\x82z"},                                        // WILL ECHO
      {{"a\xc3\xff\xfd\x18\xa9z"}, "a\x82z"},                                        // DO TERMINAL-TYPE
      {{std::string("a\xc3\xff\xfa\x18") + '\0' + "xterm\xff\xf0\xa9z"}, "a\x82z"},  // its answer
      {{"a\xe2\xff\xf1\x94\xff\xf1\x80z"}, "a\xc4z"},                                // within a three-byte one
      {{"a\xc3\xff", "\xf1", "\xa9z"}, "a\x82z"},                                    // in writes of their own
      {{"a\xc3\xff\xff\xa9z"}, "az"},                                                // 255 as data breaks it
  };
  for (const Case& c : cases) {
    SocketPair s;
    auto line = SocketLine(s.Door, true);
    line->SetUtf8(true);
    std::string got;
    for (const std::string& w : c.Writes) {
      Write(s.Caller, w);
      // Leaves time for this piece to be read on its own, before the next one is written.
      usleep(2000);
      line->InputReady();
      for (int b; (b = line->TakeByte()) >= 0;) got += static_cast<char>(b);
    }
    // Fetches only what is still missing. The min keeps the unsigned subtraction from wrapping
    // when more keys came than expected: 4 received for 3 wanted gives 3 - 3 = 0, and TakeAll
    // returns at once.
    got += TakeAll(*line, c.Keys.size() - std::min(got.size(), c.Keys.size()));
    EXPECT_EQ(got, c.Keys) << ::testing::PrintToString(c.Writes);
  }
}

// The door agrees on BINARY before it tells the caller to start his program,
// and the handover that follows asks nothing again.
TEST(FdLineTest, ATransferPreparedEarlyIsAgreedOnce) {
  SocketPair s;
  auto line = SocketLine(s.Door, true);
  // The answers are written before the question, so they are waiting when the line asks. The last
  // one refuses the timing mark, and a refusal counts as an answer too: it ends the wait.
  Write(s.Caller, "\xff\xfd\x00\xff\xfb\x00\xff\xfc\x06"s);
  line->PrepareHandover();
  EXPECT_EQ(ReadPeer(s.Caller), "\xff\xfb\x00\xff\xfd\x00\xff\xfd\x06"s);
  line->Send('\r');
  line->Send('x');
  // BeginHandover calls PrepareHandover again, which returns at once because the line is already
  // prepared; only the two queued bytes are flushed.
  auto h = line->BeginHandover();
  EXPECT_EQ(ReadPeer(s.Caller), "\rx") << "no offer again, and binary already";
  ASSERT_TRUE(h.Session);
  EXPECT_TRUE(h.Session->options().On(TelnetOptions::Side::Door, telnet::kBinary));
  line->EndHandover();
}

// What a transfer on a telnet line agrees to, by what the caller's program
// answers the offers of BINARY both ways and the timing mark after them.
TEST(FdLineTest, ATransferOffersBinaryForItsLength) {
  const std::string offers = "\xff\xfb\x00\xff\xfd\x00\xff\xfd\x06"s;
  struct Case {
    std::string Answers;
    // Whether a CR travels without a NUL during the transfer, which tells if the door's side is
    // taken as binary.
    bool Binary;
    std::string After;  // what the door sends once the transfer is over
  } cases[] = {
      {"\xff\xfd\x00\xff\xfb\x00\xff\xfc\x06"s, true, "\xff\xfc\x00\xff\xfe\x00"s},  // agreed: ended after
      {"\xff\xfe\x00\xff\xfc\x00\xff\xfb\x06"s, false, ""},  // refused: NVT coding for the transfer
      {"\xff\xfb\x06"s, true, ""},                           // only the mark: the client was in binary already
      {"", true, ""},                                        // no telnet program at all: bytes as they are
  };
  // Only the first case ends BINARY afterwards, because only there did the transfer turn it on.
  // With the mark alone, or with no answer, silence is taken as yes for the coding, but the line
  // is left in the mode it was found in.
  for (const auto& c : cases) {
    SocketPair s;
    auto line = SocketLine(s.Door, true);
    line->SetUtf8(true);
    // The two bytes after the answers are a UTF-8 character, and UTF-8 mode is on. They must still
    // arrive as two bytes, since translation would damage a file being transferred.
    Write(s.Caller, c.Answers + "\xc3\xa9");
    auto started = std::chrono::steady_clock::now();
    auto h = line->BeginHandover();
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(h.Telnet && h.Session);
    EXPECT_EQ(ReadPeer(s.Caller), offers);
    if (c.Answers.empty()) {
      // Without an answer the line cannot know that none will come, so it uses up the whole
      // waiting time.
      EXPECT_GE(took, std::chrono::milliseconds(FdLine::kBinaryAnswerMs));
    } else {
      EXPECT_LT(took, std::chrono::milliseconds(FdLine::kBinaryAnswerMs)) << "the answers end the wait";
    }
    std::string wire, data;
    // Encodes through the session into a string of its own, as a transfer does, and so bypasses
    // the line's queue and its UTF-8 translation.
    for (char ch : "\rx"s) h.Session->Send(static_cast<uint8_t>(ch), wire);
    EXPECT_EQ(wire, c.Binary ? "\rx" : "\r\0x"s) << c.Answers;
    EXPECT_EQ(TakeAll(*line, 2), "\xc3\xa9") << "what came meanwhile is for the program, untranslated";
    line->EndHandover();
    // EndHandover only queues the commands that end BINARY; the flush sends them.
    line->Flush(100);
    EXPECT_EQ(ReadPeer(s.Caller), c.After) << c.Answers;
  }
}

TEST(FdLineTest, TelnetOffPassesBytesAsTheyAre) {
  SocketPair s;
  auto line = SocketLine(s.Door, false);
  EXPECT_FALSE(line->telnet());
  std::string wire = "\xff\xfd\x01\r\n"s;
  ASSERT_EQ(write(s.Caller, wire.data(), wire.size()), 5);
  // The same bytes would be DO ECHO and a line end under telnet coding; here all five are data,
  // and the 255 sent below is not doubled.
  EXPECT_EQ(TakeAll(*line, 5), wire);
  line->Send(255);
  line->Flush(1000);
  EXPECT_EQ(ReadPeer(s.Caller), "\xff");
}

TEST(FdLineTest, OutputWaitsForAFlushAndLeavesInOneWrite) {
  SocketPair s;
  auto line = SocketLine(s.Door, true);
  std::string screen;
  for (int i = 0; i < 3000; ++i) screen += static_cast<char>('a' + i % 26);
  for (char c : screen) line->Send(static_cast<uint8_t>(c));
  // 3000 bytes are below kOutputCapacity (16384) and younger than the age at which Pump writes by
  // itself, so it has no reason to send.
  line->Pump();
  EXPECT_EQ(ReadPeer(s.Caller), "") << "nothing leaves before a wait";
  EXPECT_TRUE(line->OutputPending());
  EXPECT_TRUE(line->Flush(0));
  char buf[8192];
  EXPECT_EQ(recv(s.Caller, buf, sizeof buf, MSG_DONTWAIT), 3000) << "one screen, one write";
}

TEST(FdLineTest, AFullLineTakesNoMoreUntilThePeerReads) {
  SocketPair s;
  int small = 4096;
  // A small socket buffer makes the line fill up soon; the limit in the loop below only keeps a
  // line that never fills from running on.
  setsockopt(s.Door, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  auto line = SocketLine(s.Door, false);
  size_t sent = 0;
  while (line->CanSend() && sent < 10'000'000) {
    line->Send('x');
    ++sent;
  }
  EXPECT_FALSE(line->CanSend());
  EXPECT_TRUE(line->Carrier()) << "a slow caller is still a caller";
  // What was sent lies partly in the socket and partly in the line's own queue. Each read by the
  // caller makes room for the next Flush, and the total must match, with nothing lost or doubled.
  std::string got = ReadPeer(s.Caller);
  while (!line->Flush(5) || got.size() < sent) got += ReadPeer(s.Caller);
  EXPECT_EQ(got.size(), sent);
  EXPECT_TRUE(line->CanSend());
}

// A run of bytes is coded as byte by byte and stops where a byte could not
// be sent at once: input waiting, no carrier, a full line.
TEST(FdLineTest, ARunStopsWhereAByteWouldWait) {
  {
    SocketPair s;
    auto line = SocketLine(s.Door, true);
    // The result counts bytes taken from the run, not bytes on the wire: four go in, while the
    // doubled 255 and the NUL after CR make six come out.
    EXPECT_EQ(line->SendRun("x\xffy\r"), 4u);
    EXPECT_TRUE(line->Flush(1000));
    EXPECT_EQ(ReadPeer(s.Caller), "x\xff\xffy\r\0"s);
    Write(s.Caller, "k");
    // SendRun refuses only on input the line knows of, so the read must not be put off.
    line->InputReady();
    EXPECT_EQ(line->SendRun("z"), 0u) << "a key came first";
    EXPECT_EQ(line->TakeByte(), 'k');
    s.HangUpCaller();
    ASSERT_TRUE(CarrierGoneSoon(*line));
    EXPECT_EQ(line->SendRun("z"), 0u);
  }
  SocketPair s;
  int small = 4096;
  setsockopt(s.Door, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  auto line = SocketLine(s.Door, false);
  const std::string many(1'000'000, 'x');
  // A million bytes exceed the socket buffer and the queue together, so the run stops part of the
  // way and returns how much it took; the caller must send the rest later.
  size_t sent = line->SendRun(many);
  EXPECT_GT(sent, 0u);
  EXPECT_LT(sent, many.size());
  EXPECT_FALSE(line->CanSend());
  std::string got = ReadPeer(s.Caller);
  while (!line->Flush(5) || got.size() < sent) got += ReadPeer(s.Caller);
  EXPECT_EQ(got.size(), sent);
}

TEST(FdLineTest, PeerClosingLowersTheCarrier) {
  SocketPair s;
  auto line = SocketLine(s.Door, true);
  EXPECT_TRUE(line->Carrier());
  s.HangUpCaller();
  // The closed peer shows up as end of file on a read, and that counts as a hang-up.
  EXPECT_TRUE(CarrierGoneSoon(*line));
  EXPECT_FALSE(line->CanSend());
}

TEST(FdLineTest, WritingToAClosedPeerLowersTheCarrierWithoutASignal) {
  SocketPair s;
  auto line = SocketLine(s.Door, false);
  s.HangUpCaller();
  line->Send('a');
  // The write fails here. Since SIGPIPE is ignored and the send asks for no signal, the failure
  // arrives as an error that lowers the carrier; otherwise the whole test program would be killed.
  line->Flush(100);
  EXPECT_FALSE(line->Carrier());
  line->Release();  // ends at once: nothing can be sent
}

TEST(FdLineTest, PipesForStandardInputAndOutput) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  FdLineOptions options;
  options.InFd = in[0];
  options.OutFd = out[1];
  // Asked for on purpose: the line must drop telnet coding by itself when its input is no socket.
  options.Telnet = true;
  FdLine line(std::move(options));
  EXPECT_EQ(line.kind(), LineKind::Pipe);
  EXPECT_FALSE(line.telnet()) << "telnet coding is for sockets";
  ASSERT_EQ(write(in[1], "q\r\n", 3), 3);
  EXPECT_EQ(TakeAll(line, 3), "q\r\n");
  line.Send('!');
  line.Flush(100);
  char c = 0;
  EXPECT_EQ(read(out[0], &c, 1), 1);
  EXPECT_EQ(c, '!');
  close(out[0]);  // the reader of the door's output goes away
  // The input pipe is still open, so only the check of the output's far end can find this hang-up.
  EXPECT_TRUE(CarrierGoneSoon(line));
  // Must come before the closes below: it restores flags on these descriptors, and the destructor
  // then has nothing left to do.
  line.Release();
  close(in[0]);
  close(in[1]);
  close(out[1]);
}

TEST(FdLineTest, EndOfInputLowersTheCarrier) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  FdLineOptions options;
  options.InFd = in[0];
  options.OutFd = out[1];
  FdLine line(std::move(options));
  // The output's reader stays open, so the carrier can fall only through end of file on the input.
  close(in[1]);
  EXPECT_TRUE(CarrierGoneSoon(line));
  line.Release();
  close(in[0]);
  close(out[0]);
  close(out[1]);
}

TEST(FdLineTest, UnusableHandlesAreRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(OpenHandleLine(987, true, error));
  EXPECT_EQ(error, "descriptor 987 is not open");
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // A handle other than 0 serves both directions, so the read end of a pipe is open but still
  // refused.
  EXPECT_FALSE(OpenHandleLine(p[0], true, error));
  EXPECT_EQ(error, "descriptor " + std::to_string(p[0]) + " is not open for reading and writing");
  close(p[0]);
  close(p[1]);
  EXPECT_FALSE(OpenDeviceLine("/nonexistent/ttyS9", error));
  EXPECT_EQ(error, "No such file or directory");
}

// A pseudo-terminal pair stands in for the modem: the door opens the slave
// side as its serial device.
struct PtyPair {
  int Master = -1, Slave = -1;
  std::string Path;
  PtyPair() {
    EXPECT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
    Path = ttyname(Slave);
    termios modes{};
    tcgetattr(Slave, &modes);
    // Set beforehand, so that finding HUPCL cleared later shows that the line did it.
    modes.c_cflag |= HUPCL;
    tcsetattr(Slave, TCSANOW, &modes);
  }
  ~PtyPair() {
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
  }
  // Asks through the master, which on a pseudo-terminal reports the slave's modes, so this still
  // works after the line has closed its own descriptor.
  termios Modes() const {
    termios modes{};
    tcgetattr(Master, &modes);
    return modes;
  }
};

// Reads the test's own state through a pointer, so a change there shows at the line's next look.
// The state must outlive the line, which looks once more on release. Returning true makes the line
// treat the pseudo-terminal as a serial device.
class FakeModemLines : public ModemLines {
 public:
  explicit FakeModemLines(State* state) : State_(state) {}
  bool Read(int, State& state) override {
    state = *State_;
    return true;
  }

 private:
  State* State_;
};

TEST(FdLineTest, SerialDeviceIsRawWhileOpenAndKeepsDtrAfterwards) {
  PtyPair pty;
  termios before = pty.Modes();
  ASSERT_TRUE(before.c_lflag & ICANON);
  std::string error;
  auto line = OpenDeviceLine(pty.Path, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->kind(), LineKind::Terminal) << "a pseudo-terminal has no modem lines";
  termios during = pty.Modes();
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(during.c_iflag & (ICRNL | IXON));
  EXPECT_FALSE(during.c_cflag & HUPCL);
  line->SetSpeed(2400);
  EXPECT_EQ(cfgetospeed(&(during = pty.Modes())), B2400);
  // In the terminal's usual mode these would raise an interrupt, stop the output and turn into a
  // line feed.
  ASSERT_EQ(write(pty.Master, "\x03\x13\r", 3), 3);
  EXPECT_EQ(TakeAll(*line, 3), "\x03\x13\r") << "Ctrl-C, Ctrl-S and CR arrive as bytes";
  line->Send('k');
  line->Flush(100);
  char c = 0;
  EXPECT_EQ(read(pty.Master, &c, 1), 1);
  EXPECT_EQ(c, 'k');
  line->Release();
  termios after = pty.Modes();
  EXPECT_TRUE(after.c_lflag & ICANON) << "given back as it was found";
  EXPECT_FALSE(after.c_cflag & HUPCL) << "closing does not drop DTR";
}

TEST(FdLineTest, ASocketNeverBlocksWhateverItsFlagsSay) {
  SocketPair s;
  auto line = SocketLine(s.Door, false);
  // The line set O_NONBLOCK when it was made; with the flag gone, only the per-call MSG_DONTWAIT
  // keeps the read below from hanging the test.
  fcntl(s.Door, F_SETFL, fcntl(s.Door, F_GETFL) & ~O_NONBLOCK);  // as a child program may leave it
  line->InputReady();
  EXPECT_FALSE(line->InputWaiting());
  EXPECT_TRUE(line->Carrier());
}

TEST(FdLineTest, PseudoTerminalHangUpLowersTheCarrier) {
  PtyPair pty;
  std::string error;
  auto line = OpenDeviceLine(pty.Path, error);
  ASSERT_TRUE(line) << error;
  EXPECT_TRUE(line->Carrier());
  close(pty.Master);
  pty.Master = -1;
  // Reading the slave after the master has closed gives an error or end of file, and the line
  // takes both as a hang-up.
  EXPECT_TRUE(CarrierGoneSoon(*line));
}

TEST(FdLineTest, ModemLinesGiveCarrierAndCts) {
  PtyPair pty;
  ModemLines::State state;
  std::string error;
  auto line = OpenDeviceLine(pty.Path, error, std::make_unique<FakeModemLines>(&state));
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->kind(), LineKind::SerialDevice);
  EXPECT_TRUE(line->Carrier());
  EXPECT_TRUE(line->Cts());
  // The lines are looked at again within a millisecond of polling.
  auto soon = [](const std::function<bool()>& condition) {
    // One call is not enough: the modem is looked at on one call in 16 and at most once a
    // millisecond, so the condition is asked again and again.
    for (int i = 0; i < 1000 && !condition(); ++i) usleep(100);
    return condition();
  };
  state.Cts = false;
  EXPECT_TRUE(soon([&] { return !line->Cts(); }));
  // A dropped CTS only pauses sending; it must not look like the end of the call.
  EXPECT_TRUE(line->Carrier());
  state.Dcd = false;
  EXPECT_TRUE(soon([&] { return !line->Carrier(); }));
  EXPECT_FALSE(line->CanSend());
}

}  // namespace
}  // namespace zw::platform
