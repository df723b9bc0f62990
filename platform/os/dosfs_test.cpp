/*
 * Runs the DOS file functions against real files. Each fixture test gets a fresh directory under
 * /tmp and makes it the current one, so relative DOS paths resolve there and leftovers cannot mix
 * between tests. Files are set up and read back with plain streams under their exact Linux names,
 * independently of the case-blind look-up being tested. Wildcard matching alone needs no files and
 * is checked as a plain function.
 */
#include "platform/os/dosfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zw::platform {
namespace {

namespace fs = std::filesystem;

class DosFsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/zw-dosfs-XXXXXX";
    Dir_ = mkdtemp(pattern);
    Old_ = fs::current_path();
    fs::current_path(Dir_);
  }
  void TearDown() override {
    // Leaves the directory before it is deleted: the current directory belongs to the whole
    // process, and the next SetUp could not read a deleted one.
    fs::current_path(Old_);
    fs::remove_all(Dir_);
  }
  // The temporary stream closes at the end of the statement, so the data is in the file when Write
  // returns.
  void Write(const std::string& name, const std::string& data) { std::ofstream(name, std::ios::binary) << data; }
  std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    // Names starting with a point are listed too, so a temporary file left behind shows up in the
    // comparison.
    for (auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Dir_;
  fs::path Old_;
};

TEST_F(DosFsTest, NamesAreFoundWithoutRegardToCase) {
  fs::create_directories("home/bbs/node1");
  Write("home/bbs/node1/door.sys", "x");
  // The answer has the case found on disk and "/" for each "\", and stays relative when the path
  // was relative.
  EXPECT_EQ(ResolveExisting("HOME\\BBS\\NODE1\\DOOR.SYS"), "home/bbs/node1/door.sys");
  EXPECT_EQ(ResolveExisting(Dir_ + "/HOME/BBS/NODE1/Door.Sys"), Dir_ + "/home/bbs/node1/door.sys");
  EXPECT_FALSE(ResolveExisting("C:\\HOME\\BBS\\NODE1\\DOOR.SYS"));
  EXPECT_FALSE(ResolveExisting("HOME/BBS/NODE2/DOOR.SYS"));
}

TEST_F(DosFsTest, WhyAPathNamesNothingToRead) {
  fs::create_directories("home/bbs");
  Write("home/bbs/plain", "x");
  struct Case {
    std::string Path;
    std::string Why;  // with @ for the directory
  } cases[] = {
      {"DOOR.SYS", "no file DOOR.SYS (in any case) in @"},
      {"HOME\\BBS\\NODE1\\DOOR.SYS", "no directory NODE1 (in any case) in @/home/bbs"},
      {Dir_ + "/HOME/BBX/DOOR.SYS", "no directory BBX (in any case) in @/home"},
      {"home/BBS/PLAIN/DOOR.SYS", "@/home/bbs/plain is not a directory"},
      {"Home/Bbs", "@/home/bbs is a directory"},
      {"C:\\BBS\\DOOR.SYS", "a drive letter (C:) names nothing here"},
      {"", "no file name given"},
  };
  for (const Case& c : cases) {
    std::string why = c.Why;
    // Ends because Dir_ itself contains no @.
    for (size_t at; (at = why.find('@')) != std::string::npos;) why.replace(at, 1, Dir_);
    EXPECT_EQ(WhyNotReadable(c.Path), why) << c.Path;
  }
  EXPECT_EQ(ShownPath("HOME/BBS/Plain"), Dir_ + "/home/bbs/plain");
  EXPECT_EQ(ShownPath("nothing"), "nothing");
  if (geteuid() != 0) {  // root reads every file
    Write("home/bbs/secret", "x");
    // Mode 0 shuts out even the owner. The directory can still be listed, so the name is found and
    // only reading it fails.
    chmod("home/bbs/secret", 0);
    EXPECT_EQ(WhyNotReadable("home/bbs/SECRET"), Dir_ + "/home/bbs/secret: Permission denied");
  }
}

TEST_F(DosFsTest, TheExactCaseWinsAndCreatingReusesAnExistingEntry) {
  Write("Zarnword.Usr", "a");
  EXPECT_EQ(ResolveForCreate("ZARNWORD.USR"), "Zarnword.Usr");
  EXPECT_EQ(ResolveForCreate("New.Txt"), "New.Txt");
  ASSERT_TRUE(ReplaceFile("ZARNWORD.USR", "b"));
  // One entry: on a file system that tells case apart, writing to the name as given would have
  // left ZARNWORD.USR beside the old file.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Zarnword.Usr"}));
  EXPECT_EQ(Read("Zarnword.Usr"), "b");
}

TEST_F(DosFsTest, WildcardSearchListsOnlyDosNames) {
  // Only three qualify. ABCD and ABC~ are four-character extensions, ZWPUZZLEX has nine
  // characters, .zw-1234.tmp has nothing before its point, and SVPUZZLE.ABC is a DOS name that
  // does not match.
  for (const char* name : {"ZWPUZZLE.ABC", "zwpuzzle.x", "ZwPuzzle", "ZWPUZZLE.ABCD", "ZWPUZZLE.ABC~", ".zw-1234.tmp",
                           "SVPUZZLE.ABC", "ZWPUZZLEX.ABC"}) {
    Write(name, "");
  }
  // Matches the pattern by name, but a directory must not be listed.
  fs::create_directory("ZWPUZZLE.DIR");
  auto found = FindFiles("ZWPUZZLE.*");
  // Directory order is not predictable. Sorted by bytes, capitals come first: "ZW" before "Zw"
  // before "zw".
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"ZWPUZZLE.ABC", "ZwPuzzle", "zwpuzzle.x"}));
}

TEST(DosWildcard, MatchesLikeDos) {
  // "*.*" also takes a name without a point, while "*." takes only such names. ABCDEFGHI (nine
  // characters) and .hidden fail even "*.*", since they are not DOS names.
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Match;
  } cases[] = {
      {"*.*", "A.B", true},       {"*.*", "NOEXT", true},
      {"ZW*.*", "zwx.abc", true}, {"ZWPUZZLE.*", "SVPUZZLE.A", false},
      {"??.TXT", "AB.TXT", true}, {"??.TXT", "ABC.TXT", false},
      {"*.", "ABC", true},        {"*.", "ABC.D", false},
      {"A*", "ABCDEFGH", true},   {"*.*", "ABCDEFGHI", false},
      {"*.*", ".hidden", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DosWildcardMatch(c.Pattern, c.Name), c.Match) << c.Pattern << " " << c.Name;
}

TEST_F(DosFsTest, TextLinesEndAtLfWithAnOptionalCrAndLongLinesAreCut) {
  // Covers CR LF, LF alone, two CRs of which only the last is dropped, a line of 300 against the
  // default limit of 255, and a last line with no LF.
  Write("t.txt", "one\r\ntwo\nthree\r\r\n" + std::string(300, 'x') + "\r\nlast");
  TextFile f;
  ASSERT_TRUE(f.Open("T.TXT"));
  std::string line;
  std::vector<std::string> lines;
  while (f.ReadLine(line)) lines.push_back(line);
  // Five, not six: the 45 characters over the limit are skipped and do not come back as a line of
  // their own.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two");
  EXPECT_EQ(lines[2], "three\r");
  EXPECT_EQ(lines[3], std::string(255, 'x'));
  EXPECT_EQ(lines[4], "last");
  EXPECT_FALSE(f.ReadLine(line));
  EXPECT_EQ(line, "");  // past the end: empty lines
  EXPECT_FALSE(f.failed());
}

TEST_F(DosFsTest, ReplacingKeepsPermissionsAndLeavesNoTemporaryFile) {
  Write("p.dat", "old");
  // Neither 0600, usual for a private temporary file, nor 0644, usual for a new one, so finding it
  // afterwards shows that the old mode was carried over.
  chmod("p.dat", 0640);
  ASSERT_TRUE(ReplaceFile("P.DAT", "new contents"));
  struct stat st {};
  ASSERT_EQ(stat("p.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Read("p.dat"), "new contents");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"p.dat"}));
}

TEST_F(DosFsTest, AFailedReplaceLeavesTheOldFile) {
  Write("p.dat", "old");
  fs::create_directory("sub");
  EXPECT_FALSE(ReplaceFile("missing/p.dat", "x"));
  EXPECT_FALSE(ReplaceFile("SUB", "x"));  // a directory is never replaced
  EXPECT_EQ(Read("p.dat"), "old");
}

TEST_F(DosFsTest, RenameNeverReplacesANameOfAnyCase) {
  Write("ZWPUZZLE.ABC", "open");
  Write("svpuzzle.abc", "solved before");
  // A plain rename would succeed here, since the two names differ in case, and would leave two
  // entries that are one name to DOS.
  EXPECT_FALSE(RenameNoReplace("ZWPUZZLE.ABC", "SVPuzzle.ABC"));
  EXPECT_EQ(Read("svpuzzle.abc"), "solved before");
  EXPECT_TRUE(RenameNoReplace("ZWPUZZLE.ABC", "SVPuzzle.ABD"));
  EXPECT_EQ(Read("SVPuzzle.ABD"), "open");
  EXPECT_FALSE(FileExists("ZWPUZZLE.ABC"));
}

TEST_F(DosFsTest, ABatchNamesOnlyWhatIsOnTheDiskNeverOverAFileAndLeavesNoTemporaryFile) {
  Write("B", "there before");
  {
    NewFileBatch batch("SUB/..");  // any DOS path of the directory
    ASSERT_FALSE(batch.Add("x")) << "no directory SUB";
  }
  {
    NewFileBatch batch(".");
    ASSERT_TRUE(batch.Add("first"));
    ASSERT_TRUE(batch.Add("second"));
    ASSERT_TRUE(batch.Add("never named"));
    EXPECT_EQ(batch.Place(0, "A"), NewFileResult::Failed) << "named before it is on the disk";
    ASSERT_TRUE(batch.Flush());
    EXPECT_FALSE(batch.Add("late")) << "after the flush";
    EXPECT_EQ(batch.Place(0, "A"), NewFileResult::Written);
    EXPECT_EQ(batch.Place(0, "C"), NewFileResult::Failed) << "named once";
    // A refused name does not use up the staged file: index 1 can still be placed as C.
    EXPECT_EQ(batch.Place(1, "B"), NewFileResult::Exists);
    EXPECT_EQ(batch.Place(1, "C"), NewFileResult::Written);
    EXPECT_EQ(batch.Place(7, "D"), NewFileResult::Failed);
    batch.SyncNames();
  }
  // Looked at after the batch is destroyed, which is when the temporary file of "never named"
  // goes.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Read("A"), "first");
  EXPECT_EQ(Read("B"), "there before");
  EXPECT_EQ(Read("C"), "second");
}

TEST_F(DosFsTest, RecordsAreWrittenInPlaceAndAppendedWithoutTruncating) {
  RecordFile f;
  ASSERT_TRUE(f.OpenOrCreate("Zarnword.Usr"));
  ASSERT_TRUE(f.Append("AAAA", 4));
  ASSERT_TRUE(f.Append("BBBB", 4));
  // Overwrites bytes 4 and 5 only: BBBB becomes CCBB and the size stays 8.
  ASSERT_TRUE(f.WriteAt(4, "CC", 2));
  EXPECT_EQ(f.Size(), 8u);
  char buf[4];
  ASSERT_TRUE(f.ReadAt(4, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "CCBB");
  // Bytes 6 to 9 are asked for and the file ends after 7.
  EXPECT_FALSE(f.ReadAt(6, buf, 4));  // a record cut short is not read
  f.Close();
  RecordFile again;
  ASSERT_TRUE(again.OpenOrCreate("ZARNWORD.USR"));
  // Still 8: opening under another case found the same file and did not empty it.
  EXPECT_EQ(again.Size(), 8u);
  EXPECT_EQ(RecordFile().Open("nothing.usr", true), RecordFile::OpenResult::Missing);
}

}  // namespace
}  // namespace zw::platform
