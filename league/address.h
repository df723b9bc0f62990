// FidoNet-technology addresses and where binkd looks for a board's files in
// a binkley-style outbound (BSO). Pure: names in, names out.
//
// An address is zone:net/node, with .point for a point ("21:1/100",
// "21:1/100.2"); a 5D form's @domain is read and dropped, since a league
// lives in one network. In the outbound the default zone's boards are in the
// outbound itself and any other zone's in the outbound's name with the zone
// as three hexadecimal digits (outb.015); a board is the net and node as
// four hexadecimal digits each (00010064), a point a folder of its node
// (00010064.pnt/00000002). Names are written in lower case, which binkd
// prefers, and found in any case.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zw::league {

struct Address {
  int Zone = 0, Net = 0, Node = 0, Point = 0;
  auto operator<=>(const Address&) const = default;
};

// Each part 0 to 32767, the zone 1 to 4095; nothing for anything else.
std::optional<Address> ParseAddress(std::string_view text);
// "21:1/100", or "21:1/100.2" for a point.
std::string FormatAddress(const Address& address);

// How soon binkd sends what is attached: the flow file's extension.
enum class Flavour { Normal, Crash, Direct, Hold };
std::optional<Flavour> ParseFlavour(std::string_view word);
std::string_view FlavourName(Flavour flavour);

// The flow file ("...flo", "...clo", "...dlo", "...hlo") and the busy flag
// ("...bsy") of a board, as paths under the outbound.
struct OutboundFiles {
  std::string Folder;  // where both lie
  std::string Flow;
  std::string Busy;
};
OutboundFiles OutboundFilesOf(std::string_view outbound, int defaultZone, const Address& to, Flavour flavour);

}  // namespace zw::league
