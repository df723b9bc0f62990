#include "game/transfer.h"

#include <optional>
#include <set>
#include <string>

#include "door/child.h"
#include "door/console.h"
#include "door/local_screen.h"
#include "door/watch.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/players.h"
#include "game/protocols.h"
#include "game/puzzle_file.h"
#include "game/shared_files.h"
#include "platform/os/directory.h"
#include "platform/os/dosfs.h"
#include "platform/os/process.h"
#include "puzzle/codec.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::game {
namespace {

std::string RandomLetters(Game& game, int count) {
  std::string letters;
  for (int i = 0; i < count; ++i) letters += static_cast<char>('A' + game.Random() % 25);  // A to Y
  return letters;
}

// Writes the uploaded puzzle under a new "ZwPuzzle." name that neither an
// open nor a solved puzzle has; the name is taken with a write that never
// replaces, so no upload can overwrite a puzzle another node stored meanwhile.
bool StoreUpload(Game& game, const puzzle::Puzzle& upload, std::string& stored) {
  const std::string contents = puzzle::FormatPuzzle(upload);
  for (int attempt = 0; attempt < 20000; ++attempt) {
    std::string extension = RandomLetters(game, 3);
    stored = "ZwPuzzle." + extension;
    if (platform::FileExists(stored) || platform::FileExists("SVPUZZLE." + extension)) continue;
    switch (platform::WriteNewFile(stored, contents)) {
      case platform::NewFileResult::Written: return true;
      case platform::NewFileResult::Exists: continue;
      case platform::NewFileResult::Failed: return false;
    }
  }
  return false;
}

// The name callers see, without the blanks that pad it.
std::string ProtocolName(const TransferProtocol& p) {
  size_t end = p.Name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : p.Name.substr(0, end + 1);
}

}  // namespace

void RunProgramOnCallerLine(Game& game, const std::vector<std::string>& argv, const std::string& directory,
                            uint64_t maxBytes) {
  door::RunProgramOnLine(game.Door, argv, directory, maxBytes);
}

void RunTransfer(Game& game, const std::string& command, const std::string& fileName, const std::string& directory,
                 uint64_t maxBytes) {
  door::Door& d = game.Door;
  const auto& s = d.Session;
  // A local call has no port: the command then gets 0000 and 0.
  std::string port = "0000", irq = "0";
  if (s.ComPort >= 1 && s.ComPort <= 4) {
    port = text::WordToHex(s.PortBase[s.ComPort - 1]);
    irq = std::to_string(s.PortIrq[s.ComPort - 1]);
  }
  door::SaveLocalScreen(d);
  // The protocol's command sees the file, port, interrupt line and the
  // caller's name as $1 to $4, never as shell text.
  game.Transfer.RunProgram(game, {"/bin/sh", "-c", command, "zarnword", fileName, port, irq, game.CallerName},
                           directory, maxBytes);
  door::RestoreLocalScreen(d);
}

void DownloadMaker(Game& game) {
  auto archive = platform::ResolveExisting("zarnasst.zip");
  // Without it a transfer program would fail unseen, and the caller's
  // receiver would wait until he gave up.
  if (!archive) {
    door::ClearScreen(game.Door);
    door::PrintLine(game.Door, "Sorry, the puzzle maker is not available for download on this BBS.");
    door::PrintLine(game.Door, "");
    door::PrintText(game.Door, "Hit any key to continue");
    door::WaitKey(game.Door);
    return;
  }
  auto protocol = ChooseProtocol(game, "download.DAT", "downloads");
  if (!protocol) return;
  door::PrepareTransfer(game.Door);
  door::ReportActivity(game.Door, "downloading the puzzle maker (" + ProtocolName(*protocol) + ")");
  door::PrintText(game.Door, "Ready to Send...");
  archive = platform::ResolveExisting("zarnasst.zip");
  RunTransfer(game, protocol->Command, archive ? *archive : "zarnasst.zip", platform::CurrentDirectory().value_or("."));
}

int FreeUploadNames() {
  std::set<std::string> taken;
  for (const char* pattern : {"ZWPUZZLE.*", "SVPUZZLE.*"}) {
    for (const std::string& name : platform::FindFiles(pattern)) {
      std::string extension = text::UpperCase(name.substr(9));
      if (extension.size() == 3 && extension.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXY") == std::string::npos) {
        taken.insert(extension);
      }
    }
  }
  return kUploadNames - static_cast<int>(taken.size());
}

namespace {

// Why an upload goes no further, in its colour, then a blank line; the
// prompt for a key comes next.
void SayWhyNot(door::Door& d, int whyColour, const std::string& why) {
  door::SetColour(d, whyColour);
  door::PrintLine(d, why);
  door::PrintLine(d, " ");
  door::SetColour(d, colour::kUploadKeyPrompt);
}

// One line in the refusal colour; the caller goes back to the menu after a key.
void RefuseUpload(Game& game, const std::string& why) {
  door::Door& d = game.Door;
  door::ClearScreen(d);
  SayWhyNot(d, colour::kUploadRefused, why);
  door::PrintText(d, "<< Hit a key to continue >>");
  door::WaitKey(d);
}

std::string DailyLimitReached(int perDay) {
  return "You have uploaded " + std::to_string(perDay) + (perDay == 1 ? " puzzle" : " puzzles") +
         " today, as many as a caller may. Please try again tomorrow.";
}

// Why this caller may not upload now, or nothing.
std::optional<std::string> UploadRefused(Game& game) {
  const int perDay = game.Door.Session.UploadsPerDay;
  if (perDay == 0) return std::string("This door takes no uploads.");
  if (perDay > 0 && UploadsOn(game.CurrentPlayer, game.Door.Machine.Clock.Now()) >= perDay) {
    return DailyLimitReached(perDay);
  }
  // A puzzle would be received, checked and then never stored.
  if (FreeUploadNames() == 0) return std::string("There is no room for another puzzle. Please tell your sysop.");
  return std::nullopt;
}

// The caller's uploads this day as his record on disk counts them, with
// those this node counted and has not stored there yet; this node's count
// when the record cannot be read. Under the node lock.
int UploadsToday(Game& game, const platform::DateTime& today) {
  const int pending = UploadsOn(game.CurrentPlayer, today) - UploadsOn(game.PlayerFile.Stored, today);
  std::optional<PlayerRecord> onDisk = ReadStoredRecord(game);
  return onDisk ? UploadsOn(*onDisk, today) + pending : UploadsOn(game.CurrentPlayer, today);
}

std::string Kilobytes(uint64_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

}  // namespace

void UploadPuzzle(Game& game) {
  door::Door& d = game.Door;
  if (auto why = UploadRefused(game)) {
    RefuseUpload(game, *why);
    return;
  }
  auto protocol = ChooseProtocol(game, "Protocol.DAT", "uploads");
  if (!protocol) return;
  door::ReportActivity(d, "uploading a puzzle (" + ProtocolName(*protocol) + ")");
  // The receiving program runs in a directory of its own, so whatever name
  // a sender offers, nothing lands among the puzzles.
  // Removed however the upload ends, a lost carrier or the time limit included.
  platform::TransferDirectory transfer(platform::CurrentDirectory().value_or("."));
  const std::string directory = transfer.path();
  std::string received = directory + "/" + RandomLetters(game, 8) + "." + RandomLetters(game, 3);
  if (!directory.empty()) door::PrepareTransfer(d);
  door::PrintText(d, "Ready to Receive...");
  const uint64_t maxBytes = d.Session.UploadMaxBytes;
  if (!directory.empty()) RunTransfer(game, protocol->Command, received, directory, maxBytes);
  // Checked again here: whatever the program wrote, more than the limits is never read.
  const platform::TreeCount held = directory.empty() ? platform::TreeCount{}
                                                     : platform::TreeUse(directory, door::kMaxUploadEntries);
  const bool tooMany = held.Entries > door::kMaxUploadEntries;
  const bool tooLarge = !tooMany && maxBytes > 0 && held.Bytes > maxBytes;
  const bool arrived = !tooLarge && !tooMany && !directory.empty() && platform::FileExists(received);
  // Checked and stored before anything more is sent: a caller who hangs up
  // as soon as his program says it is done still leaves his puzzle.
  UploadCheck checked = arrived ? CheckUpload(received) : UploadCheck{};
  std::string stored;
  bool saved = false, overLimit = false;
  StoreResult counted = StoreResult::Stored;
  if (checked.Puzzle) {
    puzzle::Puzzle& upload = checked.Puzzle->Puzzle;
    upload.Author = game.CallerName.substr(0, 80);
    puzzle::MakeFreshForCallers(upload);
  }
  // Checking an upload costs the node what storing one does: a refused one
  // uses up one of the day's uploads as well (a puzzle the door failed to
  // store does not).
  const bool refused = tooLarge || tooMany || (arrived && !checked.Puzzle);
  const int perDay = d.Session.UploadsPerDay;
  if (perDay < 0) {
    if (checked.Puzzle) saved = StoreUpload(game, checked.Puzzle->Puzzle, stored);
  } else if (checked.Puzzle || refused) {
    // The limit again, under the lock and against the record on disk: the
    // same caller on another node may have used up the day meanwhile.
    platform::NodeLockHold hold(game.FilesLock, kLockWaitMs);
    if (!hold.held()) {
      counted = hold.result() == platform::NodeLock::Result::Busy ? StoreResult::Busy : StoreResult::NoLock;
    } else {
      const platform::DateTime today = d.Machine.Clock.Now();
      overLimit = checked.Puzzle && UploadsToday(game, today) >= perDay;
      if (checked.Puzzle && !overLimit) saved = StoreUpload(game, checked.Puzzle->Puzzle, stored);
      if (saved || refused) {
        CountUpload(game.CurrentPlayer, today);
        counted = MergePlayerRecord(game);
      }
    }
  }
  const bool unlocked = counted == StoreResult::Busy || counted == StoreResult::NoLock;
  door::ClearScreen(d);
  if (counted == StoreResult::Busy) TellNothingSaved(game, platform::NodeLock::Result::Busy);
  if (counted == StoreResult::NoLock) TellNothingSaved(game, platform::NodeLock::Result::Failed);
  if (tooMany) {
    SayWhyNot(d, colour::kUploadRefused,
              "Upload refused: it came as more than " + std::to_string(door::kMaxUploadEntries) +
                  " files, the most this door takes.");
  } else if (tooLarge) {
    SayWhyNot(d, colour::kUploadRefused,
              "Upload refused: it is larger than " + Kilobytes(maxBytes) + ", the most this door takes.");
  } else if (!arrived) {
    SayWhyNot(d, colour::kUploadMissing, "Upload not received. Aborting!");
  } else if (checked.Puzzle && overLimit) {
    SayWhyNot(d, colour::kUploadRefused, DailyLimitReached(perDay));
  } else if (checked.Puzzle && unlocked && !saved) {
    // Not stored, as the caller has just been told.
    door::SetColour(d, colour::kUploadKeyPrompt);
  } else if (checked.Puzzle) {
    door::SetColour(d, colour::kUploadThanks);
    door::PrintText(d, "Thank you! ");
    door::SetColour(d, colour::kUploadAccepted);
    door::PrintLine(d, "Your puzzle has been received and validated.");
    door::PrintLine(d, " ");
    if (!saved) {
      door::ClearScreen(d);
      door::PrintLine(d, "Unable to save puzzle: " + stored + ". Please report error to sysop.");
      door::WaitKey(d);
    }
  } else {
    ShowRefusal(game, checked);
    door::PrintLine(d, " ");
    door::SetColour(d, colour::kUploadRefused);
    door::PrintLine(d, "I'm sorry, but the puzzle you have uploaded is not a valid puzzle.");
    door::PrintLine(d, " ");
  }
  transfer.Remove();
  door::PrintText(d, "<< Hit a key to continue >>");
  door::WaitKey(d);
}

}  // namespace zw::game
