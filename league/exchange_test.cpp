/*
 * Plays a small league in memory, one hub and two members, to check what TakePacket, PlanSend,
 * PublishPuzzle and MarkSent do together. League sets up the hub's roster and first puzzle;
 * SendAll turns a board's plan into signed packet texts, and TakeAll hands them to another board
 * and expects each to be taken. Sending changes the sender's state, so the order of the calls in a
 * test is part of what it checks.
 */
#include "league/exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "puzzle/codec.h"
#include "puzzle/reader.h"
#include "text/lines.h"

namespace zw::league {
namespace {

const Address kHub{21, 1, 100, 0}, kOne{21, 1, 101, 0}, kTwo{21, 1, 102, 0};
const char* kNow = "2026-12-01 20:15:07";

// The same fill byte gives the same key pair, so a test can sign as a board by its number: 1 is
// the hub, 2 and 3 the members.
SigningKey Key(uint8_t fill) {
  Seed seed{};
  seed.fill(fill);
  return KeyFromSeed(seed);
}

// Holds an escape character in the title and a star line under CAT, where the other words have an
// empty one, so that publishing has something to clear.
const std::string kPuzzle =
    "Small\x1b[2J one\r\n3\r\n3\r\nThe Sysop\r\n---------------------------------------------------- ACROSS\r\n"
    "1,1 CAT\r\nFeline\r\n*\r\n1,3 EYE\r\nYou see with it\r\n\r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 CUE\r\nHint for an actor\r\n\r\n3,1 TEE\r\nGolf peg\r\n\r\n"
    "---------------------------------------------------- END\r\n";

struct Board {
  LeagueConfig Config;
  SigningKey Signing;
  LeagueState State;
};

Board MakeBoard(const Address& own, uint8_t key) {
  Board b;
  b.Config.Name = "Crossword Cup";
  b.Config.Own = own;
  b.Config.Hub = kHub;
  b.Config.HubKey = Key(1).Public;
  b.Config.Board = "Board " + std::to_string(own.Node);
  b.Config.DefaultZone = 21;
  b.Signing = Key(key);
  return b;
}

// The hub with both members on its roster and one league puzzle.
struct League {
  Board Hub = MakeBoard(kHub, 1), One = MakeBoard(kOne, 2), Two = MakeBoard(kTwo, 3);
  League() {
    for (Board* m : {&One, &Two}) {
      Peer& p = Hub.State.Peers[m->Config.Own];
      p.OnRoster = true;
      p.Key = m->Signing.Public;
      // Without a revision above zero PlanSend would not see the roster as changed and would leave
      // it out.
      p.Revision = ++Hub.State.Revision;
    }
    EXPECT_TRUE(PublishPuzzle(Hub.State, kPuzzle).ok());
  }
  // What one board would send now, as files for each addressee.
  std::map<Address, std::vector<std::string>> SendAll(Board& from, const std::vector<Score>& own = {}) {
    std::map<Address, std::vector<std::string>> files;
    // Comes before the plan, which takes the hub's scores from its state.
    if (from.Config.IsHub()) MergeOwnScores(from.State, own);
    for (Outgoing& out : PlanSend(from.State, from.Config, from.Signing.Public, own, false).ToSend) {
      for (Packet& p : out.Packets) {
        // PlanSend leaves the numbers open; they count up separately for each addressee, and a
        // repeat would be refused.
        p.Sequence = ++from.State.Peers[out.To].LastSequence;
        files[out.To].push_back(FormatPacket(p, from.Signing));
      }
      MarkSent(from.State, from.Config, out, own);
    }
    return files;
  }
  // The files for one addressee; a member's all go to the hub.
  std::vector<std::string> Send(Board& from, const std::vector<Score>& own = {}, const Address& to = kHub) {
    // SendAll marks the packets for the other addressees as sent too, though they are dropped
    // here.
    return SendAll(from, own)[to];
  }
  static void TakeAll(Board& to, const std::vector<std::string>& files) {
    for (const std::string& f : files) {
      TakeResult r = TakePacket(to.State, to.Config, f, true, kNow);
      EXPECT_TRUE(r.Taken) << r.Summary;
    }
  }
};

std::map<ScoreKey, ScoreValue> ScoresOf(const LeagueState& s) {
  // Revisions are left out, since each board counts its own and equal standings could otherwise
  // compare as different.
  std::map<ScoreKey, ScoreValue> out;
  for (const auto& [k, v] : s.Scores) out[k] = v.Value;
  return out;
}

TEST(Exchange, APublishedPuzzleIsFreshAndSafe) {
  League league;
  const PuzzleEntry& e = league.Hub.State.Puzzles.at(1);
  // The escape byte has become a dot, so the rest of the sequence is plain text.
  EXPECT_EQ(e.Title, "Small.[2J one");
  text::TextLines lines(e.DoorText);
  puzzle::ReadResult r = puzzle::ParsePuzzle(lines);
  ASSERT_EQ(r.Error, puzzle::PuzzleError::None);
  EXPECT_FALSE(r.Puzzle.Across.at(0).Solved) << "every word unsolved";
  EXPECT_FALSE(PublishPuzzle(league.Hub.State, "no puzzle at all").ok());
  EXPECT_EQ(league.Hub.State.Puzzles.size(), 1u);
}

TEST(Exchange, EveryBoardEndsWithTheSameStandings) {
  League league;
  std::map<Address, std::vector<std::string>> first = league.SendAll(league.Hub);
  League::TakeAll(league.One, first[kOne]);
  League::TakeAll(league.Two, first[kTwo]);
  ASSERT_EQ(league.One.State.Puzzles.size(), 1u);
  EXPECT_EQ(league.One.State.Puzzles.at(1).DoorText, league.Hub.State.Puzzles.at(1).DoorText);
  EXPECT_EQ(league.One.State.Peers.at(kTwo).Name, "21:1/102") << "the roster, before Two named itself";

  League::TakeAll(league.Hub, league.Send(league.One, {{kOne, "JANE", 1, 3, 1}}));
  League::TakeAll(league.Hub, league.Send(league.Two, {{kTwo, "BOB", 1, 3, 1}}));
  // Jane solves another word: only her new total goes out.
  std::vector<std::string> again = league.Send(league.One, {{kOne, "JANE", 1, 6, 2}});
  ASSERT_EQ(again.size(), 1u);
  League::TakeAll(league.Hub, again);
  EXPECT_TRUE(league.Send(league.One, {{kOne, "JANE", 1, 6, 2}}).empty()) << "nothing changed";
  // With the hub's own callers' scores.
  std::map<Address, std::vector<std::string>> standings = league.SendAll(league.Hub, {{kHub, "HAL", 1, 3, 1}});
  // These files hold a new roster too, because the members named their boards in their scores
  // packets; the last check below depends on it.
  for (Board* m : {&league.One, &league.Two}) League::TakeAll(*m, standings[m->Config.Own]);
  EXPECT_EQ(ScoresOf(league.One.State), ScoresOf(league.Hub.State));
  EXPECT_EQ(ScoresOf(league.Two.State), ScoresOf(league.Hub.State));
  EXPECT_EQ(ScoresOf(league.Hub.State).size(), 3u);
  EXPECT_EQ(ScoresOf(league.Hub.State).at({kOne, "JANE", 1}), (ScoreValue{6, 2}));
  EXPECT_EQ(league.Two.State.Peers.at(kOne).Name, "Board 101");
}

TEST(Exchange, PacketsInAnyOrderOrTwiceGiveTheSameStandings) {
  League league;
  League::TakeAll(league.One, league.Send(league.Hub, {}, kOne));
  std::vector<std::string> files;
  for (int points = 1; points <= 6; ++points) {
    // Each pass raises the total, so each send gives one packet: six files with sequence numbers 1
    // to 6.
    for (const std::string& f : league.Send(league.One, {{kOne, "JANE", 1, points, points}})) files.push_back(f);
  }
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    // A fresh copy, so no sequence number counts as taken from the round before.
    Board hub = league.Hub;
    std::vector<std::string> order = files;
    std::shuffle(order.begin(), order.end(), rng);
    order.push_back(order[rng() % order.size()]);
    size_t refused = 0;
    // The repeat is the last of seven files, and its number has been taken by then.
    for (const std::string& f : order) refused += !TakePacket(hub.State, hub.Config, f, true, kNow).Taken;
    EXPECT_EQ(refused, 1u) << "the copy";
    // The highest total stands even when a lower one arrives after it.
    EXPECT_EQ(ScoresOf(hub.State).at({kOne, "JANE", 1}), (ScoreValue{6, 6}));
  }
}

TEST(Exchange, ARefusedPacketChangesNothingButTheCount) {
  League league;
  League::TakeAll(league.One, league.Send(league.Hub, {}, kOne));
  Packet p;
  p.League = "Crossword Cup";
  p.From = kOne;
  p.To = kHub;
  p.Sequence = 1;
  p.Kind = PacketKind::Scores;
  p.BoardName = "One";
  p.Scores = {{kOne, "JANE", 1, 3, 1}};
  // Signs after the change, so the signature fits and the refusal comes from the check the case is
  // about. Key 9 belongs to no board and gives the bad signature.
  auto with = [&p](auto change, uint8_t key = 2) {
    Packet q = p;
    change(q);
    return FormatPacket(q, Key(key));
  };
  const std::string good = FormatPacket(p, Key(2));
  struct Case {
    std::string bytes;
    bool secure;
    const char* why;
  } cases[] = {
      {good, false, "non-secure inbound"},
      {with([](Packet& q) { q.League = "Other Cup"; }), true, "for the league \"Other Cup\""},
      {with([](Packet& q) { q.To = kTwo; }), true, "addressed to 21:1/102"},
      {with([](Packet& q) {
         q.From = {21, 1, 199, 0};
       }),
       true, "21:1/199, which is not on the roster"},
      {with([](Packet&) {}, 9), true, "signature is not that of 21:1/101"},
      {with([](Packet& q) { q.Scores[0].Puzzle = 2; }), true, "league puzzle 2, which the hub never published"},
      {with([](Packet& q) { q.Kind = PacketKind::Standings; }), true, "only members take"},
      {good.substr(0, 100), true, "not a JSON document"},
  };
  for (const Case& c : cases) {
    LeagueState before = league.Hub.State;
    TakeResult r = TakePacket(league.Hub.State, league.Hub.Config, c.bytes, c.secure, kNow);
    EXPECT_FALSE(r.Taken);
    EXPECT_NE(r.Summary.find(c.why), std::string::npos) << r.Summary;
    EXPECT_EQ(ScoresOf(league.Hub.State), ScoresOf(before));
    EXPECT_EQ(league.Hub.State.PacketsRefused, before.PacketsRefused + 1);
    // A refusal must not use up the number, or the good packet after the loop, also number 1,
    // would be refused as a copy.
    EXPECT_FALSE(league.Hub.State.Peers.at(kOne).Taken.Has(1)) << c.why;
  }
  EXPECT_TRUE(TakePacket(league.Hub.State, league.Hub.Config, good, true, kNow).Taken);
  TakeResult replay = TakePacket(league.Hub.State, league.Hub.Config, good, true, kNow);
  EXPECT_FALSE(replay.Taken);
  EXPECT_NE(replay.Summary.find("taken before"), std::string::npos);

  // A member takes only the hub's packets: another member's key is no hub's.
  Packet forged = p;
  forged.From = kHub;
  forged.To = kOne;
  forged.Kind = PacketKind::Standings;
  forged.Scores = {{kTwo, "MALLORY", 1, 99999, 1}};
  // Names the hub as sender but carries Two's signature, which does not fit the hub's key.
  TakeResult r = TakePacket(league.One.State, league.One.Config, FormatPacket(forged, Key(3)), true, kNow);
  EXPECT_FALSE(r.Taken);
  EXPECT_NE(r.Summary.find("signature"), std::string::npos);
  forged.From = kTwo;
  // Here sender and signature agree, and it is still refused, since a member looks for the hub's
  // address before it checks the signature.
  r = TakePacket(league.One.State, league.One.Config, FormatPacket(forged, Key(3)), true, kNow);
  EXPECT_NE(r.Summary.find("not from the hub"), std::string::npos);
}

TEST(Exchange, AMemberAddedLaterGetsEverything) {
  League league;
  // Brings both members up to date first, so that later they lack only the new roster.
  league.SendAll(league.Hub);
  Board three = MakeBoard({21, 1, 103, 0}, 4);
  Peer& p = league.Hub.State.Peers[three.Config.Own];
  p.OnRoster = true;
  p.Key = three.Signing.Public;
  // This revision is above what the others were sent, so the roster goes to them again.
  p.Revision = ++league.Hub.State.Revision;
  std::map<Address, std::vector<std::string>> files = league.SendAll(league.Hub);
  // The others get the new roster; the newcomer the roster and the puzzle.
  EXPECT_EQ(files[kOne].size(), 1u);
  EXPECT_EQ(files[kTwo].size(), 1u);
  EXPECT_EQ(files[three.Config.Own].size(), 2u);
  League::TakeAll(three, files[three.Config.Own]);
  EXPECT_EQ(three.State.Puzzles.size(), 1u);
}

}  // namespace
}  // namespace zw::league
