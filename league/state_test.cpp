/*
 * Checks the league state's rules: sequence numbers and score reports may come late, twice or out
 * of order without changing the result, a written state reads back the same, and a damaged file
 * gives an error with no scores. The merge test compares many shuffled runs with one fixed table,
 * while the others follow small states by hand. States are built in memory and pass through
 * FormatState and ParseState as text, so no file is touched.
 */
#include "league/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zw::league {
namespace {

// Addresses order by their numbers, but the standings test gives each board different points, so
// its board order rests on the points.
const Address kHub{21, 1, 100, 0}, kOne{21, 1, 101, 0}, kTwo{21, 1, 102, 0};

TEST(SequenceSet, KeepsEveryNumberTakenInAnyOrder) {
  SequenceSet s;
  // 3 waits in Above, 1 makes Contiguous 1, 5 waits, and 2 closes the gap up to 3. The second 2 is
  // ignored, and 9 waits beside 5.
  for (uint64_t n : {3, 1, 5, 2, 2, 9}) s.Add(n);
  EXPECT_EQ(s.Contiguous, 3u);
  EXPECT_EQ(s.Above, (std::set<uint64_t>{5, 9}));
  for (uint64_t n : {1, 2, 3, 5, 9}) EXPECT_TRUE(s.Has(n)) << n;
  for (uint64_t n : {4, 6, 10}) EXPECT_FALSE(s.Has(n)) << n;
  // 4 joins 3 to the waiting 5, so Contiguous goes up by two, while 9 still waits.
  s.Add(4);
  EXPECT_EQ(s.Contiguous, 5u);
}

// Reports of the same keys, taken in any order, any of them twice: the
// best of each key is kept and nothing is ever added up.
TEST(MergeScore, AnyOrderAndCopiesGiveTheSameStandings) {
  // JANE's puzzle 1 on kOne is reported as 3 points, as 7 with 2 words twice, and as 7 with 1
  // word. Only 7 and 2 may remain, whichever comes first.
  std::vector<Score> reports = {
      {kOne, "JANE", 1, 3, 1}, {kOne, "JANE", 1, 7, 2}, {kOne, "JANE", 1, 7, 2}, {kOne, "BOB", 1, 5, 1},
      {kTwo, "JANE", 1, 4, 1}, {kOne, "JANE", 2, 9, 3}, {kOne, "JANE", 1, 7, 1}, {kTwo, "ANN", 2, 12, 4},
  };
  std::map<ScoreKey, ScoreValue> expected = {
      {{kOne, "JANE", 1}, {7, 2}}, {{kOne, "BOB", 1}, {5, 1}},  {{kTwo, "JANE", 1}, {4, 1}},
      {{kOne, "JANE", 2}, {9, 3}}, {{kTwo, "ANN", 2}, {12, 4}},
  };
  // The fixed seed makes a failing round come back the same on the next run.
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<Score> taken = reports;
    for (int copies = 0; copies < 3; ++copies) taken.push_back(reports[rng() % reports.size()]);
    std::shuffle(taken.begin(), taken.end(), rng);
    LeagueState state;
    for (const Score& s : taken) MergeScore(state, s);
    std::map<ScoreKey, ScoreValue> got;
    for (const auto& [key, s] : state.Scores) got[key] = s.Value;
    ASSERT_EQ(got, expected) << "round " << round;
  }
}

TEST(MergeScore, OnlyABetterReportIsAChange) {
  LeagueState state;
  EXPECT_TRUE(MergeScore(state, {kOne, "JANE", 1, 3, 1}));
  uint64_t revision = state.Revision;
  EXPECT_FALSE(MergeScore(state, {kOne, "JANE", 1, 3, 1}));
  // More words do not make up for fewer points: 2 points with 5 words lose to 3 with 1.
  EXPECT_FALSE(MergeScore(state, {kOne, "JANE", 1, 2, 5}));
  EXPECT_EQ(state.Revision, revision);
  // With points equal at 3, the second word decides, and the change gets a newer revision.
  EXPECT_TRUE(MergeScore(state, {kOne, "JANE", 1, 3, 2}));
  EXPECT_GT(state.Scores.begin()->second.Revision, revision);
}

TEST(State, ReadsBackAsWritten) {
  LeagueState s;
  s.Revision = 42;
  s.PacketsRefused = 3;
  Peer& p = s.Peers[kOne];
  p.Key = PublicKey{};
  p.Key->fill(0xab);
  // Bytes above 0x7F are not valid UTF-8 here, so the name comes back equal only if both
  // conversions work.
  p.Name = "Caf\x82 \xDB";
  p.OnRoster = true;
  p.Revision = 4;
  p.LastSequence = 9;
  p.Taken.Contiguous = 5;
  p.Taken.Above = {7, 11};
  p.SentRevision = 40;
  p.LastHeard = "2026-12-01 20:15:07";
  p.PacketsSent = 9;
  p.PacketsTaken = 7;
  p.PacketsRefused = 1;
  // This peer has no key, which covers the null written in a key's place.
  s.Peers[kHub].Name = "Hub";
  // The length of 5 keeps the NUL and the y after it; without it the string would end at the NUL.
  s.Puzzles[1] = {"Small \x01one", std::string("x\r\n\0y", 5), 2, "ZWPUZZLE._01"};
  s.Scores[{kOne, "JANE", 1}] = {{7, 2}, 41};
  s.OwnSent[{"JANE", 1}] = {7, 2};
  StateRead read = ParseState(FormatState(s));
  ASSERT_EQ(read.Error, "");
  const LeagueState& r = read.State;
  EXPECT_EQ(r.Revision, 42u);
  EXPECT_EQ(r.PacketsRefused, 3u);
  const Peer& q = r.Peers.at(kOne);
  EXPECT_EQ(q.Key, p.Key);
  EXPECT_EQ(q.Name, p.Name);
  EXPECT_TRUE(q.OnRoster);
  EXPECT_EQ(q.Taken.Contiguous, 5u);
  EXPECT_EQ(q.Taken.Above, p.Taken.Above);
  EXPECT_EQ(q.LastSequence, 9u);
  EXPECT_EQ(q.SentRevision, 40u);
  EXPECT_EQ(q.LastHeard, p.LastHeard);
  EXPECT_EQ(q.PacketsSent + q.PacketsTaken + q.PacketsRefused, 17u);
  EXPECT_FALSE(r.Peers.at(kHub).Key);
  EXPECT_EQ(r.Puzzles.at(1).Title, "Small \x01one");
  EXPECT_EQ(r.Puzzles.at(1).DoorText, std::string("x\r\n\0y", 5));
  EXPECT_EQ(r.Puzzles.at(1).Placed, "ZWPUZZLE._01");
  EXPECT_EQ(r.Scores.at({kOne, "JANE", 1}).Value, (ScoreValue{7, 2}));
  EXPECT_EQ(r.Scores.at({kOne, "JANE", 1}).Revision, 41u);
  EXPECT_EQ(r.OwnSent.at({"JANE", 1}), (ScoreValue{7, 2}));
}

TEST(State, ADamagedFileIsNoStateAtAll) {
  std::string good = FormatState(LeagueState{});
  // In turn: JSON cut in half, an object without its fields, a value that is no object, and a
  // format number that is not known.
  for (const std::string& bad :
       {good.substr(0, good.size() / 2), std::string("{}"), std::string("[]"), std::string("{\"format\":2}")}) {
    StateRead read = ParseState(bad);
    EXPECT_NE(read.Error, "") << bad;
    EXPECT_TRUE(read.State.Scores.empty());
  }
}

TEST(Standings, BoardsAndPlayersByTheirPoints) {
  LeagueState s;
  s.Peers[kOne].Name = "One";
  MergeScore(s, {kOne, "JANE", 1, 7, 2});
  MergeScore(s, {kOne, "JANE", 2, 5, 1});
  MergeScore(s, {kOne, "BOB", 1, 2, 1});
  MergeScore(s, {kTwo, "ANN", 1, 20, 5});
  // The hub has no entry in Peers, so its name can come only from the arguments of MakeStandings.
  MergeScore(s, {kHub, "HAL", 1, 2, 1});
  Standings t = MakeStandings(s, kHub, "Hub");
  ASSERT_EQ(t.Boards.size(), 3u);
  EXPECT_EQ(t.Boards[0].Name, "21:1/102");  // no name known: its address
  EXPECT_EQ(t.Boards[0].Points, 20);
  EXPECT_EQ(t.Boards[1].Name, "One");
  // JANE's 7 and 5 and BOB's 2 make 14, from two players though there are three scores.
  EXPECT_EQ(t.Boards[1].Points, 14);
  EXPECT_EQ(t.Boards[1].Players, 2);
  EXPECT_EQ(t.Boards[2].Name, "Hub");
  ASSERT_EQ(t.Players.size(), 4u);
  EXPECT_EQ(t.Players[0].Player, "ANN");
  EXPECT_EQ(t.Players[1].Player, "JANE");
  EXPECT_EQ(t.Players[1].Points, 12);
  EXPECT_EQ(t.Players[1].Words, 3);
  EXPECT_EQ(t.Players[2].Player, "BOB");  // 2 points each: by name
  EXPECT_EQ(t.Players[3].Player, "HAL");
}

}  // namespace
}  // namespace zw::league
