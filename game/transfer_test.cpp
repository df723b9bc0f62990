/*
 * Runs uploads and downloads from the caller's keys to the files left on disk. In most tests a
 * function in Transfer.RunProgram takes the place of the transfer program and writes what a sender
 * would have left; the Transfer tests run a real shell instead. The Upload fixture performs a
 * whole upload while it is being constructed, so a test sets its limits and records in the
 * callback passed in, then looks at the output, the player record and the directory. The first
 * tests cover the protocol table that both directions choose from.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "door/child.h"
#include "formats/formats.h"
#include "game/game.h"
#include "game/protocols.h"
#include "game/transfer.h"
#include "tests/support/crosswords.h"
#include "tests/support/game_fixture.h"
#include "tests/support/other_node.h"

namespace zw::game {
namespace {

using testing::GameFixture;
using testing::ReadFile;
using testing::Replaced;
using testing::WriteFile;
namespace fs = std::filesystem;

// Builds a line of the protocol table: the name padded to 33 columns, a blank, then the command
// from offset 34. A name longer than 33 would be cut by the resize.
std::string ProtocolLine(const std::string& name, const std::string& command) {
  std::string line = name;
  line.resize(33, ' ');
  return line + " " + command;
}

// The table stops at 15 entries however many lines follow, and lines starting with an asterisk
// take no entry. A name is 33 columns wide, so "P0" comes back with 31 blanks, and a command is
// cut at 40 characters.
TEST(Protocols, TheTableAndWhatIsOffered) {
  EXPECT_TRUE(ReadProtocols({"* only", "*comments"}).empty());
  std::vector<std::string> fifteen;
  fifteen.reserve(17);
  for (int i = 0; i < 17; ++i) fifteen.push_back(ProtocolLine("P" + std::to_string(i), "cmd" + std::to_string(i)));
  auto table = ReadProtocols(fifteen);
  ASSERT_EQ(table.size(), 15u);
  EXPECT_EQ(OfferedProtocols(table), 15u);
  EXPECT_EQ(table[14].Command, "cmd14");
  EXPECT_EQ(table[0].Name, "P0" + std::string(31, ' '));  // trailing blanks belong to the name
  // 34 characters fill only the name and the separating blank, so even the longest of these lines
  // has no command.
  auto shortLines = ReadProtocols({std::string(34, 'x'), std::string(33, 'y'), "Zmodem"});
  EXPECT_EQ(shortLines[0].Command, "");
  EXPECT_EQ(shortLines[1].Command, "");
  EXPECT_EQ(shortLines[2].Name, "Zmodem");
  // An empty line keeps its place in the table, which gives four entries, but the offer ends
  // there: only A and B can be chosen.
  auto gap = ReadProtocols({ProtocolLine("A", "a"), ProtocolLine("B", "b"), "", ProtocolLine("C", "c")});
  EXPECT_EQ(gap.size(), 4u);
  EXPECT_EQ(OfferedProtocols(gap), 2u);
  EXPECT_EQ(ReadProtocols({ProtocolLine("Long", std::string(60, 'c'))})[0].Command.size(), 40u);
}

// The file exists but offers nothing, so "a", "A" and "B" are read and ignored until "q" ends the
// choice. This is a different case from a missing file, which gets a message of its own.
TEST(Protocols, AnEmptyListTakesOnlyQuit) {
  GameFixture f;
  WriteFile("Protocol.DAT", "* nothing here yet\r\n");
  f.Type("aABq");
  EXPECT_FALSE(ChooseProtocol(f.Game, "Protocol.DAT", "uploads"));
  EXPECT_TRUE(f.AllKeysTaken());
}

TEST(Protocols, TheLastOfFifteenCanBeChosen) {
  GameFixture f;
  std::string file;
  for (int i = 0; i < 15; ++i) file += ProtocolLine("Proto " + std::to_string(i), "run" + std::to_string(i)) + "\r\n";
  WriteFile("download.DAT", file);
  // Fifteen protocols have the letters A to O. "p" lies just past the last and must be ignored;
  // "o" then picks index 14.
  f.Type("po");
  auto chosen = ChooseProtocol(f.Game, "download.DAT", "downloads");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Command, "run14");
  std::string sent = f.Sent();
  EXPECT_NE(sent.find("(O) Proto 14"), std::string::npos);
  EXPECT_NE(sent.find("(Q)uit:  O\r\n"), std::string::npos);
}

TEST(Protocols, AMissingFileSaysTheSysopHasNotSetItUp) {
  GameFixture f;
  f.Type("x");
  EXPECT_FALSE(ChooseProtocol(f.Game, "download.DAT", "downloads"));
  EXPECT_NE(f.Sent().find("Your sysop has not setup this door for downloads.\r\n\r\nHit any key to continue"),
            std::string::npos);
}

// DownloadMaker looks for the archive before it asks for a protocol, so the single "k" answers the
// message and the runner is never called. Once the archive exists, "a" chooses the protocol and
// the program starts.
TEST(Download, AMissingPuzzleMakerIsSaidInOneLineAndStartsNoProgram) {
  GameFixture f;
  WriteFile("download.DAT", ProtocolLine("Zmodem", "sz \"$1\"") + "\r\n");
  std::vector<std::vector<std::string>> started;
  f.Game.Transfer.RunProgram = [&](Game&, const std::vector<std::string>& argv, const std::string&, uint64_t) {
    started.push_back(argv);
  };
  f.Type("k");
  DownloadMaker(f.Game);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(f.AllKeysTaken()) << "one key after the line, no protocol chosen";
  EXPECT_EQ(f.Sent(),
            "\x1b[2J\x1b[HSorry, the puzzle maker is not available for download on this BBS.\r\n\r\n"
            "Hit any key to continue");
  WriteFile("ZARNASST.ZIP", "PK");  // found in any case
  f.Type("a");
  DownloadMaker(f.Game);
  ASSERT_EQ(started.size(), 1u);
  // RunTransfer passes "/bin/sh", "-c", the command and "zarnword" first, so index 4 is the file
  // name, the command's $1. It is the name as spelled on disk, not the lower-case one the door
  // looks for.
  EXPECT_EQ(started[0][4], "ZARNASST.ZIP");
}

// A small valid puzzle in the door's own format. Other tests edit it by its text: they replace the
// four characters of the title or search for "Feline", so a change here must keep both.
const char* kPuzzle =
    "Tiny\r\n3\r\n3\r\nSomeone Else\r\n"
    "---------------------------------------------------- ACROSS\r\n"
    "1,1 CAT\r\nFeline\r\n*\r\n"
    "---------------------------------------------------- DOWN\r\n"
    "1,1 COW\r\nDairy animal\r\n\r\n"
    "---------------------------------------------------- END\r\n";

// The constructor carries out the complete upload. Anything that has to be in place beforehand
// goes into the before callback; changing a member after construction has no effect on the result.
struct Upload : GameFixture {
  std::vector<std::string> Argv;
  std::string Directory;
  std::string Received;  // what the "program" leaves, if anything
  uint64_t MaxBytes = 0;
  std::function<void()> During;  // what happens elsewhere while the file comes

  explicit Upload(std::string bytes, const std::string& typed = "k", const std::function<void(Upload&)>& before = {})
      : Received(std::move(bytes)) {
    // Runs ahead of the rest of the setup, so the caller's name is not yet JOHN DOE here. It may
    // still set During, because the runner reads that member only when it is called.
    if (before) before(*this);
    Door.Session.PortBase[0] = 0x3F8;
    Door.Session.PortIrq[0] = 4;
    WriteFile("Protocol.DAT", ProtocolLine("Zmodem", "rz") + "\r\n");
    Game.Transfer.RunProgram = [this](game::Game&, const std::vector<std::string>& args, const std::string& workDir,
                                      uint64_t max) {
      MaxBytes = max;
      Argv = args;
      Directory = workDir;
      // args[4] is the path UploadPuzzle expects the file at. With Received empty nothing is
      // written there, and the upload counts as not received.
      if (!Received.empty()) WriteFile(args[4], Received);
      // Directory and Argv are filled in before this call, so During can add files to the transfer
      // directory.
      if (During) During();
      // Every simulated transfer leaves this second entry of one byte. It counts toward both the
      // size and the entry limit, and it must disappear with the directory.
      WriteFile(workDir + "/offered-by-sender.txt", "x");  // a name the caller chose
    };
    Game.CallerName = "JOHN DOE";
    // The first key chooses the only protocol; the keys in typed answer the prompts that follow.
    // When the upload is refused before the protocol list, this "a" answers the refusal's prompt
    // instead.
    Type("a");
    Type(typed);
    UploadPuzzle(Game);
  }
  // The comparison is case-sensitive: it counts names spelled "ZwPuzzle.", as StoreUpload writes
  // them, and passes over the "ZWPUZZLE." files that a test puts there itself.
  size_t Stored() {
    auto names = Puzzles();
    return static_cast<size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("ZwPuzzle.", 0) == 0; }));
  }
  // Lists everything in the current directory, not only puzzles. Sorting puts Protocol.DAT ahead
  // of a stored "ZwPuzzle." file, which is why tests read the puzzle from index 1.
  std::vector<std::string> Puzzles() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(Upload, AValidPuzzleIsStoredUnsolvedWithTheUploaderAsAuthor) {
  Upload u(kPuzzle);
  // Four fixed arguments come first, then $1 to $4 at indexes 4 to 7: the file, the port as four
  // hex digits, the interrupt line and the caller's name.
  ASSERT_EQ(u.Argv.size(), 8u);
  EXPECT_EQ(u.Argv[0], "/bin/sh");
  EXPECT_EQ(u.Argv[2], "rz");
  EXPECT_EQ(u.Argv[7], "JOHN DOE");
  EXPECT_EQ(u.Argv[5], "03F8");
  EXPECT_EQ(u.Argv[6], "4");
  EXPECT_EQ(fs::path(u.Argv[4]).parent_path(), u.Directory);
  std::string name = fs::path(u.Argv[4]).filename();
  // Eight random letters, a dot and three more letters make 12 characters.
  EXPECT_EQ(name.size(), 12u);
  auto files = u.Puzzles();
  ASSERT_EQ(files.size(), 2u) << "only the stored puzzle is added";
  EXPECT_EQ(files[0], "Protocol.DAT");
  EXPECT_EQ(files[1].substr(0, 9), "ZwPuzzle.");
  // Two things differ from what was sent: the author is now the caller, and the line after CAT's
  // clue, which held an asterisk, is empty.
  EXPECT_EQ(ReadFile(files[1]),
            "Tiny\r\n3\r\n3\r\nJOHN DOE\r\n"
            "---------------------------------------------------- ACROSS\r\n"
            "1,1 CAT\r\nFeline\r\n\r\n"
            "---------------------------------------------------- DOWN\r\n"
            "1,1 COW\r\nDairy animal\r\n\r\n"
            "---------------------------------------------------- END\r\n");
  EXPECT_FALSE(fs::exists(u.Directory));
  EXPECT_NE(u.Sent().find("Your puzzle has been received and validated."), std::string::npos);
}

TEST(Upload, ControlBytesInACallersPuzzleNeverReachOtherCallers) {
  // A title that would clear the next caller's screen and make the terminal
  // answer a cursor report, which the chooser would take as keys.
  std::string puzzle = kPuzzle;
  puzzle.replace(0, 4, "Fun\x1b[2J\x1b]0;x\x07\x1b[6n");
  puzzle.replace(puzzle.find("Feline"), 6, "Fel\x1bine\x7f");
  Upload u(puzzle);
  auto files = u.Puzzles();
  ASSERT_EQ(files.size(), 2u);
  // Each control byte becomes one dot and the printable rest of a sequence stays. The two dots
  // before "[6n" come from the bell and the escape that stood side by side.
  EXPECT_EQ(ReadFile(files[1]),
            "Fun.[2J.]0;x..[6n\r\n3\r\n3\r\nJOHN DOE\r\n"
            "---------------------------------------------------- ACROSS\r\n"
            "1,1 CAT\r\nFel.ine.\r\n\r\n"
            "---------------------------------------------------- DOWN\r\n"
            "1,1 COW\r\nDairy animal\r\n\r\n"
            "---------------------------------------------------- END\r\n");
}

// The fixture's runner stands for the program the file-size limit stops:
// what it leaves is checked again before it is read.
TEST(Upload, MoreThanTheLimitIsRefusedWithoutBeingRead) {
  // The limit applies to the directory as a whole. 1023 bytes and the sender's one make 1024,
  // which is not more than the limit; 1024 and one make 1025 and are refused.
  struct Case {
    size_t Bytes;  // of the received file (a valid puzzle, its clue padded), beside the sender's one byte
    bool Stored;
  } cases[] = {{1023, true}, {1024, false}, {200000, false}};
  for (const Case& c : cases) {
    std::string puzzle = kPuzzle;
    // Lengthens the clue until the file has exactly c.Bytes bytes and is still a valid puzzle, so
    // that size alone decides. c.Bytes must not be below the puzzle's own length, as the
    // subtraction is unsigned.
    puzzle.insert(puzzle.find("Feline") + 6, std::string(c.Bytes - puzzle.size(), 'e'));
    Upload u(puzzle, "k", [](Upload& self) { self.Door.Session.UploadMaxBytes = 1024; });
    EXPECT_EQ(u.MaxBytes, 1024u);
    std::string sent = u.Sent();
    bool refused = sent.find("Upload refused: it is larger than 1 KB, the most this door takes.") != std::string::npos;
    EXPECT_EQ(refused, !c.Stored) << c.Bytes;
    EXPECT_EQ(u.Puzzles().size(), c.Stored ? 2u : 1u) << c.Bytes;
    EXPECT_FALSE(fs::exists(u.Directory)) << c.Bytes;
  }
}

TEST(Upload, ADailyLimitCountsStoredUploadsInTheRecord) {
  struct Case {
    int PerDay;
    std::string LastUpload;  // the record's upload day, or empty
    int Before;              // uploads counted on that day
    bool Allowed;
    int After;  // counted today once done
  } cases[] = {
      {-1, "", 0, true, 0},  // no limit: nothing is counted, the record stays as it was
      {2, "", 0, true, 1},       {2, "today", 1, true, 2},
      {2, "today", 2, false, 2}, {2, "yesterday", 5, true, 1},  // a new day starts from none
      {0, "", 0, false, 0},
  };
  for (const Case& c : cases) {
    Upload u(kPuzzle, "k", [&c](Upload& self) {
      self.Door.Session.UploadsPerDay = c.PerDay;
      // The constructor sets this name only after the callback returns, and the record has to be
      // opened under the name the upload will use.
      self.Game.CallerName = "JOHN DOE";
      OpenPlayerRecord(self.Game);
      PlayerRecord& r = self.Game.CurrentPlayer;
      if (!c.LastUpload.empty()) {
        auto day = self.Clock.Now();
        if (c.LastUpload == "yesterday") day.Day -= 1;
        r.UploadYear = static_cast<uint16_t>(day.Year);
        r.UploadMonth = static_cast<uint16_t>(day.Month);
        r.UploadDay = static_cast<uint16_t>(day.Day);
        r.UploadsThatDay = static_cast<uint16_t>(c.Before);
      }
      StorePlayerRecord(self.Game);
    });
    std::string sent = u.Sent();
    std::string refusal = c.PerDay == 0 ? "This door takes no uploads."
                                        : "You have uploaded " + std::to_string(c.PerDay) +
                                              " puzzles today, as many as a caller may. Please try again tomorrow.";
    EXPECT_EQ(sent.find(refusal) != std::string::npos, !c.Allowed) << c.PerDay << c.LastUpload;
    // UploadRefused is asked before the protocol list, so the runner was never called and Argv is
    // still empty.
    EXPECT_EQ(u.Argv.empty(), !c.Allowed) << "a refused caller picks no protocol";
    std::string record = ReadFile("Zarnword.Usr");
    ASSERT_EQ(record.size(), 555u);
    PlayerRecord stored = DecodePlayerRecord(reinterpret_cast<const uint8_t*>(record.data()));
    EXPECT_EQ(UploadsOn(stored, u.Clock.Now()), c.After) << c.PerDay << c.LastUpload;
    if (c.PerDay < 0) {
      // Without a limit UploadPuzzle stores the puzzle but neither counts it nor merges the
      // record, so the bytes from offset 55 on remain zero.
      EXPECT_EQ(record.substr(55), std::string(500, '\0'));
    }
  }
}

// The fixture's runner stands for a program the watch stops: what it
// leaves is counted again before anything is read.
TEST(Upload, MoreEntriesThanTheDirectoryMayHoldAreRefusedAndRemoved) {
  // The received puzzle and the sender's file bring the total to Files + 2. With a maximum of 64,
  // 62 extra files give exactly 64 and pass; 63 give 65 and are refused.
  struct Case {
    size_t Files;  // beside the received puzzle and the sender's file
    bool Stored;
  } cases[] = {{door::kMaxUploadEntries - 2, true}, {door::kMaxUploadEntries - 1, false}, {3000, false}};
  for (const Case& c : cases) {
    Upload u(kPuzzle, "k", [&c](Upload& self) {
      self.During = [&self, &c] {
        for (size_t i = 0; i < c.Files; ++i) WriteFile(self.Directory + "/e" + std::to_string(i), "");
      };
    });
    std::string sent = u.Sent();
    bool refused = sent.find("Upload refused: it came as more than 64 files, the most this door takes.") !=
                   std::string::npos;
    EXPECT_EQ(refused, !c.Stored) << c.Files;
    EXPECT_EQ(u.Stored(), c.Stored ? 1u : 0u) << c.Files;
    EXPECT_FALSE(fs::exists(u.Directory)) << c.Files;
  }
}

// Checking an upload costs the node as much as storing one: a refused one
// uses up one of the day's uploads too, so it cannot be sent again and again.
TEST(Upload, EveryUploadThatArrivesCountsTowardTheDailyLimit) {
  // A file the reader rejects needs two keys, one after the reader's message and one at the end.
  // The oversized file is never read, so it needs one. When nothing arrives there is neither a
  // puzzle nor a refusal, and nothing is counted.
  struct Case {
    const char* What;
    std::string Received;
    const char* Keys;
    int Counted;
  } cases[] = {
      {"stored", kPuzzle, "k", 1},
      {"refused by the reader", "not a puzzle at all\r\n", "kk", 1},
      {"refused as too large", kPuzzle + std::string(2000, ' '), "k", 1},
      {"not received", "", "k", 0},
  };
  for (const Case& c : cases) {
    Upload u(c.Received, c.Keys, [](Upload& self) {
      self.Door.Session.UploadsPerDay = 2;
      self.Door.Session.UploadMaxBytes = 1024;
      OpenPlayerRecord(self.Game);
    });
    EXPECT_TRUE(u.AllKeysTaken()) << c.What;
    std::string record = ReadFile("Zarnword.Usr");
    ASSERT_EQ(record.size(), 555u);
    PlayerRecord stored = DecodePlayerRecord(reinterpret_cast<const uint8_t*>(record.data()));
    EXPECT_EQ(UploadsOn(stored, u.Clock.Now()), c.Counted) << c.What;
    // The count must agree in memory too, since UploadRefused reads CurrentPlayer before the
    // caller's next upload.
    EXPECT_EQ(UploadsOn(u.Game.CurrentPlayer, u.Clock.Now()), c.Counted) << c.What;
  }
}

// The same caller on another node stores his day's last upload while this
// node receives one: the limit holds by the record on disk, under the lock.
TEST(Upload, TheDailyLimitIsCheckedAgainstTheRecordOnDiskWhenTheUploadIsStored) {
  struct Case {
    int OnOtherNode;  // uploads the other node stores meanwhile
    bool Stored;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    Upload u(kPuzzle, "k", [&c](Upload& self) {
      self.Door.Session.UploadsPerDay = 1;
      OpenPlayerRecord(self.Game);
      // The first check has already passed with a count of 0 when this runs. If the other node
      // then stores one upload, UploadsToday finds 1 on disk, adds 0 pending, and 1 >= 1 stops the
      // puzzle from being stored.
      self.During = [&self, &c] {
        Game other(self.Door);
        other.CallerName = self.Game.CallerName;
        OpenPlayerRecord(other);
        for (int i = 0; i < c.OnOtherNode; ++i) CountUpload(other.CurrentPlayer, self.Clock.Now());
        StorePlayerRecord(other);
      };
    });
    std::string sent = u.Sent();
    EXPECT_EQ(u.Stored(), c.Stored ? 1u : 0u) << c.OnOtherNode;
    EXPECT_EQ(sent.find("Your puzzle has been received and validated.") != std::string::npos, c.Stored);
    EXPECT_EQ(sent.find("You have uploaded 1 puzzle today, as many as a caller may.") != std::string::npos, !c.Stored);
    std::string record = ReadFile("Zarnword.Usr");
    ASSERT_EQ(record.size(), 555u);
    // One in both cases: either this node's upload or the other node's. A valid puzzle turned away
    // by the daily limit is not counted itself.
    EXPECT_EQ(UploadsOn(DecodePlayerRecord(reinterpret_cast<const uint8_t*>(record.data())), u.Clock.Now()), 1);
    EXPECT_FALSE(fs::exists(u.Directory));
  }
}

// Storing under the limit waits for the lock like every save; a node kept
// waiting stores nothing and says so.
TEST(Upload, UnderADailyLimitANodeKeptWaitingStoresNothingAndSaysSo) {
  // Declared before the upload so that the lock, once taken, is held until the test ends. It is
  // taken in During, so the caller gets through the first check and the transfer and meets the
  // busy lock only when the puzzle is to be stored.
  std::unique_ptr<testing::OtherNodeHoldsLock> other;
  Upload u(kPuzzle, "kk", [&other](Upload& self) {
    self.Door.Session.UploadsPerDay = 1;
    OpenPlayerRecord(self.Game);
    self.During = [&other] { other = std::make_unique<testing::OtherNodeHoldsLock>(); };
  });
  EXPECT_TRUE(u.AllKeysTaken());
  std::string sent = u.Sent();
  EXPECT_NE(sent.find("The files are busy on another node: nothing could be saved this time."), std::string::npos);
  EXPECT_EQ(sent.find("Your puzzle has been received"), std::string::npos);
  EXPECT_EQ(u.Stored(), 0u);
}

TEST(Upload, WithEveryNameTakenTheCallerIsToldBeforeSendingAnything) {
  GameFixture f;
  for (int i = 0; i < kUploadNames; ++i) {
    // Writes i as three digits in base 25, with A to Y as the digits: 27 is 0, 1, 2 and gives
    // "ABC". Every third name goes to a solved puzzle, as both kinds use up a name.
    std::string letters = {static_cast<char>('A' + i / 625), static_cast<char>('A' + i / 25 % 25),
                           static_cast<char>('A' + i % 25)};
    WriteFile((i % 3 ? "ZWPUZZLE." : "SVPuzzle.") + letters, "");
  }
  EXPECT_EQ(FreeUploadNames(), 0);
  fs::remove("ZWPUZZLE.AAB");
  WriteFile("ZWPUZZLE.AAZ", "");  // Z is never drawn
  WriteFile("ZWPUZZLE.AB", "");
  // Removing AAB frees one name. AAZ contains a letter outside A to Y and AB has only two letters,
  // so neither takes a name away.
  EXPECT_EQ(FreeUploadNames(), 1);
  // Extensions are compared in upper case, so this file takes AAB again.
  WriteFile("zwpuzzle.aab", "");
  EXPECT_EQ(FreeUploadNames(), 0);
  WriteFile("Protocol.DAT", ProtocolLine("Zmodem", "rz") + "\r\n");
  bool ran = false;
  f.Game.Transfer.RunProgram = [&ran](Game&, const std::vector<std::string>&, const std::string&, uint64_t) {
    ran = true;
  };
  f.Type("k");
  UploadPuzzle(f.Game);
  EXPECT_FALSE(ran);
  EXPECT_NE(f.Sent().find("There is no room for another puzzle. Please tell your sysop."), std::string::npos);
}

// The sender's other file did arrive, but only the path handed to the program counts as the
// upload.
TEST(Upload, NoFileMeansNotReceived) {
  Upload u("");
  std::string sent = u.Sent();
  EXPECT_NE(sent.find("Upload not received. Aborting!"), std::string::npos);
  EXPECT_NE(sent.find("<< Hit a key to continue >>"), std::string::npos);
  EXPECT_EQ(u.Puzzles(), std::vector<std::string>{"Protocol.DAT"});
}

TEST(Upload, AnInvalidPuzzleIsRefusedAndDeleted) {
  Upload u("not a puzzle at all\r\n", "kk");  // a key after the reader's message, one at the end
  EXPECT_NE(u.Sent().find("I'm sorry, but the puzzle you have uploaded is not a valid puzzle."), std::string::npos);
  EXPECT_EQ(u.Puzzles(), std::vector<std::string>{"Protocol.DAT"});
  EXPECT_FALSE(fs::exists(u.Directory));
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Files of other crossword programs, recognised by their content.
const char* kText =
    "<ACROSS PUZZLE V2>\r\n<TITLE>\r\n  Tiny\r\n<AUTHOR>\r\n  Someone Else\r\n<COPYRIGHT>\r\n\r\n"
    "<SIZE>\r\n  3x3\r\n<GRID>\r\n  CAT\r\n  O.O\r\n  W.E\r\n<ACROSS>\r\n  Feline\r\n"
    "<DOWN>\r\n  Dairy animal\r\n  Foot digit\r\n";

TEST(Upload, AnotherProgramsCrosswordIsConvertedAndStoredAsTheDoorsOwn) {
  // The same crossword as a binary file, made from the text form, so both must end up as the same
  // stored puzzle.
  const std::string puz = formats::Export(formats::Import(kText).Value, formats::Format::Puz).Value;
  for (const std::string& file : {puz, std::string(kText)}) {
    Upload u(file);
    auto files = u.Puzzles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(ReadFile(files[1]),
              "Tiny\r\n3\r\n3\r\nJOHN DOE\r\n"
              "---------------------------------------------------- ACROSS\r\n"
              "1,1 CAT\r\nFeline\r\n\r\n"
              "---------------------------------------------------- DOWN\r\n"
              "1,1 COW\r\nDairy animal\r\n\r\n3,1 TOE\r\nFoot digit\r\n\r\n"
              "---------------------------------------------------- END\r\n");
    EXPECT_TRUE(u.AllKeysTaken());
  }
}

TEST(Upload, ARefusedCrosswordTellsTheCallerWhyInOneLine) {
  std::string text = kText;
  // A reason names squares with the column first: 2,1 is the second square of the top row.
  struct Case {
    std::string File;
    std::string Why;
  } cases[] = {
      {Replaced(Replaced(text, "  CAT", "  1AT"), "<ACROSS>", "<REBUS>\r\n  1:CAR:C\r\n<ACROSS>"),
       "Rebus squares cannot be played here: 1,1"},
      {formats::Export(formats::Import(kText).Value, formats::Format::Puz).Value.substr(0, 60),
       "The file is cut short in its grid"},
      {R"({"version": "http://ipuz.org/v2", "kind": ["http://ipuz.org/acrostic#1"]})",
       "This ipuz file holds an acrostic puzzle, not a crossword"},
      // Cut to fit the line: 25 squares are named.
      {Replaced(Replaced(text, "3x3\r\n<GRID>\r\n  CAT\r\n  O.O\r\n  W.E",
                         "5x5\r\n<GRID>" + Repeated("\r\n  11111", 5)),
                "<ACROSS>", "<REBUS>\r\n  1:CAR:C\r\n<ACROSS>"),
       "Rebus squares cannot be played here: 1,1, 2,1, 3,1, 4,1, 5,1, 1,2, 2,2,..."},
  };
  for (const Case& c : cases) {
    Upload u(c.File);  // one key, after the apology
    EXPECT_TRUE(u.AllKeysTaken());
    EXPECT_EQ(u.Puzzles(), std::vector<std::string>{"Protocol.DAT"});
    std::string sent = u.Sent();
    size_t apology = sent.find("I'm sorry, but the puzzle you have uploaded is not a valid puzzle.");
    ASSERT_NE(apology, std::string::npos) << c.Why;
    // The blank and line end directly after the reason show that it stands complete on its line,
    // also where it was shortened with dots.
    EXPECT_NE(sent.find(c.Why + " \r\n"), std::string::npos) << sent;
    EXPECT_LT(sent.find(c.Why), apology);
  }
}

TEST(Upload, NeitherAnOpenNorASolvedPuzzleIsEverReplaced) {
  // The same generator the game will use: its first three names are taken.
  GameFixture probe;
  // Copying the generator lets the test foresee the names, provided each fixture starts it in the
  // same state. The draws must follow UploadPuzzle's order: 8 and 3 letters for the received file,
  // then 3 for each storage name tried.
  std::mt19937 copy = probe.Game.Random;
  auto letters = [&copy](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('A' + copy() % 25);
    return s;
  };
  letters(8);
  letters(3);  // the received file's name
  std::string first = letters(3), second = letters(3);
  // One name belongs to an open puzzle and the next to a solved one, both in a different case from
  // the door's spelling. StoreUpload has to pass over both and draw again.
  Upload u(kPuzzle, "k", [&](Upload&) {
    WriteFile("ZWPUZZLE." + first, "open puzzle");
    WriteFile("svpuzzle." + second, "solved puzzle");
  });
  EXPECT_EQ(ReadFile("ZWPUZZLE." + first), "open puzzle");
  EXPECT_EQ(ReadFile("svpuzzle." + second), "solved puzzle");
  int stored = 0;
  for (auto& name : u.Puzzles()) stored += name.rfind("ZwPuzzle.", 0) == 0;
  EXPECT_EQ(stored, 1);
  // Protocol.DAT, the two files placed beforehand and the new puzzle.
  EXPECT_EQ(u.Puzzles().size(), 4u);
}

// The runner is left at its default, so a real shell runs the command. If the name were pasted
// into the command text, its backquotes, pipe and redirection would create the files looked for at
// the end; as $4 it must come out byte for byte, trailing blank included.
TEST(Transfer, TheCallersNameIsOneArgumentAndNeverShellText) {
  GameFixture f;
  f.Door.Session.LocalOnly = true;
  f.Game.CallerName = "X; rm -rf . `touch bq` $(touch dollar) | tee pipe & touch amp > redirected \"q' ";
  WriteFile("keep.me", "safe");
  RunTransfer(f.Game, "printf '%s' \"$4\" > \"$1\"", "name.out", fs::current_path());
  EXPECT_EQ(ReadFile("name.out"), f.Game.CallerName);
  EXPECT_EQ(ReadFile("keep.me"), "safe");
  for (const char* made : {"bq", "dollar", "pipe", "amp", "redirected"}) EXPECT_FALSE(fs::exists(made)) << made;
}

TEST(Transfer, AProgramThatCannotBeStartedLeavesNoUpload) {
  GameFixture f;
  f.Door.Session.LocalOnly = true;
  // The first command does not exist. The second writes to the expected path with ".part" added
  // and exits with 3, so in neither case is there a file under the name UploadPuzzle checks.
  WriteFile("Protocol.DAT", ProtocolLine("Broken", "no-such-program-here \"$1\"") + "\r\n" +
                                ProtocolLine("Failing", "echo partial > \"$1\".part; exit 3") + "\r\n");
  for (const char* choice : {"a", "b"}) {
    f.Keyboard.Type(choice);  // a local call: the keys come from the sysop's keyboard
    f.Keyboard.Type("k");
    UploadPuzzle(f.Game);
    EXPECT_TRUE(f.Shows("Upload not received. Aborting!")) << choice;
  }
  int entries = 0;
  for (auto& e : fs::directory_iterator(".")) entries += e.path().filename() != "Protocol.DAT";
  EXPECT_EQ(entries, 0) << "the transfer directories are gone";
}

// The lost carrier ends UploadPuzzle by an exception, so its own call to Remove is never reached.
// The directory goes when the TransferDirectory object is destroyed as the stack unwinds.
TEST(Upload, ACallerWhoHangsUpDuringTheTransferLeavesNoDirectoryBehind) {
  GameFixture f;
  WriteFile("Protocol.DAT", ProtocolLine("Zmodem", "rz") + "\r\n");
  f.Game.Transfer.RunProgram = [&f](Game&, const std::vector<std::string>& args, const std::string&, uint64_t) {
    WriteFile(args[4], "half a puzzle");
    f.Keys->set_carrier(false);
  };
  f.Type("a");
  EXPECT_THROW(UploadPuzzle(f.Game), platform::ProgramExit);
  for (auto& e : fs::directory_iterator(".")) EXPECT_EQ(e.path().filename(), "Protocol.DAT");
}

}  // namespace
}  // namespace zw::game
