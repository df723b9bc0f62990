/*
 * Runs the start-up detection and the idle calls against fake terminals on a fake clock, so that
 * timing is checked exactly. The fake lines override Send to watch what the door writes and type a
 * reply back, either at once or later from Pump, when the test clock has reached its due time.
 * Each fixture hands its line over to the door but keeps a raw pointer, and the channel's back end
 * is built on that same object. The multitasker tests replace the door's probes instead and read
 * the resulting type or the counts of idle calls.
 */
#include "door/detect.h"

#include <gtest/gtest.h>

#include "door/console.h"
#include "tests/support/test_door.h"

namespace zw::door {
namespace {

// A terminal that answers the RIP query as soon as it sees it.
class AnsweringLine : public platform::MemoryLine {
 public:
  explicit AnsweringLine(std::string reply) : reply_(std::move(reply)) {}
  void Send(uint8_t byte) override {
    MemoryLine::Send(byte);
    // The length check must come first: with fewer than three bytes, size() - 3 would wrap around
    // and compare would throw. Looking at the tail alone makes the reply go out on the very byte
    // that completes the query.
    if (output().size() < 3 || output().compare(output().size() - 3, 3, "\x1b[!") != 0) return;
    Type(reply_);
    // The carrier goes only after the query, so the loss is met inside DetectRip and not before it
    // starts.
    if (hangUpOnQuery) set_carrier(false);
  }
  bool hangUpOnQuery = false;

 private:
  std::string reply_;
};

struct RipDoor : testing::TestDoor {
  explicit RipDoor(std::string reply) {
    auto answering = std::make_unique<AnsweringLine>(std::move(reply));
    // Taken before the move below, after which the door owns the object; the pointer holds for as
    // long as door.line is not replaced.
    line = answering.get();
    door.channel.backend = std::make_unique<testing::LineBackend>(*line);
    door.line = std::move(answering);
  }
};

TEST(DetectRipTest, FourteenByteReplyIsFoundWithoutWaitingForThePassLimit) {
  // RIPSCRIP015400 is fourteen bytes, the carriage return is the fifteenth and X the sixteenth.
  RipDoor d("RIPSCRIP015400\rX");
  int64_t start = d.clock.MonotonicMs();
  EXPECT_TRUE(DetectRip(d.door));
  int64_t took = d.clock.MonotonicMs() - start;
  // 222 ms plus 2 ms for each of fourteen bytes makes 250. The upper bound of 300 is far below the
  // 1556 ms that a silent terminal costs, so a wait to the end would show.
  EXPECT_GE(took, 222 + 14 * 2);
  EXPECT_LT(took, 300);
  EXPECT_EQ(d.Sent(), "\x1b[0;30m\r\n\x1b[!\r\n");
  EXPECT_EQ(d.line->TakeByte(), 'X') << "the byte after the reply was dropped, the next one stays";
  EXPECT_NE(d.video.RowText(1).find("Checking for RIP"), std::string::npos);
  EXPECT_NE(d.video.RowText(2).find("Rip Detected"), std::string::npos);
}

TEST(DetectRipTest, NoReplyGivesUpAfterThePasses) {
  RipDoor d("");
  int64_t start = d.clock.MonotonicMs();
  EXPECT_FALSE(DetectRip(d.door));
  int64_t took = d.clock.MonotonicMs() - start;
  // 222 + 667 * 2 is 1556 ms, which leaves 44 ms up to the limit below.
  EXPECT_GE(took, 222 + 667 * 2);
  EXPECT_LE(took, 1600) << "within its 1.6 seconds";
  EXPECT_EQ(d.door.session.GraphicsMode, 3);
  EXPECT_EQ(d.door.detect.IdleBlockMs, 20) << "idle waits get their length back";
}

TEST(DetectRipTest, OnlyTheFirstThreeBytesCount) {
  // The match starts at the very first byte, is case-sensitive and needs no more than RIP itself,
  // so a stray byte in front spoils an otherwise good reply.
  struct Case {
    std::string reply;
    bool rip;
  } cases[] = {{"xRIPSCRIP01540", false}, {"RIP", true}, {"RI", false}, {"rip", false}};
  for (const auto& c : cases) {
    RipDoor d(c.reply);
    EXPECT_EQ(DetectRip(d.door), c.rip) << c.reply;
  }
}

TEST(DetectRipTest, FifteenthByteOnReachesTheGame) {
  RipDoor d("RIPSCRIP015400ABC");
  EXPECT_TRUE(DetectRip(d.door));
  // A is the fifteenth byte and is dropped with the reply, so the first key the game sees is B.
  EXPECT_EQ(WaitKey(d.door), 'B');
}

TEST(DetectRipTest, LocalSessionsAreNotAsked) {
  // With false the door has no remote caller: nothing may be sent, and not even the first wait may
  // run.
  testing::TestDoor d(false);
  EXPECT_FALSE(DetectRip(d.door));
  EXPECT_EQ(d.Sent(), "");
  EXPECT_EQ(d.clock.MonotonicMs(), 0);
}

TEST(DetectRipTest, CarrierLossEndsTheCall) {
  RipDoor d("");
  // The cast holds because RipDoor always puts an AnsweringLine here. The flag must be set before
  // DetectRip sends its query.
  static_cast<AnsweringLine*>(d.line)->hangUpOnQuery = true;
  // The end of the program arrives as a ProgramExit exception, so a normal return is the failure.
  try {
    DetectRip(d.door);
    FAIL() << "DetectRip returned";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  // rfind with position 0 can match only at the start of the row, which makes this a test for a
  // prefix.
  EXPECT_EQ(d.Row(4).rfind("Carrier Dropped, returning to BBS.", 0), 0u);
}

// A terminal for CHARSET AUTO: it keeps the cursor's row and column as a
// CP437 or a UTF-8 terminal would and answers ESC [ 6 n with them after
// `delayMs` of the test clock (never, when negative); a RIP terminal also
// answers the RIP query.
class ScriptedTerminal : public platform::MemoryLine {
 public:
  // Only Utf8 counts by whole characters; Rip moves one column per byte, just as Cp437 does.
  enum class Kind { Cp437, Utf8, Rip };
  ScriptedTerminal(platform::FakeClock& clock, Kind kind, int delayMs) : clock_(clock), kind_(kind), delay_(delayMs) {}
  void Send(uint8_t byte) override {
    MemoryLine::Send(byte);
    // Bytes of an escape sequence move no cursor. They are collected until a query is recognised
    // or the sequence ends.
    if (!sequence_.empty() || byte == 0x1b) {
      sequence_ += static_cast<char>(byte);
      // The exclamation mark is below 0x40 and would not end a sequence by the general rule below,
      // so without this match the bytes after the query would be swallowed too.
      if (sequence_ == "\x1b[!") {
        if (kind_ == Kind::Rip) Answer("RIPSCRIP015400");
        sequence_.clear();
      } else if (sequence_ == "\x1b[6n") {
        // The position is fixed when the query arrives, not when the delayed answer is delivered,
        // so later output cannot change it.
        Answer("\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "R");
        sequence_.clear();
      } else if ((sequence_.size() == 2 && byte != '[') || (sequence_.size() > 2 && byte >= 0x40)) {
        // A sequence ends at its second byte unless that is a bracket, and otherwise at the first
        // later byte of 0x40 or more: ESC [ 0 ; 3 0 m ends at the m.
        sequence_.clear();
      }
    } else if (byte == '\r') {
      column_ = 1;
    } else if (byte == '\n') {
      ++row_;
    } else if (byte >= 0x20 && (kind_ != Kind::Utf8 || Utf8Width(byte))) {
      // The bytes EF BB BF move a CP437 terminal from column 1 to 4 and leave a UTF-8 terminal at
      // 1. That difference is what the detection measures.
      ++column_;
    }
  }
  void Pump() override {
    // The delay is the same for all answers, so the queue is in order of due time and checking the
    // front is enough.
    while (!answers_.empty() && clock_.MonotonicMs() >= answers_.front().first) {
      Type(answers_.front().second);
      answers_.erase(answers_.begin());
    }
  }

 private:
  void Answer(const std::string& text) {
    if (delay_ >= 0) answers_.push_back({clock_.MonotonicMs() + delay_, text});
  }
  // Whether the byte ends a character that takes a column (U+FEFF takes none).
  bool Utf8Width(uint8_t byte) {
    // A byte below 0x80 is a character by itself and throws away any unfinished sequence; other
    // bytes are gathered until the character is whole.
    utf8_ = byte < 0x80 ? std::string() : utf8_ + static_cast<char>(byte);
    if (byte < 0x80) return true;
    if ((byte & 0xC0) != 0x80) return false;
    // The first byte gives the length: EF masked with F0 is E0, so three bytes are needed. EF and
    // BB return false as unfinished, and BF completes U+FEFF, which also returns false because it
    // has no width.
    size_t need = (utf8_[0] & 0xF0) == 0xE0 ? 3 : (utf8_[0] & 0xE0) == 0xC0 ? 2 : 4;
    if (utf8_.size() < need) return false;
    bool zeroWidth = utf8_ == "\xef\xbb\xbf";
    utf8_.clear();
    return !zeroWidth;
  }
  platform::FakeClock& clock_;
  Kind kind_;
  int delay_;
  int row_ = 5, column_ = 1;
  std::string sequence_, utf8_;
  std::vector<std::pair<int64_t, std::string>> answers_;
};

struct AutoDoor : testing::TestDoor {
  ScriptedTerminal* terminal;
  AutoDoor(ScriptedTerminal::Kind kind, int delayMs) {
    auto t = std::make_unique<ScriptedTerminal>(clock, kind, delayMs);
    terminal = t.get();
    line = t.get();
    door.channel.backend = std::make_unique<testing::LineBackend>(*line);
    door.line = std::move(t);
    // This setting is what adds the two cursor position queries to the RIP query.
    door.session.CharsetSetting = Charset::Auto;
  }
};

TEST(CharsetAutoTest, EachTerminalIsFoundInTheTimeOfTheRipQuery) {
  using Kind = ScriptedTerminal::Kind;
  struct Case {
    Kind kind;
    int delayMs;
    const char* type;
    bool rip, utf8;
    int64_t atMostMs;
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
    AutoDoor d(c.kind, c.delayMs);
    d.terminal->set_terminal_type(c.type);
    EXPECT_EQ(DetectRip(d.door), c.rip);
    EXPECT_EQ(d.door.session.Utf8Terminal, c.utf8) << c.delayMs << " " << c.type;
    EXPECT_EQ(d.terminal->utf8(), c.utf8);
    EXPECT_EQ(d.Shows("UTF-8 Detected"), c.utf8);
    EXPECT_LE(d.clock.MonotonicMs(), c.atMostMs) << c.delayMs << " " << c.type;
    // Both position queries surround the three bytes, so the difference between the reported
    // columns is the width the terminal gave them.
    EXPECT_EQ(d.Sent().substr(0, 27), "\x1b[0;30m\r\n\x1b[6n\xef\xbb\xbf\x1b[6n\x1b[!\r\n");
    // Whenever the reports come, they are no keys.
    d.clock.Advance(5000);
    // The clock is now past even the 3000 ms delay, so late reports can come in around this key.
    // WaitKey must still return k, and nothing may be left over as a key afterwards.
    d.line->Type("k");
    EXPECT_EQ(WaitKey(d.door), 'k') << c.delayMs << " " << c.type;
    EXPECT_FALSE(KeyWaiting(d.door));
  }
}

TEST(CharsetAutoTest, ReportsAreTakenOutOfTheAnswer) {
  // An unfinished sequence at the end goes to partial, since its remaining bytes may still arrive;
  // what can no longer become a report stays in rest, in its old order.
  struct Case {
    std::string bytes, rest, partial;
    size_t reports;
  } cases[] = {
      {"RIPSCRIP015400\x1b[5;1R\x1b[5;4R", "RIPSCRIP015400", "", 2},
      {"\x1b[5;1RRIP\x1b[12", "RIP", "\x1b[12", 1},
      {"\x1b[5R\x1bx\x1b[;1R", "\x1b[5R\x1bx\x1b[;1R", "", 0},  // not reports: the reply keeps them
      {"\x1b", "", "\x1b", 0},
  };
  for (const auto& c : cases) {
    TerminalAnswer a = SplitTerminalAnswer(c.bytes);
    EXPECT_EQ(a.rest, c.rest);
    EXPECT_EQ(a.partial, c.partial);
    EXPECT_EQ(a.reports.size(), c.reports);
  }
  TerminalAnswer a = SplitTerminalAnswer("\x1b[24;80R");
  // ASSERT leaves the test on failure, so the indexing below never touches an empty vector.
  ASSERT_EQ(a.reports.size(), 1u);
  EXPECT_EQ(a.reports[0].row, 24);
  EXPECT_EQ(a.reports[0].column, 80);
}

// Probes that answer as a test says, counting the idle calls.
struct ScriptedProbes : MultitaskerProbes {
  bool desqview = false, windows = false;
  DosVersion version;
  TrueVersion truth;
  int pauses = 0, releases = 0, idles = 0;
  bool DesqviewPresent() override { return desqview; }
  bool WindowsEnhancedMode() override { return windows; }
  DosVersion Version() override { return version; }
  TrueVersion TrueDosVersion() override { return truth; }
  void ReleaseTimeSlice() override { ++releases; }
  void DesqviewPause() override { ++pauses; }
  void IdleCall() override { ++idles; }
};

TEST(DetectMultitaskerTest, ProbesInOrder) {
  // The rows show the precedence: DESQview beats Windows, and Windows beats the version number.
  // Majors 10 and 20 give type 3. For types 4 and 5 both the reported and the true major are 5 or
  // more, while 5 with a true 4, or 4 with a true 7, gives 0.
  struct Case {
    bool desqview, windows;
    int major, trueMajor;
    bool is550;
    uint8_t type;
  } cases[] = {
      {true, true, 20, 0, false, 1},   {false, true, 20, 0, false, 2}, {false, false, 20, 0, false, 3},
      {false, false, 10, 0, false, 3}, {false, false, 5, 5, true, 4},  {false, false, 6, 6, false, 5},
      {false, false, 5, 4, false, 0},  {false, false, 4, 7, false, 0}, {false, false, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    testing::TestDoor d;
    auto probes = std::make_unique<ScriptedProbes>();
    probes->desqview = c.desqview;
    probes->windows = c.windows;
    probes->version.major = c.major;
    probes->truth = {c.trueMajor, c.is550};
    d.door.probes = std::move(probes);
    DetectMultitasker(d.door);
    EXPECT_EQ(d.door.detect.MultitaskerType, c.type) << c.major << " " << c.trueMajor;
  }
}

TEST(ShowMultitaskerLineTest, NamesTheMultitaskerAndGivesUpASlice) {
  // Types 2 to 5 release a time slice, while 0 and 6 make the idle call. Type 1 pauses only when
  // DesqviewPresent is set too; without it the name is still shown but no idle call is made.
  struct Case {
    uint8_t type;
    bool desqview;
    const char* text;
    int pauses, releases, idles;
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
    // Kept to read the counters after the door has taken ownership of the probes.
    auto* p = probes.get();
    d.door.probes = std::move(probes);
    d.door.detect.MultitaskerType = c.type;
    d.door.detect.DesqviewPresent = c.desqview;
    ShowMultitaskerLine(d.door);
    EXPECT_EQ(d.Row(1).substr(0, std::string(c.text).size()), c.text);
    EXPECT_EQ(d.Sent(), "\x1b[32m") << "green on black";
    EXPECT_EQ(p->pauses, c.pauses) << c.text;
    EXPECT_EQ(p->releases, c.releases) << c.text;
    EXPECT_EQ(p->idles, c.idles) << c.text;
  }
}

TEST(GiveUpTimeSliceTest, ReturnsAtOnceWhenTheCallerHasTyped) {
  testing::TestDoor d;
  // Long enough that a wait which ignored the typed key would show on the clock.
  d.door.detect.IdleBlockMs = 5000;
  d.line->Type("k");
  GiveUpTimeSlice(d.door);
  EXPECT_EQ(d.clock.MonotonicMs(), 0);
  d.Sent();
  // Takes the k away again, so that the second call finds no input and has to sleep its full time.
  d.line->TakeByte();
  GiveUpTimeSlice(d.door);
  EXPECT_EQ(d.clock.MonotonicMs(), 5000) << "with nothing to wait on it sleeps its time";
}

}  // namespace
}  // namespace zw::door
