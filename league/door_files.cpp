#include "league/door_files.h"

#include "league/config.h"
#include "platform/os/dosfs.h"

namespace zw::league {

LeagueView ReadLeagueView(std::string_view configPath) {
  LeagueView view;
  std::optional<std::string> text = platform::ReadFileBytes(configPath, 64 * 1024);
  if (!text) {
    view.Error = "cannot read " + std::string(configPath) + ": " + platform::WhyNotReadable(configPath);
    return view;
  }
  ConfigRead config = ParseLeagueConfig(*text);
  if (!config.Error.empty()) {
    view.Error = std::string(configPath) + ": " + config.Error;
    return view;
  }
  view.League = config.Config.Name;
  view.Own = config.Config.Own;
  const std::string state = FilesOf(configPath).State();
  LeagueState empty;
  const LeagueState* shown = &empty;
  StateRead read;
  if (platform::FileExists(state)) {
    std::optional<std::string> bytes = platform::ReadFileBytes(state);
    if (!bytes) {
      view.Error = "cannot read " + state + ": " + platform::WhyNotReadable(state);
      return view;
    }
    read = ParseState(*bytes);
    if (!read.Error.empty()) {
      view.Error = state + ": " + read.Error;
      return view;
    }
    shown = &read.State;
  }
  view.Table = MakeStandings(*shown, config.Config.Own, config.Config.Board);
  return view;
}

bool RecordCredits(const std::vector<Credit>& credits) {
  if (credits.empty()) return true;
  std::string lines;
  for (const Credit& c : credits) lines += FormatCredit(c);
  platform::RecordFile file;
  return file.OpenOrCreate(kCreditFileName) && file.Append(lines.data(), lines.size());
}

}  // namespace zw::league
