/*
 * Moves league data between boards by changing or reading a LeagueState in memory. Incoming bytes
 * pass through TakePacket, which checks a packet and then applies it; outgoing ones start in
 * PlanSend, which compares the state with what each addressee was sent, and end in MarkSent, which
 * records the sending. The state's Revision ties these together: the hub stamps changes with the
 * next number and sends a member what is above its SentRevision. A member compares its totals with
 * OwnSent instead. PlanSend changes nothing, so without MarkSent the same packets are planned
 * again.
 */
#include "league/exchange.h"

#include "formats/formats.h"
#include "puzzle/codec.h"

namespace zw::league {
namespace {

// Scores a packet holds, well inside its size limit however long the names are.
constexpr size_t kScoresPerPacket = 500;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Describe(const puzzle::Puzzle& p) {
  return Quoted(p.Title) + ", " + std::to_string(p.Columns) + " by " + std::to_string(p.Rows) + ", " +
         std::to_string(p.Across.count() + p.Down.count()) + " words";
}

std::string ScoreCount(size_t n) { return std::to_string(n) + (n == 1 ? " score" : " scores"); }

// Adds copies of shape with up to kScoresPerPacket scores each: 1200 scores give packets of 500,
// 500 and 200. An empty list adds no packet, which PlanSend relies on to send nothing when no
// score changed.
void Chunk(std::vector<Packet>& out, const Packet& shape, const std::vector<Score>& scores) {
  for (size_t start = 0; start < scores.size(); start += kScoresPerPacket) {
    Packet p = shape;
    p.Scores.assign(scores.begin() + static_cast<std::ptrdiff_t>(start),
                    scores.begin() + static_cast<std::ptrdiff_t>(std::min(scores.size(), start + kScoresPerPacket)));
    out.push_back(std::move(p));
  }
}

// A door file from the hub, through the import's reader; nothing when it
// cannot be played.
std::optional<puzzle::Puzzle> PlayablePuzzle(std::string_view text, std::string& why) {
  formats::Outcome<puzzle::Puzzle> read = formats::Import(text);
  if (!read.ok()) {
    why = read.Refusal;
    return std::nullopt;
  }
  if (formats::DetectFormat(text) != formats::Format::Door) {
    why = "not a puzzle in the door's own format";
    return std::nullopt;
  }
  puzzle::MakeFreshForCallers(read.Value);
  return std::move(read.Value);
}

}  // namespace

// Runs in two halves: the first checks and may refuse, the second applies the packet and can no
// longer refuse. A new check belongs in the first half, before the sequence number is recorded, so
// that a refused packet does not use its number up.
TakeResult TakePacket(LeagueState& state, const LeagueConfig& config, std::string_view bytes, bool secure,
                      std::string_view now) {
  TakeResult r;
  std::optional<Address> sender;  // a board the state knows, to count the refusal against
  // The total goes up with each refusal; the board's own count goes up only once sender is set, so
  // an unknown address gets no entry in Peers.
  auto refuse = [&state, &r, &sender](std::string why) {
    r.Summary = std::move(why);
    ++state.PacketsRefused;
    if (sender) ++state.Peers[*sender].PacketsRefused;
    return r;
  };
  if (!secure) return refuse("it came through the non-secure inbound, not a session with a password");
  formats::Outcome<ReadPacket> read = ParsePacket(bytes);
  if (!read.ok()) return refuse(read.Refusal);
  const Packet& p = read.Value.Content;
  const std::string from = FormatAddress(p.From);
  if (p.League != config.Name)
    return refuse("it is for the league " + Quoted(p.League) + ", not " + Quoted(config.Name));
  if (p.To != config.Own) return refuse("it is addressed to " + FormatAddress(p.To) + ", not to this board");

  std::optional<PublicKey> key;
  if (config.IsHub()) {
    auto it = state.Peers.find(p.From);
    // The entry comes from find and not from [], since a lookup must not add a stranger to Peers.
    // A known board that is not on the roster now is refused as well.
    if (it != state.Peers.end() && it->second.OnRoster) key = it->second.Key;
    if (!key) return refuse("it is from " + from + ", which is not on the roster");
  } else {
    if (p.From != config.Hub) return refuse("it is from " + from + ", not from the hub " + FormatAddress(config.Hub));
    key = config.HubKey;
  }
  sender = p.From;
  if (!key || !SignedBy(read.Value, *key)) return refuse("its signature is not that of " + from + "'s key");
  Peer& peer = state.Peers[p.From];
  // Each number is looked up by itself and not against the highest one seen, so packets that
  // arrive out of order are still taken.
  if (peer.Taken.Has(p.Sequence)) {
    return refuse("sequence number " + std::to_string(p.Sequence) + " from " + from +
                  " was taken before (a copy, or a replay)");
  }
  const std::string what = std::string(KindName(p.Kind)) + " from " + from + ", sequence " + std::to_string(p.Sequence);

  // Checked whole before any of it is taken.
  const bool forHub = p.Kind == PacketKind::Scores;
  // Scores go up to the hub; puzzles, standings and the roster come down to members. The two sides
  // are equal only when the kind fits this board's part.
  if (forHub != config.IsHub()) {
    return refuse(config.IsHub() ? "a " + std::string(KindName(p.Kind)) + " packet, which only members take"
                                 : "a scores packet, which only the hub takes");
  }
  std::optional<puzzle::Puzzle> puzzle;
  switch (p.Kind) {
    case PacketKind::Scores:
      for (const Score& s : p.Scores) {
        if (!state.Puzzles.count(s.Puzzle)) {
          return refuse("it scores league puzzle " + std::to_string(s.Puzzle) + ", which the hub never published");
        }
      }
      break;
    case PacketKind::Puzzle: {
      std::string why;
      puzzle = PlayablePuzzle(p.PuzzleText, why);
      if (!puzzle) return refuse("league puzzle " + std::to_string(p.PuzzleNumber) + " cannot be played: " + why);
      break;
    }
    case PacketKind::Standings:
    case PacketKind::Roster: break;
  }

  peer.Taken.Add(p.Sequence);
  ++peer.PacketsTaken;
  peer.LastHeard = std::string(now);
  r.Taken = true;
  switch (p.Kind) {
    case PacketKind::Scores:
      if (peer.Name != p.BoardName) {
        peer.Name = p.BoardName;
        // The new revision makes the changed name go out with the next roster.
        peer.Revision = ++state.Revision;
      }
      [[fallthrough]];
    case PacketKind::Standings: {
      size_t changed = 0;
      for (const Score& s : p.Scores) changed += MergeScore(state, s);
      r.Summary = what + ": " + ScoreCount(p.Scores.size()) + ", " + std::to_string(changed) + " new";
      break;
    }
    case PacketKind::Puzzle: {
      std::string text = puzzle::FormatPuzzle(*puzzle);
      auto [it, added] = state.Puzzles.try_emplace(p.PuzzleNumber);
      if (!added) {
        r.Summary = what + ": league puzzle " + std::to_string(p.PuzzleNumber) + ", which this board has already";
        break;
      }
      it->second.Title = puzzle->Title;
      it->second.DoorText = std::move(text);
      it->second.Revision = ++state.Revision;
      r.Summary = what + ": league puzzle " + std::to_string(p.PuzzleNumber) + ", " + Describe(*puzzle);
      break;
    }
    case PacketKind::Roster: {
      // The roster comes whole, so a board it leaves out loses its flag. Its entry stays, with its
      // counts and the sequence numbers taken from it.
      for (auto& [address, known] : state.Peers) known.OnRoster = false;
      for (const RosterBoard& b : p.Roster) {
        Peer& listed = state.Peers[b.Board];
        listed.OnRoster = true;
        listed.Key = b.Key;
        listed.Name = b.Name;
      }
      r.Summary = what + ": " + std::to_string(p.Roster.size()) + " boards";
      break;
    }
  }
  return r;
}

formats::Outcome<Published> PublishPuzzle(LeagueState& state, std::string_view fileBytes) {
  formats::Outcome<puzzle::Puzzle> read = formats::Import(fileBytes);
  if (!read.ok()) return formats::Refuse<Published>(read.Refusal, read.Warnings);
  // The map is sorted by number, so its last key is the highest: with puzzles 1 to 4 the next is
  // 5, and an empty league starts at 1.
  int number = state.Puzzles.empty() ? 1 : state.Puzzles.rbegin()->first + 1;
  if (number > kMaxPuzzleNumber) {
    return formats::Refuse<Published>("the league has all its " + std::to_string(kMaxPuzzleNumber) + " puzzles");
  }
  puzzle::MakeFreshForCallers(read.Value);
  PuzzleEntry& e = state.Puzzles[number];
  e.Title = read.Value.Title;
  e.DoorText = puzzle::FormatPuzzle(read.Value);
  e.Revision = ++state.Revision;
  return {{number, "league puzzle " + std::to_string(number) + ", " + Describe(read.Value)}, {}, read.Warnings};
}

SendPlan PlanSend(const LeagueState& state, const LeagueConfig& config, const PublicKey& ownKey,
                  const std::vector<Score>& ownScores, bool everything) {
  SendPlan plan;
  Packet shape;
  shape.League = config.Name;
  shape.From = config.Own;
  if (!config.IsHub()) {
    std::vector<Score> changed;
    for (const Score& s : ownScores) {
      // A total sent as 3 points and 1 word that is now 6 and 2 goes out; one equal to what was
      // last sent does not.
      auto it = state.OwnSent.find({s.Player, s.Puzzle});
      if (everything || it == state.OwnSent.end() || it->second != ScoreValue{s.Points, s.Words}) changed.push_back(s);
    }
    Outgoing out{config.Hub, {}};
    shape.To = config.Hub;
    shape.Kind = PacketKind::Scores;
    shape.BoardName = config.Board;
    Chunk(out.Packets, shape, changed);
    if (!out.Packets.empty()) plan.ToSend.push_back(std::move(out));
    return plan;
  }
  for (const auto& [member, peer] : state.Peers) {
    if (!peer.OnRoster) continue;
    const uint64_t since = everything ? 0 : peer.SentRevision;
    Outgoing out{member, {}};
    shape.To = member;
    bool rosterChanged = false;
    // One changed board is enough to send the full roster, because the receiver clears the flags
    // of boards that are not in it.
    for (const auto& [address, p] : state.Peers) rosterChanged = rosterChanged || (p.OnRoster && p.Revision > since);
    if (rosterChanged) {
      Packet roster = shape;
      roster.Kind = PacketKind::Roster;
      roster.Roster.push_back({config.Own, ownKey, config.Board});
      for (const auto& [address, p] : state.Peers) {
        if (p.OnRoster && p.Key)
          roster.Roster.push_back({address, *p.Key, p.Name.empty() ? FormatAddress(address) : p.Name});
      }
      out.Packets.push_back(std::move(roster));
    }
    for (const auto& [number, puzzle] : state.Puzzles) {
      if (puzzle.Revision <= since) continue;
      Packet p = shape;
      p.Kind = PacketKind::Puzzle;
      p.PuzzleNumber = number;
      p.PuzzleText = puzzle.DoorText;
      out.Packets.push_back(std::move(p));
    }
    std::vector<Score> scores;
    for (const auto& [key, s] : state.Scores) {
      if (s.Revision > since) scores.push_back({key.Board, key.Player, key.Puzzle, s.Value.Points, s.Value.Words});
    }
    Packet standings = shape;
    standings.Kind = PacketKind::Standings;
    Chunk(out.Packets, standings, scores);
    if (!out.Packets.empty()) plan.ToSend.push_back(std::move(out));
  }
  return plan;
}

// On the hub this has to run before PlanSend, whose hub part reads state.Scores and ignores
// ownScores.
void MergeOwnScores(LeagueState& state, const std::vector<Score>& ownScores) {
  for (const Score& s : ownScores) MergeScore(state, s);
}

void MarkSent(LeagueState& state, const LeagueConfig& config, const Outgoing& sent,
              const std::vector<Score>& ownScores) {
  Peer& peer = state.Peers[sent.To];
  peer.PacketsSent += sent.Packets.size();
  if (config.IsHub()) {
    // Marks everything up to the current revision as sent, so the state must not gain revisions
    // between PlanSend and this call: a change made then would be passed over.
    peer.SentRevision = state.Revision;
    return;
  }
  // With the same list that PlanSend was given, totals left out of the packets already equal their
  // entry here, so writing all of them loses nothing.
  for (const Score& s : ownScores) state.OwnSent[{s.Player, s.Puzzle}] = {s.Points, s.Words};
  MergeOwnScores(state, ownScores);
}

}  // namespace zw::league
