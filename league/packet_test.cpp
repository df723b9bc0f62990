/*
 * Checks the packet format from both ends: each kind written and read back, then good packets
 * spoiled in one place at a time. The spoiling is done on the JSON text or document after signing,
 * so the signature is mostly stale by then. That does no harm, because ParsePacket judges only
 * form and limits and SignedBy is asked separately. The refusal tests therefore see the field's
 * own reason.
 */
#include "league/packet.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zw::league {
namespace {

// A fixed seed gives the same key on each run; different fills serve as different boards.
SigningKey Key(uint8_t fill) {
  Seed seed{};
  seed.fill(fill);
  return KeyFromSeed(seed);
}

// The fields every kind shares. The sender, 21:1/101, matters for scores: the reader gives that
// address to each of them.
Packet Shape(PacketKind kind) {
  Packet p;
  p.League = "Crossword Cup";
  p.From = {21, 1, 101, 0};
  p.To = {21, 1, 100, 0};
  p.Sequence = 7;
  p.Kind = kind;
  return p;
}

// Compares field by field, so a failure names the field that differs.
void ExpectSame(const Packet& a, const Packet& b) {
  EXPECT_EQ(a.League, b.League);
  EXPECT_EQ(a.From, b.From);
  EXPECT_EQ(a.To, b.To);
  EXPECT_EQ(a.Sequence, b.Sequence);
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.BoardName, b.BoardName);
  EXPECT_EQ(a.Scores, b.Scores);
  EXPECT_EQ(a.Roster, b.Roster);
  EXPECT_EQ(a.PuzzleNumber, b.PuzzleNumber);
  EXPECT_EQ(a.PuzzleText, b.PuzzleText);
}

TEST(Packet, EveryKindReadsBackAsWrittenAndSigned) {
  std::vector<Packet> packets;
  Packet scores = Shape(PacketKind::Scores);
  scores.BoardName = "Caf\x82 BBS";  // code page 437: é
  // The second score sits exactly on the upper limits for puzzle, points and words, which must
  // still pass. Both boards equal the sender, since a scores packet does not carry them and any
  // other address would not read back.
  scores.Scores = {{{21, 1, 101, 0}, "JANE CALLER", 1, 7, 2}, {{21, 1, 101, 0}, "BOB", 1295, 100000, 1000}};
  packets.push_back(scores);
  Packet standings = Shape(PacketKind::Standings);
  // A board other than the sender, with a point number, shows that standings carry each score's
  // own address.
  standings.Scores = {{{21, 1, 102, 3}, "ANN", 3, 4, 1}};
  packets.push_back(standings);
  Packet puzzle = Shape(PacketKind::Puzzle);
  puzzle.PuzzleNumber = 12;
  // The length is given because the text holds a zero byte, at which a plain C string would end:
  // seven bytes for the title and its line end, then three that are not text.
  puzzle.PuzzleText = std::string("Title\r\n\xDB\x00\xFF", 10);
  packets.push_back(puzzle);
  Packet roster = Shape(PacketKind::Roster);
  roster.Roster = {{{21, 1, 100, 0}, Key(1).Public, "Hub BBS"}, {{21, 1, 101, 0}, Key(2).Public, "Member"}};
  packets.push_back(roster);
  for (const Packet& p : packets) {
    std::string bytes = FormatPacket(p, Key(2));
    formats::Outcome<ReadPacket> read = ParsePacket(bytes);
    ASSERT_TRUE(read.ok()) << read.Refusal << "\n" << bytes;
    ExpectSame(read.Value.Content, p);
    EXPECT_TRUE(SignedBy(read.Value, Key(2).Public));
    EXPECT_FALSE(SignedBy(read.Value, Key(3).Public));
  }
}

TEST(Packet, AChangedValueNoLongerCarriesTheSignature) {
  Packet p = Shape(PacketKind::Scores);
  p.BoardName = "Member";
  p.Scores = {{{21, 1, 101, 0}, "JANE", 1, 7, 2}};
  std::string bytes = FormatPacket(p, Key(2));
  // Layout and member order are not signed; every value is.
  nlohmann::json doc = nlohmann::json::parse(bytes);
  // Indented output changes the bytes of the file but no value, and parsing brings back the same
  // compact text.
  std::string relaid = doc.dump(2);
  formats::Outcome<ReadPacket> same = ParsePacket(relaid);
  ASSERT_TRUE(same.ok());
  EXPECT_TRUE(SignedBy(same.Value, Key(2).Public));
  const std::pair<const char*, const char*> changes[] = {
      {"\"points\":7", "\"points\":9"},
      {"\"seq\":7", "\"seq\":8"},
      {"\"to\":\"21:1/100\"", "\"to\":\"21:1/102\""},
      {"\"JANE\"", "\"JANX\""},
  };
  for (const auto& [from, to] : changes) {
    std::string changed = bytes;
    // Works on the compact text FormatPacket writes, where no space follows a colon. Each search
    // text must be present, or replace would throw.
    changed.replace(changed.find(from), std::string(from).size(), to);
    formats::Outcome<ReadPacket> read = ParsePacket(changed);
    // Still a well-formed packet: only the signature gives the change away.
    ASSERT_TRUE(read.ok()) << read.Refusal;
    EXPECT_FALSE(SignedBy(read.Value, Key(2).Public)) << to;
  }
}

TEST(Packet, RefusesWhatIsNoWholePacketWithTheReason) {
  Packet p = Shape(PacketKind::Scores);
  p.BoardName = "Member";
  p.Scores = {{{21, 1, 101, 0}, "JANE", 1, 7, 2}};
  const std::string good = FormatPacket(p, Key(2));
  // Changes one member of a good packet, found by its JSON pointer. A discarded value cannot be
  // stored in a document, so it serves as the sign to remove the member instead.
  auto edited = [&good](const std::string& member, const nlohmann::json& value) {
    nlohmann::json doc = nlohmann::json::parse(good);
    nlohmann::json::json_pointer at(member);
    if (value.is_discarded()) {
      doc[at.parent_pointer()].erase(at.back());
    } else {
      doc[at] = value;
    }
    return doc.dump();
  };
  const nlohmann::json gone = nlohmann::json::value_t::discarded;
  nlohmann::json many = nlohmann::json::array();
  // One entry past the limit of 1000, each of them valid, so only the count can be the reason.
  for (int i = 0; i < 1001; ++i) many.push_back({{"player", "P"}, {"puzzle", 1}, {"points", 1}, {"words", 1}});
  struct Case {
    std::string bytes;
    const char* why;
  } cases[] = {
      {good.substr(0, good.size() / 2), "not a JSON document"},
      {"", "not a JSON document"},
      {"[1,2]", "no object"},
      {std::string(kMaxPacketBytes + 1, ' '), "larger than 256 KiB"},
      {edited("/signature", gone), "no \"signature\""},
      {edited("/signature", "abc"), "\"signature\" is not 128"},
      {edited("/format", 2), "packet format 2"},
      {edited("/league", ""), "\"league\" is empty"},
      {edited("/league", std::string(41, 'x')), "longer than 40"},
      {edited("/from", "21:1/x"), "\"from\" is no FTN address"},
      {edited("/to", 5), "\"to\" is not text"},
      {edited("/seq", 0), "\"seq\" is 0"},
      {edited("/seq", 1.5), "\"seq\" is not a whole number"},
      {edited("/seq", 18446744073709551615ull), "\"seq\" is"},
      {edited("/kind", "gossip"), "kind \"gossip\""},
      {edited("/payload", "x"), "\"payload\" is not an object"},
      {edited("/payload/scores", many), "more than 1000"},
      {edited("/payload/scores/0/puzzle", 1296), "\"puzzle\" is 1296"},
      {edited("/payload/scores/0/points", -1), "\"points\" is -1"},
      {edited("/payload/scores/0/points", 100001), "\"points\" is 100001"},
      {edited("/payload/scores/0/player", std::string(62, 'x')), "longer than 61"},
      {edited("/payload/scores/0/player", "\x1b[2J"), nullptr},  // made harmless, below
      {edited("/payload/scores/0", 3), "a score is not an object"},
      {edited("/payload/board", gone), "no \"board\""},
  };
  // The reasons are fragments of the message. The text of spaces is one byte too long and no JSON
  // either; its reason shows that the size is checked before parsing.
  for (const Case& c : cases) {
    formats::Outcome<ReadPacket> read = ParsePacket(c.bytes);
    // No reason means the packet is to be accepted: the escape character is dropped from the name
    // and the rest kept.
    if (!c.why) {
      ASSERT_TRUE(read.ok()) << read.Refusal;
      EXPECT_EQ(read.Value.Content.Scores[0].Player, "[2J") << "no escape reaches a caller's terminal";
      continue;
    }
    EXPECT_FALSE(read.ok()) << c.why;
    EXPECT_NE(read.Refusal.find(c.why), std::string::npos) << read.Refusal;
  }
}

TEST(Packet, APuzzleFileIsCheckedBase64) {
  Packet p = Shape(PacketKind::Puzzle);
  p.PuzzleNumber = 1;
  p.PuzzleText = "abcd";
  nlohmann::json doc = nlohmann::json::parse(FormatPacket(p, Key(2)));
  // The good text for "abcd" is YWJjZA==. These lack the padding, have it in the middle, hold a
  // character outside the alphabet, or go on after the padding.
  for (const char* bad : {"YWJjZA", "YW=jZA==", "YWJj*A==", "YWJjZA==YWJj"}) {
    doc["payload"]["file"] = bad;
    EXPECT_FALSE(ParsePacket(doc.dump()).ok()) << bad;
  }
  // 87388 characters, one group of four past the limit. It is proper base64 and the packet stays
  // under 256 KiB, so the field's own limit has to refuse it.
  doc["payload"]["file"] = std::string((kMaxPuzzleBytes + 2) / 3 * 4 + 4, 'A');
  EXPECT_FALSE(ParsePacket(doc.dump()).ok());
}

}  // namespace
}  // namespace zw::league
