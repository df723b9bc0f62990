/*
 * Merges score reports into a board's league state, writes that state as JSON and reads it back,
 * and sums it into standings. MergeScore stamps each report it keeps with the next state revision.
 * Names and titles pass through Utf8 on the way out and Cp437 on the way in, door files through
 * base64. The helpers that read JSON throw on a bad value, and ParseState turns the exception into
 * its error text. MakeStandings works from the merged scores on each call and stores nothing in
 * the state.
 */
#include "league/state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "formats/charset.h"
#include "league/base64.h"
#include "text/cp437.h"

namespace zw::league {
namespace {

using nlohmann::json;

// FormatState writes this number and ParseState takes no other. Fields are read with at(), which
// throws when one is missing, so a new required field makes files already written under the same
// number unreadable.
constexpr int kFormat = 1;

// dump() throws on a string that is not UTF-8, so CP437 bytes such as 0x82 must be converted
// before they enter the JSON.
std::string Utf8(std::string_view cp437) { return formats::Cp437ToUtf8(cp437); }

// The exact bytes Utf8 was given.
std::string Cp437(const std::string& utf8) {
  std::string out;
  for (char32_t c : formats::DecodeUtf8(utf8)) {
    std::optional<uint8_t> b = text::UnicodeToCp437(c);
    // A character with no CP437 code costs only itself: the rest of the name still loads.
    out += static_cast<char>(b ? *b : '?');
  }
  return out;
}

Address AddressOf(const json& v) {
  std::optional<Address> a = ParseAddress(v.get<std::string>());
  if (!a) throw std::invalid_argument("an address that is none: " + v.dump());
  return *a;
}

json PeerJson(const Address& address, const Peer& p) {
  json above = json::array();
  for (uint64_t n : p.Taken.Above) above.push_back(n);
  return {{"address", FormatAddress(address)},
          {"key", p.Key ? json(ToHex(*p.Key)) : json(nullptr)},
          {"name", Utf8(p.Name)},
          {"roster", p.OnRoster},
          {"revision", p.Revision},
          {"last_seq", p.LastSequence},
          {"taken_upto", p.Taken.Contiguous},
          {"taken_above", std::move(above)},
          {"sent_revision", p.SentRevision},
          {"heard", p.LastHeard},
          {"packets_sent", p.PacketsSent},
          {"packets_taken", p.PacketsTaken},
          {"packets_refused", p.PacketsRefused}};
}

Peer PeerOf(const json& j) {
  Peer p;
  if (!j.at("key").is_null()) {
    // A null key is a peer whose key is not known. Text that is no key fails the whole file
    // instead, so the peer is not mistaken for one without a key.
    p.Key = FromHex<32>(j.at("key").get<std::string>());
    if (!p.Key) throw std::invalid_argument("a key that is none");
  }
  p.Name = Cp437(j.at("name").get<std::string>());
  p.OnRoster = j.at("roster").get<bool>();
  p.Revision = j.at("revision").get<uint64_t>();
  p.LastSequence = j.at("last_seq").get<uint64_t>();
  p.Taken.Contiguous = j.at("taken_upto").get<uint64_t>();
  for (const json& n : j.at("taken_above")) p.Taken.Above.insert(n.get<uint64_t>());
  p.SentRevision = j.at("sent_revision").get<uint64_t>();
  p.LastHeard = j.at("heard").get<std::string>();
  p.PacketsSent = j.at("packets_sent").get<uint64_t>();
  p.PacketsTaken = j.at("packets_taken").get<uint64_t>();
  p.PacketsRefused = j.at("packets_refused").get<uint64_t>();
  return p;
}

}  // namespace

// Numbers that arrive early wait in Above until the gap below them closes. With Contiguous 4 and
// Above {6, 7}, adding 5 moves all three into Contiguous, which becomes 7, and leaves Above empty.
// A number already covered changes nothing, and 0 is covered from the start.
void SequenceSet::Add(uint64_t n) {
  if (n <= Contiguous) return;
  Above.insert(n);
  while (!Above.empty() && *Above.begin() == Contiguous + 1) {
    Above.erase(Above.begin());
    ++Contiguous;
  }
}

bool Better(const ScoreValue& a, const ScoreValue& b) {
  return a.Points != b.Points ? a.Points > b.Points : a.Words > b.Words;
}

bool MergeScore(LeagueState& state, const Score& s) {
  ScoreKey key{s.Board, s.Player, s.Puzzle};
  ScoreValue value{s.Points, s.Words};
  auto it = state.Scores.find(key);
  // An equal report is not better, so a copy returns here without using up a revision.
  if (it != state.Scores.end() && !Better(value, it->second.Value)) return false;
  state.Scores[key] = {value, ++state.Revision};
  return true;
}

std::string FormatState(const LeagueState& state) {
  json peers = json::array();
  for (const auto& [address, peer] : state.Peers) peers.push_back(PeerJson(address, peer));
  json puzzles = json::array();
  for (const auto& [number, p] : state.Puzzles) {
    puzzles.push_back({{"number", number},
                       {"title", Utf8(p.Title)},
                       {"file", ToBase64(p.DoorText)},
                       {"revision", p.Revision},
                       {"placed", p.Placed}});
  }
  json scores = json::array();
  for (const auto& [key, s] : state.Scores) {
    // Scores and own_sent are plain arrays read back by position: board, player, puzzle, points,
    // words, revision here. A change of order must be made in ParseState too.
    scores.push_back(
        {FormatAddress(key.Board), Utf8(key.Player), key.Puzzle, s.Value.Points, s.Value.Words, s.Revision});
  }
  json own = json::array();
  for (const auto& [key, v] : state.OwnSent) own.push_back({Utf8(key.first), key.second, v.Points, v.Words});
  json doc = {{"format", kFormat},         {"revision", state.Revision},    {"refused", state.PacketsRefused},
              {"peers", std::move(peers)}, {"puzzles", std::move(puzzles)}, {"scores", std::move(scores)},
              {"own_sent", std::move(own)}};
  return doc.dump(1) + "\n";
}

StateRead ParseState(std::string_view text) {
  StateRead out;
  // With exceptions off, broken text comes back as a discarded value, which the next test catches.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    out.Error = "not a league state file (cut short, or damaged)";
    return out;
  }
  try {
    if (doc.at("format").get<int>() != kFormat) throw std::invalid_argument("a format this program does not know");
    LeagueState& s = out.State;
    s.Revision = doc.at("revision").get<uint64_t>();
    s.PacketsRefused = doc.at("refused").get<uint64_t>();
    for (const json& p : doc.at("peers")) s.Peers[AddressOf(p.at("address"))] = PeerOf(p);
    for (const json& p : doc.at("puzzles")) {
      PuzzleEntry e;
      e.Title = Cp437(p.at("title").get<std::string>());
      std::optional<std::string> file = FromBase64(p.at("file").get<std::string>());
      if (!file) throw std::invalid_argument("a puzzle file that is not base64");
      e.DoorText = std::move(*file);
      e.Revision = p.at("revision").get<uint64_t>();
      e.Placed = p.at("placed").get<std::string>();
      s.Puzzles[p.at("number").get<int>()] = std::move(e);
    }
    for (const json& e : doc.at("scores")) {
      ScoreKey key{AddressOf(e.at(0)), Cp437(e.at(1).get<std::string>()), e.at(2).get<int>()};
      s.Scores[key] = {{e.at(3).get<int64_t>(), e.at(4).get<int>()}, e.at(5).get<uint64_t>()};
    }
    for (const json& e : doc.at("own_sent")) {
      s.OwnSent[{Cp437(e.at(0).get<std::string>()), e.at(1).get<int>()}] = {e.at(2).get<int64_t>(), e.at(3).get<int>()};
    }
  } catch (const std::exception& e) {
    // Whatever was read before the bad value is dropped, so a caller never sees half a state
    // beside an error.
    out.State = {};
    out.Error = std::string("not a league state file: ") + e.what();
  }
  return out;
}

Standings MakeStandings(const LeagueState& state, const Address& ownBoard, std::string_view ownName) {
  auto nameOf = [&](const Address& board) {
    if (board == ownBoard) return std::string(ownName);
    auto it = state.Peers.find(board);
    return it != state.Peers.end() && !it->second.Name.empty() ? it->second.Name : FormatAddress(board);
  };
  std::map<Address, BoardStanding> boards;
  std::map<std::pair<Address, std::string>, PlayerStanding> players;
  for (const auto& [key, s] : state.Scores) {
    PlayerStanding& p = players[{key.Board, key.Player}];
    // An empty name marks an entry the map has just made, so the names are filled in at the
    // player's first score.
    if (p.Player.empty()) {
      p.Player = key.Player;
      p.Board = key.Board;
      p.BoardName = nameOf(key.Board);
    }
    p.Points += s.Value.Points;
    p.Words += s.Value.Words;
    BoardStanding& b = boards[key.Board];
    b.Board = key.Board;
    b.Points += s.Value.Points;
  }
  Standings out;
  for (auto& [key, p] : players) {
    // Each player of a board has one entry here however many puzzles they scored on, so this
    // counts people and not scores. It has to wait until the first loop has gathered all scores.
    ++boards[key.first].Players;
    out.Players.push_back(std::move(p));
  }
  for (auto& [address, b] : boards) {
    b.Name = nameOf(address);
    out.Boards.push_back(std::move(b));
  }
  std::sort(out.Boards.begin(), out.Boards.end(), [](const BoardStanding& a, const BoardStanding& b) {
    // The address settles boards of equal points and equal name, so the order is the same on every
    // run.
    return a.Points != b.Points ? a.Points > b.Points : std::tie(a.Name, a.Board) < std::tie(b.Name, b.Board);
  });
  std::sort(out.Players.begin(), out.Players.end(), [](const PlayerStanding& a, const PlayerStanding& b) {
    if (a.Points != b.Points) return a.Points > b.Points;
    return std::tie(a.Player, a.BoardName, a.Board) < std::tie(b.Player, b.BoardName, b.Board);
  });
  return out;
}

}  // namespace zw::league
