/*
 * Turns packets into signed JSON lines and reads them back with every known field checked. Writing
 * builds the document, signs its canonical text and only then adds the signature. Reading goes the
 * other way: size, JSON syntax, signature digits, then the fields, after which the signature is
 * taken out and the canonical text built again. The small readers throw a Refusal at the first
 * fault, and ParsePacket turns it into a refused outcome, so none leaves the parser. Parsing does
 * not verify the signature; the caller picks the sender's key and asks SignedBy.
 */
#include "league/packet.h"

#include <nlohmann/json.hpp>

#include "formats/charset.h"
#include "league/base64.h"

namespace zw::league {
namespace {

using nlohmann::json;

constexpr int kFormat = 1;
// Signed ahead of the document, so a signature made for a packet does not fit other text signed
// with the same key. Both sides must use the same bytes: changing them makes existing signatures
// fail.
constexpr std::string_view kSignedPrefix = "zarnleague packet 1\n";
struct Refusal {
  std::string Why;
};

[[noreturn]] void Refuse(std::string why) { throw Refusal{std::move(why)}; }

// The reference points into the object given, so it is good only while that document lives and is
// not changed.
const json& Member(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) Refuse(std::string("no \"") + name + "\"");
  return *it;
}

// Both ends of the range are allowed. A number written with a fraction, even 7.0, is no integer to
// the JSON library and is refused. The largest unsigned value, 18446744073709551615, becomes -1
// and falls below the least value of 0 or 1 that the callers give.
int64_t Whole(const json& object, const char* name, int64_t least, int64_t most) {
  const json& v = Member(object, name);
  if (!v.is_number_integer()) Refuse(std::string("\"") + name + "\" is not a whole number");
  // Unsigned values past the signed range read as negative here, and are refused with them.
  int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX) ? -1 : v.get<int64_t>();
  if (n < least || n > most) {
    Refuse(std::string("\"") + name + "\" is " + v.dump() + ", not " + std::to_string(least) + " to " +
           std::to_string(most));
  }
  return n;
}

// The limit counts bytes of UTF-8, not characters, and the result refers into the document without
// a copy.
const std::string& String(const json& object, const char* name, size_t maxBytes) {
  const json& v = Member(object, name);
  if (!v.is_string()) Refuse(std::string("\"") + name + "\" is not text");
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() > maxBytes)
    Refuse(std::string("\"") + name + "\" is longer than " + std::to_string(maxBytes) + " bytes");
  return s;
}

// A name as the door shows it: code page 437, nothing a terminal acts on.
std::string Name(const json& object, const char* name, size_t maxLength) {
  // A code page 437 character takes at most three bytes of UTF-8.
  std::string cp437 = formats::ToDoorText(String(object, name, maxLength * 3));
  // Checked after the conversion, which drops characters such as escape: a name made of nothing
  // else ends up empty and is refused here. From here on one byte is one character, so size() is
  // the length shown.
  if (cp437.empty()) Refuse(std::string("\"") + name + "\" is empty");
  if (cp437.size() > maxLength) {
    Refuse(std::string("\"") + name + "\" is longer than " + std::to_string(maxLength) + " characters");
  }
  return cp437;
}

Address AddressOf(const json& object, const char* name) {
  std::optional<Address> a = ParseAddress(String(object, name, 40));
  if (!a) Refuse(std::string("\"") + name + "\" is no FTN address");
  return *a;
}

const json& Array(const json& object, const char* name, size_t most) {
  const json& v = Member(object, name);
  if (!v.is_array()) Refuse(std::string("\"") + name + "\" is not a list");
  if (v.size() > most) Refuse(std::string("\"") + name + "\" holds more than " + std::to_string(most) + " entries");
  return v;
}

void NeedObject(const json& v, const char* what) {
  if (!v.is_object()) Refuse(std::string(what) + " is not an object");
}

// With from given, the score belongs to that board and a "board" member in the entry is not even
// read, so a member cannot report scores for another board. Without it, as in standings, each
// entry has to name its board.
Score ScoreOf(const json& entry, const std::optional<Address>& from) {
  NeedObject(entry, "a score");
  Score s;
  s.Board = from ? *from : AddressOf(entry, "board");
  s.Player = Name(entry, "player", kMaxPlayerLength);
  s.Puzzle = static_cast<int>(Whole(entry, "puzzle", 1, kMaxPuzzleNumber));
  s.Points = Whole(entry, "points", 0, kMaxPoints);
  s.Words = static_cast<int>(Whole(entry, "words", 0, kMaxWords));
  return s;
}

json ScoreJson(const Score& s, bool withBoard) {
  json j = {{"player", formats::Cp437ToUtf8(s.Player)}, {"puzzle", s.Puzzle}, {"points", s.Points}, {"words", s.Words}};
  if (withBoard) j["board"] = FormatAddress(s.Board);
  return j;
}

json PayloadOf(const Packet& p) {
  json payload = json::object();
  // The members written here have to match those ContentOf reads for the same kind. A scores
  // packet leaves out each score's Board, because the reader fills it in from the sender's
  // address.
  switch (p.Kind) {
    case PacketKind::Scores:
    case PacketKind::Standings: {
      json scores = json::array();
      for (const Score& s : p.Scores) scores.push_back(ScoreJson(s, p.Kind == PacketKind::Standings));
      payload["scores"] = std::move(scores);
      if (p.Kind == PacketKind::Scores) payload["board"] = formats::Cp437ToUtf8(p.BoardName);
      break;
    }
    case PacketKind::Puzzle:
      payload["number"] = p.PuzzleNumber;
      payload["file"] = ToBase64(p.PuzzleText);
      break;
    case PacketKind::Roster: {
      json boards = json::array();
      for (const RosterBoard& b : p.Roster) {
        boards.push_back(
            {{"address", FormatAddress(b.Board)}, {"key", ToHex(b.Key)}, {"name", formats::Cp437ToUtf8(b.Name)}});
      }
      payload["boards"] = std::move(boards);
      break;
    }
  }
  return payload;
}

// The library's default json keeps object members sorted by name, and dump() without an indent
// adds no spaces, so sender and receiver get the same bytes however the file was laid out. An
// ordered json type or an indent here would break signatures between boards.
std::string SignedText(const json& unsigned_) { return std::string(kSignedPrefix) + unsigned_.dump(); }

Packet ContentOf(const json& doc) {
  Packet p;
  // Read before the other fields, so a packet of another format is refused for its number and not
  // for some field that changed. The wide range leaves the decision to the comparison: 2 gives
  // "packet format 2 is not known".
  if (Whole(doc, "format", 0, INT64_MAX) != kFormat)
    Refuse("packet format " + Member(doc, "format").dump() + " is not known");
  p.League = Name(doc, "league", 40);
  p.From = AddressOf(doc, "from");
  p.To = AddressOf(doc, "to");
  // Up to 2^53 a whole number survives even a JSON reader that keeps numbers as doubles.
  p.Sequence = static_cast<uint64_t>(Whole(doc, "seq", 1, static_cast<int64_t>(kMaxSequence)));
  const std::string& kind = String(doc, "kind", 16);
  const json& payload = Member(doc, "payload");
  NeedObject(payload, "\"payload\"");
  if (kind == "scores" || kind == "standings") {
    p.Kind = kind == "scores" ? PacketKind::Scores : PacketKind::Standings;
    // Stays empty for standings, which tells ScoreOf to read the board from each entry.
    std::optional<Address> from;
    if (p.Kind == PacketKind::Scores) {
      from = p.From;
      p.BoardName = Name(payload, "board", 40);
    }
    for (const json& entry : Array(payload, "scores", kMaxEntries)) p.Scores.push_back(ScoreOf(entry, from));
  } else if (kind == "puzzle") {
    p.Kind = PacketKind::Puzzle;
    p.PuzzleNumber = static_cast<int>(Whole(payload, "number", 1, kMaxPuzzleNumber));
    // Base64 makes four characters of every three bytes, the last group filled up: 65536 bytes
    // need 21846 groups, so the text may be 87384 characters long. The length is checked before
    // anything is decoded.
    std::optional<std::string> file = FromBase64(String(payload, "file", (kMaxPuzzleBytes + 2) / 3 * 4));
    if (!file) Refuse("\"file\" is not base64");
    p.PuzzleText = std::move(*file);
  } else if (kind == "roster") {
    p.Kind = PacketKind::Roster;
    for (const json& entry : Array(payload, "boards", kMaxEntries)) {
      NeedObject(entry, "a board");
      RosterBoard b;
      b.Board = AddressOf(entry, "address");
      std::optional<PublicKey> key = FromHex<32>(String(entry, "key", 64));
      if (!key) Refuse("\"key\" is not a public key");
      b.Key = *key;
      b.Name = Name(entry, "name", 40);
      p.Roster.push_back(std::move(b));
    }
  } else {
    Refuse("kind \"" + kind + "\" is not known");
  }
  return p;
}

}  // namespace

std::string_view KindName(PacketKind kind) {
  switch (kind) {
    case PacketKind::Scores: return "scores";
    case PacketKind::Standings: return "standings";
    case PacketKind::Puzzle: return "puzzle";
    case PacketKind::Roster: return "roster";
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // when a new kind is not handled.
  return "scores";
}

// Limits are not checked here: a packet past them is still signed and written, and ParsePacket at
// the other end refuses it.
std::string FormatPacket(const Packet& p, const SigningKey& key) {
  json doc = {{"format", kFormat},
              {"league", formats::Cp437ToUtf8(p.League)},
              {"from", FormatAddress(p.From)},
              {"to", FormatAddress(p.To)},
              {"seq", p.Sequence},
              {"kind", std::string(KindName(p.Kind))},
              {"payload", PayloadOf(p)}};
  // Has to come before the signature is added, since the reader takes that member out before it
  // builds the text to verify.
  Signature signature = Sign(key, SignedText(doc));
  doc["signature"] = ToHex(signature);
  return doc.dump() + "\n";
}

formats::Outcome<ReadPacket> ParsePacket(std::string_view bytes) {
  if (bytes.size() > kMaxPacketBytes) return formats::Refuse<ReadPacket>("larger than 256 KiB");
  // With exceptions turned off, bad JSON comes back as a discarded value and not as a throw, which
  // is why this can stand outside the try.
  json doc = json::parse(bytes, nullptr, false);
  if (doc.is_discarded()) return formats::Refuse<ReadPacket>("not a JSON document (cut short, or damaged)");
  if (!doc.is_object()) return formats::Refuse<ReadPacket>("not a league packet: the document is no object");
  try {
    ReadPacket out;
    std::optional<Signature> signature = FromHex<64>(String(doc, "signature", 128));
    if (!signature) Refuse("\"signature\" is not 128 hexadecimal digits");
    out.Sig = *signature;
    out.Content = ContentOf(doc);
    // Only the signature is removed. Members this code does not know stay in the signed text, so
    // adding or changing one also breaks the signature. Content holds its own copies, so changing
    // the document now does not touch it.
    doc.erase("signature");
    out.SignedText = SignedText(doc);
    return {std::move(out), {}, {}};
  } catch (const Refusal& r) {
    return formats::Refuse<ReadPacket>("not a league packet: " + r.Why);
  } catch (const json::exception& e) {
    return formats::Refuse<ReadPacket>(std::string("not a league packet: ") + e.what());
  }
}

// Checks the text ParsePacket rebuilt, not the bytes as they arrived, so a packet laid out anew
// still passes.
bool SignedBy(const ReadPacket& packet, const PublicKey& key) { return Verify(key, packet.SignedText, packet.Sig); }

}  // namespace zw::league
