/*
 * Runs start-up detection against simulated terminals and multitasker probes, on a fake clock that
 * lets waits be measured in exact milliseconds. Each terminal double overrides Send, watches the
 * door's output for a query and puts its answer on the same line as typed input, so DetectRip
 * reads it as it would a caller's bytes. The door fixtures swap such a line in before the test
 * calls the detector. Results are then read from the session, the local screen, the bytes sent and
 * the elapsed time. Bytes left on the line matter too, since whatever detection does not consume
 * becomes the caller's next key.
 */
#include "door/detect.h"

#include <gtest/gtest.h>

#include "door/console.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_line.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

// A terminal that answers the RIP query as soon as it sees it.
class AnsweringLine : public testing::MemoryLine {
 public:
  explicit AnsweringLine(std::string reply) : Reply_(std::move(reply)) {}
  void Send(uint8_t byte) override {
    testing::MemoryLine::Send(byte);
    // Send gets one byte at a time, so the query is recognised by the last three bytes of output
    // once its "!" has arrived. The length test comes first because size() - 3 would wrap around
    // on a shorter output.
    if (output().size() < 3 || output().compare(output().size() - 3, 3, "\x1b[!") != 0) return;
    Type(Reply_);
    // The carrier drops after the query has gone out, so the loss is met while DetectRip waits for
    // a reply and not while it sends.
    if (HangUpOnQuery) set_carrier(false);
  }
  bool HangUpOnQuery = false;

 private:
  std::string Reply_;
};

struct RipDoor : testing::TestDoor {
  explicit RipDoor(std::string reply) {
    auto answering = std::make_unique<AnsweringLine>(std::move(reply));
    // The raw pointer is taken before ownership moves to Door.Line. Moving a unique_ptr leaves the
    // object where it is, so Line and the backend's reference stay good as long as Door.Line keeps
    // this object.
    Line = answering.get();
    Door.Channel.Backend = std::make_unique<testing::LineBackend>(*Line);
    Door.Line = std::move(answering);
  }
};

TEST(DetectRipTest, FourteenByteReplyIsFoundWithoutWaitingForThePassLimit) {
  RipDoor d("RIPSCRIP015400\rX");
  int64_t start = d.Clock.MonotonicMs();
  EXPECT_TRUE(DetectRip(d.Door));
  int64_t took = d.Clock.MonotonicMs() - start;
  // The reply is 14 bytes before the carriage return. One byte is read per pass and each pass ends
  // in a 2 ms delay, so the least time is 222 + 28 = 250 ms.
  EXPECT_GE(took, 222 + 14 * 2);
  EXPECT_LT(took, 300);
  EXPECT_EQ(d.Sent(), "\x1b[0;30m\r\n\x1b[!\r\n");
  EXPECT_EQ(d.Line->TakeByte(), 'X') << "the byte after the reply was dropped, the next one stays";
  EXPECT_NE(d.Video.RowText(1).find("Checking for RIP"), std::string::npos);
  EXPECT_NE(d.Video.RowText(2).find("Rip Detected"), std::string::npos);
}

TEST(DetectRipTest, NoReplyGivesUpAfterThePasses) {
  RipDoor d("");
  int64_t start = d.Clock.MonotonicMs();
  EXPECT_FALSE(DetectRip(d.Door));
  int64_t took = d.Clock.MonotonicMs() - start;
  // The pass count is tested after the body, with passes <= 666, so a silent line takes 667
  // passes: 222 + 1334 = 1556 ms.
  EXPECT_GE(took, 222 + 667 * 2);
  // Every 50th empty pass also gives up a time slice, 13 times in 667 passes. At 1 ms each that
  // adds 13 ms at most; at the usual 20 ms it would add 260 and break the limit.
  EXPECT_LE(took, 1600) << "within its 1.6 seconds";
  EXPECT_EQ(d.Door.Session.GraphicsMode, 3);
  EXPECT_EQ(d.Door.Detect.IdleBlockMs, 20) << "idle waits get their length back";
}

TEST(DetectRipTest, OnlyTheFirstThreeBytesCount) {
  struct Case {
    // The first reply has 14 bytes and ends the wait early, yet fails because RIP is not at its
    // start. The bare "RIP" runs through all the passes and still counts, and "rip" shows that
    // case matters.
    std::string Reply;
    bool Rip;
  } cases[] = {{"xRIPSCRIP01540", false}, {"RIP", true}, {"RI", false}, {"rip", false}};
  for (const auto& c : cases) {
    RipDoor d(c.Reply);
    EXPECT_EQ(DetectRip(d.Door), c.Rip) << c.Reply;
  }
}

TEST(DetectRipTest, FifteenthByteOnReachesTheGame) {
  RipDoor d("RIPSCRIP015400ABC");
  EXPECT_TRUE(DetectRip(d.Door));
  // Fourteen bytes end the loop at the last 0, DetectRip then drops one more, the A, and B is the
  // first key left.
  EXPECT_EQ(WaitKey(d.Door), 'B');
}

TEST(DetectRipTest, LocalSessionsAreNotAsked) {
  testing::TestDoor d(false);
  EXPECT_FALSE(DetectRip(d.Door));
  EXPECT_EQ(d.Sent(), "");
  // The clock has not moved, so the local check comes before the 222 ms delay as well as before
  // the query.
  EXPECT_EQ(d.Clock.MonotonicMs(), 0);
}

TEST(DetectRipTest, CarrierLossEndsTheCall) {
  RipDoor d("");
  static_cast<AnsweringLine*>(d.Line)->HangUpOnQuery = true;
  try {
    DetectRip(d.Door);
    FAIL() << "DetectRip returned";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.Code, 0);
  }
  EXPECT_EQ(d.Row(4).rfind("Carrier Dropped, returning to BBS.", 0), 0u);
  // ProgramExit skips the Restore call after the loop, so once the block has been lowered it is
  // the destructor of BlockAtMost that puts the 20 back.
  EXPECT_EQ(d.Door.Detect.IdleBlockMs, 20) << "the ending's waits get their length back";
}

// A terminal for CHARSET AUTO: it keeps the cursor's row and column as a
// CP437 or a UTF-8 terminal would and answers ESC [ 6 n with them after
// `delayMs` of the test clock (never, when negative); a RIP terminal also
// answers the RIP query.
class ScriptedTerminal : public testing::MemoryLine {
 public:
  enum class Kind { Cp437, Utf8, Rip };
  ScriptedTerminal(testing::FakeClock& clock, Kind kind, int delayMs) : Clock_(clock), Kind_(kind), Delay_(delayMs) {}
  void Send(uint8_t byte) override {
    testing::MemoryLine::Send(byte);
    if (!Sequence_.empty() || byte == 0x1b) {
      Sequence_ += static_cast<char>(byte);
      // This query needs its own comparison: "!" is below 0x40, so the general rule for a final
      // byte further down would not end the sequence, and later text would be swallowed into it.
      if (Sequence_ == "\x1b[!") {
        if (Kind_ == Kind::Rip) Answer("RIPSCRIP015400");
        Sequence_.clear();
      } else if (Sequence_ == "\x1b[6n") {
        Answer("\x1b[" + std::to_string(Row_) + ";" + std::to_string(Column_) + "R");
        Sequence_.clear();
      } else if ((Sequence_.size() == 2 && byte != '[') || (Sequence_.size() > 2 && byte >= 0x40)) {
        Sequence_.clear();
      }
    } else if (byte == '\r') {
      Column_ = 1;
    } else if (byte == '\n') {
      // After DetectRip's opening line end the cursor is at row 6, column 1. The three probe bytes
      // then leave a CP437 terminal at column 4 and a UTF-8 one at column 1, so the second reports
      // are 6;4 and 6;1.
      ++Row_;
    } else if (byte >= 0x20 && (Kind_ != Kind::Utf8 || Utf8Width(byte))) {
      ++Column_;
    }
  }
  void Pump() override {
    // Checking the front is enough: the delay is the same for all answers and the clock runs
    // forward, so they are queued in the order they fall due.
    while (!Answers_.empty() && Clock_.MonotonicMs() >= Answers_.front().first) {
      Type(Answers_.front().second);
      Answers_.erase(Answers_.begin());
    }
  }

 private:
  void Answer(const std::string& text) {
    if (Delay_ >= 0) Answers_.push_back({Clock_.MonotonicMs() + Delay_, text});
  }
  // Whether the byte ends a character that takes a column (U+FEFF takes none).
  bool Utf8Width(uint8_t byte) {
    // Bytes gather in Utf8_ until the length given by the lead byte is reached. EF asks for three,
    // so EF and BB return false as unfinished, and BF completes U+FEFF, which returns false as
    // zero width. C3 A9 would return true on its second byte.
    Utf8_ = byte < 0x80 ? std::string() : Utf8_ + static_cast<char>(byte);
    if (byte < 0x80) return true;
    if ((byte & 0xC0) != 0x80) return false;
    size_t need = (Utf8_[0] & 0xF0) == 0xE0 ? 3 : (Utf8_[0] & 0xE0) == 0xC0 ? 2 : 4;
    if (Utf8_.size() < need) return false;
    bool zeroWidth = Utf8_ == "\xef\xbb\xbf";
    Utf8_.clear();
    return !zeroWidth;
  }
  testing::FakeClock& Clock_;
  Kind Kind_;
  int Delay_;
  int Row_ = 5, Column_ = 1;
  std::string Sequence_, Utf8_;
  std::vector<std::pair<int64_t, std::string>> Answers_;
};

struct AutoDoor : testing::TestDoor {
  ScriptedTerminal* Terminal;
  AutoDoor(ScriptedTerminal::Kind kind, int delayMs) {
    auto t = std::make_unique<ScriptedTerminal>(Clock, kind, delayMs);
    Terminal = t.get();
    Line = t.get();
    Door.Channel.Backend = std::make_unique<testing::LineBackend>(*Line);
    Door.Line = std::move(t);
    Door.Session.CharsetSetting = Charset::Auto;
  }
};

// With both six-byte reports waiting, they are in by pass 12, and 50 quiet passes later the loop
// ends at pass 62, about 350 ms in. Without two reports it runs to the pass limit, hence the 1600
// ms rows.
TEST(CharsetAutoTest, EachTerminalIsFoundInTheTimeOfTheRipQuery) {
  using Kind = ScriptedTerminal::Kind;
  struct Case {
    ScriptedTerminal::Kind Kind;
    int DelayMs;
    const char* Type;
    bool Rip, Utf8;
    int64_t AtMostMs;
  } cases[] = {
      {Kind::Utf8, 30, "", false, true, 500},                 // both reports in and no RIP reply after them: done
      {Kind::Cp437, 30, "", false, false, 500},               // three columns apart
      {Kind::Cp437, 30, "xterm", false, false, 500},          // the columns win over the type
      {Kind::Rip, 30, "", true, false, 500},                  // a RIP terminal is a CP437 one
      {Kind::Utf8, -1, "", false, false, 1600},               // no report
      {Kind::Utf8, -1, "XTERM-256COLOR", false, true, 1600},  // no report, but a telnet type that says so
      {Kind::Utf8, -1, "ANSI", false, false, 1600},
      {Kind::Utf8, 3000, "", false, false, 1600},  // too late
  };
  for (const auto& c : cases) {
    AutoDoor d(c.Kind, c.DelayMs);
    d.Terminal->set_terminal_type(c.Type);
    EXPECT_EQ(DetectRip(d.Door), c.Rip);
    EXPECT_EQ(d.Door.Session.Utf8Terminal, c.Utf8) << c.DelayMs << " " << c.Type;
    EXPECT_EQ(d.Terminal->utf8(), c.Utf8);
    EXPECT_EQ(d.Shows("UTF-8 Detected"), c.Utf8);
    EXPECT_LE(d.Clock.MonotonicMs(), c.AtMostMs) << c.DelayMs << " " << c.Type;
    EXPECT_EQ(d.Sent().substr(0, 27), "\x1b[0;30m\r\n\x1b[6n\xef\xbb\xbf\x1b[6n\x1b[!\r\n");
    // Whenever the reports come, they are no keys.
    d.Clock.Advance(5000);
    d.Line->Type("k");
    // In the 3000 ms row the reports fall due after DetectRip has returned, so here it is the key
    // reader that must discard them whole.
    EXPECT_EQ(WaitKey(d.Door), 'k') << c.DelayMs << " " << c.Type;
    EXPECT_FALSE(KeyWaiting(d.Door));
  }
}

TEST(CharsetAutoTest, ReportsAreTakenOutOfTheAnswer) {
  struct Case {
    std::string Bytes, Rest, Partial;
    size_t Reports;
  } cases[] = {
      {"RIPSCRIP015400\x1b[5;1R\x1b[5;4R", "RIPSCRIP015400", "", 2},
      {"\x1b[5;1RRIP\x1b[12", "RIP", "\x1b[12", 1},
      {"\x1b[5R\x1bx\x1b[;1R", "\x1b[5R\x1bx\x1b[;1R", "", 0},  // not reports: the reply keeps them
      {"\x1b", "", "\x1b", 0},
  };
  for (const auto& c : cases) {
    TerminalAnswer a = SplitTerminalAnswer(c.Bytes);
    EXPECT_EQ(a.Rest, c.Rest);
    EXPECT_EQ(a.Partial, c.Partial);
    EXPECT_EQ(a.Reports.size(), c.Reports);
  }
  TerminalAnswer a = SplitTerminalAnswer("\x1b[24;80R");
  ASSERT_EQ(a.Reports.size(), 1u);
  EXPECT_EQ(a.Reports[0].Row, 24);
  EXPECT_EQ(a.Reports[0].Column, 80);
}

// Probes that answer as a test says, counting the idle calls.
struct ScriptedProbes : MultitaskerProbes {
  bool Desqview = false, Windows = false;
  DosVersion Answer;  // what Version() says
  TrueVersion Truth;
  int Pauses = 0, Releases = 0, Idles = 0;
  bool DesqviewPresent() override { return Desqview; }
  bool WindowsEnhancedMode() override { return Windows; }
  DosVersion Version() override { return Answer; }
  TrueVersion TrueDosVersion() override { return Truth; }
  void ReleaseTimeSlice() override { ++Releases; }
  void DesqviewPause() override { ++Pauses; }
  void IdleCall() override { ++Idles; }
};

// The first row would match all three of DESQview, Windows and OS/2, so it fixes their order. A
// reported version 5 with a true major of 4 gives 0, and a reported 4 gives 0 whatever the true
// version, as that is looked up for majors 5 to 9.
TEST(DetectMultitaskerTest, ProbesInOrder) {
  struct Case {
    bool Desqview, Windows;
    int Major, TrueMajor;
    bool Is550;
    uint8_t Type;
  } cases[] = {
      {true, true, 20, 0, false, 1},   {false, true, 20, 0, false, 2}, {false, false, 20, 0, false, 3},
      {false, false, 10, 0, false, 3}, {false, false, 5, 5, true, 4},  {false, false, 6, 6, false, 5},
      {false, false, 5, 4, false, 0},  {false, false, 4, 7, false, 0}, {false, false, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    testing::TestDoor d;
    auto probes = std::make_unique<ScriptedProbes>();
    probes->Desqview = c.Desqview;
    probes->Windows = c.Windows;
    probes->Answer.Major = c.Major;
    probes->Truth = {c.TrueMajor, c.Is550};
    d.Door.Probes = std::move(probes);
    DetectMultitasker(d.Door);
    EXPECT_EQ(d.Door.Detect.MultitaskerType, c.Type) << c.Major << " " << c.TrueMajor;
  }
}

TEST(ShowMultitaskerLineTest, NamesTheMultitaskerAndGivesUpASlice) {
  struct Case {
    uint8_t Type;
    bool Desqview;
    const char* Text;
    int Pauses, Releases, Idles;
  } cases[] = {
      {0, false, "No Multiplexer Detected", 0, 0, 1},
      {1, true, "DESQview Detected", 1, 0, 0},
      {1, false, "DESQview Detected", 0, 0, 0},
      {2, false, "Windows 3.xx Detected", 0, 1, 0},
      {3, false, "OS/2 Detected", 0, 1, 0},
      {4, false, "Win/NT Detected", 0, 1, 0},
      {5, false, "Dos 5.0 with Network Detected", 0, 1, 0},
      {6, false, "Dos 5.0+ Detected", 0, 0, 1},
  };
  for (const auto& c : cases) {
    testing::TestDoor d;
    auto probes = std::make_unique<ScriptedProbes>();
    // The door takes ownership of the probes, so this pointer is kept to read the counters
    // afterwards; it is valid while d lives.
    auto* p = probes.get();
    d.Door.Probes = std::move(probes);
    d.Door.Detect.MultitaskerType = c.Type;
    d.Door.Detect.DesqviewPresent = c.Desqview;
    ShowMultitaskerLine(d.Door);
    EXPECT_EQ(d.Row(1).substr(0, std::string(c.Text).size()), c.Text);
    // The name is written to the local screen alone, so the colour change is all the caller
    // receives.
    EXPECT_EQ(d.Sent(), "\x1b[32m") << "green on black";
    EXPECT_EQ(p->Pauses, c.Pauses) << c.Text;
    EXPECT_EQ(p->Releases, c.Releases) << c.Text;
    EXPECT_EQ(p->Idles, c.Idles) << c.Text;
  }
}

TEST(GiveUpTimeSliceTest, ReturnsAtOnceWhenTheCallerHasTyped) {
  testing::TestDoor d;
  d.Door.Detect.IdleBlockMs = 5000;
  d.Line->Type("k");
  GiveUpTimeSlice(d.Door);
  // The waiting key ends the idle wait without being consumed, which is why TakeByte has to remove
  // it before the second call can sleep the full 5000 ms.
  EXPECT_EQ(d.Clock.MonotonicMs(), 0);
  d.Sent();
  d.Line->TakeByte();
  GiveUpTimeSlice(d.Door);
  EXPECT_EQ(d.Clock.MonotonicMs(), 5000) << "with nothing to wait on it sleeps its time";
}

}  // namespace
}  // namespace zw::door
