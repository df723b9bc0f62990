// The sysop's transfer protocols: "Protocol.DAT" for uploads and
// "download.DAT" for downloads, one protocol a line.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace zw::game {

struct Game;

struct TransferProtocol {
  std::string Name;     // at most 33, trailing blanks kept
  std::string Command;  // at most 40
};

constexpr size_t kMaxProtocols = 15;

// The table from the file's lines: comments ("*" first) skipped, at most 15.
std::vector<TransferProtocol> ReadProtocols(const std::vector<std::string>& lines);
// How many of the table are offered: up to the first with an empty name.
size_t OfferedProtocols(const std::vector<TransferProtocol>& table);
// word: "uploads" or "downloads", for the message when the file is missing.
std::optional<TransferProtocol> ChooseProtocol(Game& game, std::string_view fileName, std::string_view word);

}  // namespace zw::game
