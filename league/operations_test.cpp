/*
 * Runs the league commands on real files in a temporary directory and judges them by what they
 * leave behind: exit code, report text, directory listings and log. The hub fixture gets its own
 * key from InitBoard and puts one member on the roster under a key the tests know, so they can
 * sign packets in that member's name. Packets go in as files under in or insecure and end as
 * standings, refused files or log lines. In the other direction the roster and a published puzzle
 * leave through spool and a flow file in outb.
 */
#include "league/operations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "league/exchange.h"
#include "league/files.h"
#include "platform/os/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace zw::league {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

const Address kHub{21, 1, 100, 0}, kOne{21, 1, 101, 0};

// One byte repeated fills the whole seed, so equal fills give equal keys: Key(2) here signs as the
// member whose public half the fixture put on the roster, and Key(9) signs as a stranger.
SigningKey Key(uint8_t fill) {
  Seed seed{};
  seed.fill(fill);
  return KeyFromSeed(seed);
}

// Sorted, because directory_iterator promises no order and the tests compare whole lists. A
// directory that does not exist reads as an empty one, so a check for no files also holds before a
// command has made it.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A hub's league directory with one member on its roster.
struct HubDirectory {
  TempDir dir;
  Board board;
  testing::FakeClock clock;
  HubDirectory() {
    for (const char* d : {"outb", "in", "insecure", "door"}) fs::create_directory(dir.path() + "/" + d);
    InitOptions init;
    init.ConfigPath = dir.path() + "/league.cfg";
    init.Config.Name = "Crossword Cup";
    init.Config.Own = init.Config.Hub = kHub;
    init.Config.Board = "Hub";
    init.Config.Outbound = dir.path() + "/outb";
    init.Config.Inbound = dir.path() + "/in";
    init.Config.Insecure = dir.path() + "/insecure";
    init.Config.Door = dir.path() + "/door";
    // Hold makes the flow file an .HLO, the extension the Send test plants in capitals beforehand.
    init.Config.SendFlavour = Flavour::Hold;
    init.Config.DefaultZone = 21;
    Report r = InitBoard(init);
    EXPECT_EQ(r.Code, 0) << r.Err;
    Report load;
    board = *LoadBoard(init.ConfigPath, load);
    // The fill 2 here must match the default key of Scores below, or the member's good packets
    // would fail their signature check.
    Report added = RosterAdd(board, clock, "21:1/101", ToHex(Key(2).Public), "One");
    EXPECT_EQ(added.Code, 0) << added.Err;
  }
  // A member's scores packet, as it arrives.
  std::string Scores(uint64_t sequence, int points, uint8_t key = 2) {
    Packet p;
    p.League = "Crossword Cup";
    p.From = kOne;
    p.To = kHub;
    p.Sequence = sequence;
    p.Kind = PacketKind::Scores;
    p.BoardName = "One";
    p.Scores = {{kOne, "JANE", 1, points, 1}};
    return FormatPacket(p, Key(key));
  }
};

const std::string kPuzzle =
    "Small one\r\n3\r\n3\r\nThe Sysop\r\n---------------------------------------------------- ACROSS\r\n"
    "1,1 CAT\r\nFeline\r\n\r\n1,3 EYE\r\nYou see with it\r\n\r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 CUE\r\nHint for an actor\r\n\r\n3,1 TEE\r\nGolf peg\r\n\r\n"
    "---------------------------------------------------- END\r\n";

TEST(Init, TheKeyIsTheOwnersAloneAndNeverShownOrReplaced) {
  HubDirectory hub;
  const std::string key = hub.dir.path() + "/league.key";
  struct stat st {};
  ASSERT_EQ(stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string secret = hub.dir.Read("league.key");
  // Drops the line end, so that the searches for the secret further down match the bare digits
  // wherever they might be printed.
  secret.pop_back();
  InitOptions again;
  again.ConfigPath = hub.dir.path() + "/league.cfg";
  again.Config = hub.board.Config;
  Report r = InitBoard(again);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("never replaced"), std::string::npos);
  EXPECT_EQ(hub.dir.Read("league.key"), secret + "\n");

  InitOptions other;
  // The directory second does not exist yet, so this also shows that InitBoard makes the path it
  // needs.
  other.ConfigPath = hub.dir.path() + "/second/league.cfg";
  other.Config = hub.board.Config;
  Report made = InitBoard(other);
  ASSERT_EQ(made.Code, 0) << made.Err;
  std::string otherSecret = hub.dir.Read("second/league.key");
  otherSecret.pop_back();
  EXPECT_EQ(made.Out.find(otherSecret), std::string::npos) << "the private key is never printed";
  // The key file holds the seed in hexadecimal. Deriving the public key from it again proves that
  // the key printed belongs to the key written.
  EXPECT_NE(made.Out.find(ToHex(KeyFromSeed(*FromHex<32>(otherSecret)).Public)), std::string::npos);

  // A key others may read is not used.
  chmod(key.c_str(), 0644);
  Report send = Send(hub.board, hub.clock, false);
  EXPECT_EQ(send.Code, 1);
  EXPECT_NE(send.Err.find("chmod 600"), std::string::npos);
  EXPECT_EQ(send.Out.find(secret), std::string::npos);
  EXPECT_EQ(send.Err.find(secret), std::string::npos);
}

TEST(Toss, TakesGoodPacketsAndMovesTheRestAsideWithTheirReason) {
  HubDirectory hub;
  hub.dir.Write("puzzle.txt", kPuzzle);
  // Puzzle 1 goes out first, since the scores packets below all report on puzzle 1; the door's
  // copy carries that number as ._01.
  ASSERT_EQ(Publish(hub.board, hub.clock, {hub.dir.path() + "/puzzle.txt"}).Code, 0);
  EXPECT_EQ(Names(hub.dir.path() + "/door"), std::vector<std::string>{"ZWPUZZLE._01"});
  // Each of the packets after this one has a single thing wrong with it, so the reason logged
  // shows which check caught it. The one from insecure is well signed and has a fresh sequence
  // number: only the directory it came through counts against it.
  hub.dir.Write("in/0000000a.zwl", hub.Scores(1, 3));
  hub.dir.Write("in/0000000b.ZWL", hub.Scores(2, 3, 9));              // another key
  hub.dir.Write("in/0000000c.zwl", hub.Scores(3, 3).substr(0, 200));  // cut short
  hub.dir.Write("in/0000000d.zwl.1", hub.Scores(1, 5));               // a copy of sequence 1, renamed by binkd
  hub.dir.Write("in/readme.txt", "not a packet");
  hub.dir.Write("insecure/0000000e.zwl", hub.Scores(4, 3));
  Report r = Toss(hub.board, hub.clock);
  EXPECT_EQ(r.Code, 0) << r.Err;
  // A file whose name is no packet file name is neither taken nor moved.
  EXPECT_EQ(Names(hub.dir.path() + "/in"), std::vector<std::string>{"readme.txt"});
  EXPECT_EQ(Names(hub.dir.path() + "/insecure"), std::vector<std::string>{});
  EXPECT_EQ(Names(hub.dir.path() + "/refused"),
            (std::vector<std::string>{"0000000b.ZWL", "0000000c.zwl", "0000000d.zwl.1", "0000000e.zwl"}));
  EXPECT_EQ(hub.dir.Read("refused/0000000c.zwl"), hub.Scores(3, 3).substr(0, 200)) << "moved whole";
  std::string log = hub.dir.Read("league.log");
  for (const char* why : {"0000000b.ZWL: its signature", "0000000c.zwl: not a JSON document",
                          "0000000d.zwl.1: sequence number 1 from 21:1/101 was taken before",
                          "0000000e.zwl: it came through the non-secure inbound", "took"}) {
    EXPECT_NE(log.find(why), std::string::npos) << why << "\n" << log;
  }
  Report standings = PrintStandings(hub.board, hub.clock);
  // 3 points, not 5: the first packet with sequence 1 counted, and the renamed copy with other
  // points changed nothing.
  EXPECT_NE(standings.Out.find("JANE, One: 3 points"), std::string::npos) << standings.Out;

  // A refused file of a name already aside keeps both.
  hub.dir.Write("in/0000000c.zwl", "damaged again");
  Toss(hub.board, hub.clock);
  // The second file of that name gets .1 added, so the first one's bytes stay as evidence.
  EXPECT_EQ(hub.dir.Read("refused/0000000c.zwl.1"), "damaged again");
}

TEST(Send, AttachesForBinkdUnderItsBusyFlag) {
  HubDirectory hub;
  hub.dir.Write("puzzle.txt", kPuzzle);
  Publish(hub.board, hub.clock, {hub.dir.path() + "/puzzle.txt"});
  // binkd in a session with the member: nothing goes, nothing is lost.
  hub.dir.Write("outb/00010065.BSY", "");
  Report busy = Send(hub.board, hub.clock, false);
  EXPECT_EQ(busy.Code, 1);
  EXPECT_NE(busy.Err.find("00010065.bsy is there"), std::string::npos) << busy.Err;
  EXPECT_EQ(Names(hub.dir.path() + "/outb"), std::vector<std::string>{"00010065.BSY"});
  // An empty spool shows that the flag is looked at before a packet is written there; the later
  // Send still finds both packets to go.
  EXPECT_TRUE(Names(hub.dir.path() + "/spool").empty());
  fs::remove(hub.dir.path() + "/outb/00010065.BSY");

  // A flow file binkd made in capitals is added to, not joined by a second.
  hub.dir.Write("outb/00010065.HLO", "^/elsewhere/old.pkt\n");
  Report sent = Send(hub.board, hub.clock, false);
  EXPECT_EQ(sent.Code, 0) << sent.Err;
  EXPECT_EQ(Names(hub.dir.path() + "/outb"), std::vector<std::string>{"00010065.HLO"});
  std::string flow = hub.dir.Read("outb/00010065.HLO");
  std::vector<std::string> spool = Names(hub.dir.path() + "/spool");
  ASSERT_EQ(spool.size(), 2u);  // the roster and the puzzle
  // rfind with position 0 can match only at the start, so the old entry must still be the first
  // line.
  EXPECT_EQ(flow.rfind("^/elsewhere/old.pkt\n", 0), 0u);
  // One old line and two new ones.
  EXPECT_EQ(std::count(flow.begin(), flow.end(), '\n'), 3);
  for (const std::string& name : spool) {
    // The leading line end makes the entry start its own line, not run on from the one before. The
    // ^ asks the mailer to delete the file once it is sent.
    EXPECT_NE(flow.find("\n^" + hub.dir.path() + "/spool/" + name + "\n"), std::string::npos) << flow;
  }
  for (const std::string& name : spool) {
    EXPECT_TRUE(IsPacketFileName(name));
    // Eight hexadecimal digits and .zwl.
    EXPECT_EQ(name.size(), 12u) << "8.3";
    EXPECT_TRUE(ParsePacket(hub.dir.Read("spool/" + name)).ok());
  }
  // What was sent is remembered, so a second run has nothing to do; with everything set, both
  // packets go again.
  EXPECT_EQ(Send(hub.board, hub.clock, false).Out, "nothing new to send\n");
  EXPECT_NE(Send(hub.board, hub.clock, true).Out.find("sent 2 packets"), std::string::npos);
}

TEST(Files, PacketFileNames) {
  struct Case {
    const char* name;
    bool packet;
  } cases[] = {
      {"0123abcd.zwl", true},   {"0123ABCD.ZWL", true},    {"0123abcd.zwl.1", true},  {"0123abcd.zwl.1234", true},
      {"0123abcd.zwl.", false}, {"0123abcd.zwl.x", false}, {"0123abcg.zwl", false},   {"0123abc.zwl", false},
      {"0123abcd.zw", false},   {"../3abcd.zwl", false},   {"0123abcd.zwl/x", false}, {"0123abcd.zwl.12345", false},
  };
  // A good name is eight hexadecimal digits and .zwl in either case, with at most a dot and one to
  // four digits after it, as binkd adds to a name already there. Anything holding a slash fails,
  // so such a name cannot lead out of its directory.
  for (const Case& c : cases) EXPECT_EQ(IsPacketFileName(c.name), c.packet) << c.name;
}

}  // namespace
}  // namespace zw::league
