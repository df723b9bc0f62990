// Any bytes as a league packet: no exception escapes; a packet that reads
// reads back the same once written again; taken by a hub and by a member
// (signed again with the key each trusts, since the fuzzer forges none)
// it never breaks the state's own rules.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "league/exchange.h"
#include "league/packet.h"

namespace {

zw::league::SigningKey KeyOf(uint8_t fill) {
  zw::league::Seed seed{};
  seed.fill(fill);
  return zw::league::KeyFromSeed(seed);
}

void Take(const zw::league::Packet& content, bool hub) {
  using namespace zw::league;
  static const SigningKey kHubKey = KeyOf(1), kMemberKey = KeyOf(2);
  LeagueConfig config;
  config.Name = content.League;
  config.Own = content.To;
  config.Hub = hub ? content.To : content.From;
  config.HubKey = kHubKey.Public;
  LeagueState state;
  if (hub) {
    Peer& member = state.Peers[content.From];
    member.OnRoster = true;
    member.Key = kMemberKey.Public;
    state.Puzzles[1].Title = "one";
  }
  std::string bytes = FormatPacket(content, hub ? kMemberKey : kHubKey);
  TakeResult r = TakePacket(state, config, bytes, true, "now");
  if (r.Taken && state.Peers[content.From].Taken.Has(content.Sequence) == false) std::abort();
  if (!r.Taken && !state.Scores.empty()) std::abort();  // a refused packet changes no score
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zw::league;
  auto read = ParsePacket(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.ok()) return 0;
  const Packet& p = read.Value.Content;
  auto again = ParsePacket(FormatPacket(p, KeyOf(3)));
  if (!again.ok() || again.Value.Content.Scores != p.Scores || again.Value.Content.Roster != p.Roster ||
      again.Value.Content.League != p.League || again.Value.Content.BoardName != p.BoardName ||
      again.Value.Content.PuzzleText != p.PuzzleText) {
    std::abort();
  }
  if (p.From != p.To) {
    Take(p, true);
    Take(p, false);
  }
  return 0;
}
