// Packets taken and packets to send, over the state in memory. Pure: the
// files, the outbound and the door directory are the commands' own.
//
// A packet is taken only whole: every check passes and every field is in
// its limits before anything of it changes the state, so a refused packet
// leaves the state as it was.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/config.h"
#include "league/packet.h"
#include "league/state.h"

namespace zw::league {

struct TakeResult {
  bool Taken = false;
  std::string Summary;  // what it held, or why it was refused
};
// A packet's file as it arrived. secure: through binkd's secure inbound.
// now is when it is taken, for the state's "last heard".
TakeResult TakePacket(LeagueState& state, const LeagueConfig& config, std::string_view bytes, bool secure,
                      std::string_view now);

// The league puzzle a hub publishes from any file an import reads, made
// ready for every board: a new number, every word unsolved, text made safe
// for callers' terminals. Refused with the reason.
struct Published {
  int Number = 0;
  std::string Summary;
};
formats::Outcome<Published> PublishPuzzle(LeagueState& state, std::string_view fileBytes);

// What a board sends now to one addressee; sequence numbers are given when
// the packets are written.
struct Outgoing {
  Address To;
  std::vector<Packet> Packets;
};
struct SendPlan {
  std::vector<Outgoing> ToSend;
};
// A member: its board's totals that changed since its last send (all of
// them with everything); the hub: to each member on the roster, what changed
// since that member's last send. ownScores: the board's totals from its
// door's credits.
// ownKey: this board's public key, which the hub's roster names too.
SendPlan PlanSend(const LeagueState& state, const LeagueConfig& config, const PublicKey& ownKey,
                  const std::vector<Score>& ownScores, bool everything);
// The state once the plan's packets to `to` are on their way.
void MarkSent(LeagueState& state, const LeagueConfig& config, const Outgoing& sent,
              const std::vector<Score>& ownScores);
// The hub's own callers count as any board's do, without a packet.
void MergeOwnScores(LeagueState& state, const std::vector<Score>& ownScores);

}  // namespace zw::league
