// Barred grids: words divided by bars instead of blocks, in JPZ and ipuz,
// into the door's puzzle and out again with their bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "formats/door_puzzle.h"
#include "formats/formats.h"

namespace zw::formats {
namespace {

// A file that cannot be opened gives an empty string, not an error; binary mode keeps the bytes as
// they are.
std::string Data(const std::string& name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every word as "column,row ANSWER clue".
std::vector<std::string> Words(const puzzle::WordList& list) {
  std::vector<std::string> out;
  for (const puzzle::PuzzleWord& w : list) {
    out.push_back(std::to_string(w.Column) + "," + std::to_string(w.Row) + " " + w.Answer + " " + w.Clue);
  }
  return out;
}

const std::vector<std::string> kAcross = {"1,1 HI Greeting (2)", "3,1 GO Leave (2)", "1,2 ANEW Once more (4)"};
const std::vector<std::string> kDown = {"1,1 HA Laugh (2)", "2,1 IN At home (2)",
                                        "3,1 GE Electric giant, for short (2)"};

TEST(Barred, JpzAndIpuzBarsDivideTheWords) {
  for (const char* file : {"barred.jpz", "barred.ipuz"}) {
    SCOPED_TRACE(file);
    const std::string bytes = Data(file);
    ASSERT_FALSE(bytes.empty());
    Outcome<Crossword> read = ReadCrossword(DetectFormat(bytes), bytes);
    ASSERT_TRUE(read.ok()) << read.Refusal;
    // A bar is held here by the square that follows it: left of G at 3,1 and above W at 4,2.
    EXPECT_TRUE(read.Value.at(3, 1).BarLeft);
    EXPECT_TRUE(read.Value.at(4, 2).BarTop);
    EXPECT_TRUE(read.Value.HasBars());
    std::vector<Slot> slots = NumberSlots(read.Value);
    ASSERT_EQ(slots.size(), 6u);
    // GO and GE both start at 3,1 with number 3 and length 2, so the checks hold whichever slot is
    // found first.
    auto go = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return s.Column == 3 && s.Row == 1; });
    ASSERT_NE(go, slots.end());
    EXPECT_EQ(go->Number, 3);  // GO across: a new number after the bar
    EXPECT_EQ(go->Length, 2);
    Outcome<puzzle::Puzzle> door = Import(bytes);
    ASSERT_TRUE(door.ok()) << door.Refusal;
    // The message is evaluated only on failure, when there is a first warning to print.
    EXPECT_TRUE(door.Warnings.empty()) << door.Warnings[0];
    EXPECT_EQ(Words(door.Value.Across), kAcross);
    EXPECT_EQ(Words(door.Value.Down), kDown);
  }
}

TEST(Barred, WithoutItsBarsTheGridWouldRefuseTheClues) {
  std::string bytes = Data("barred.jpz");
  // Erases the first of each attribute. Were one absent, find would give npos and erase would
  // throw, failing the test.
  for (const char* bar : {" left-bar=\"true\"", " bottom-bar=\"true\""})
    bytes.erase(bytes.find(bar), std::string(bar).size());
  // Without the bar the first row is one word, HIGO, of 4 squares against a clue for 2.
  EXPECT_EQ(Import(bytes).Refusal, "Clue 1 Across covers 2 squares, but the grid's word has 4");
}

TEST(Barred, IpuzWritesTheBarsBackAndPuzRefusesThem) {
  Outcome<puzzle::Puzzle> door = Import(Data("barred.jpz"));
  ASSERT_TRUE(door.ok()) << door.Refusal;
  Outcome<std::string> ipuz = Export(door.Value, Format::Ipuz);
  ASSERT_TRUE(ipuz.ok()) << ipuz.Refusal;
  // Row 1 in clue numbers: 1, 2, 3 and an unnumbered O; the L marks the bar left of G.
  EXPECT_NE(ipuz.Value.find("[1, 2, {\"cell\": 3, \"style\": {\"barred\": \"L\"}}, 0]"), std::string::npos)
      << ipuz.Value;
  EXPECT_NE(ipuz.Value.find("{\"cell\": 0, \"style\": {\"barred\": \"T\"}}]"), std::string::npos) << ipuz.Value;
  // Reading the output again shows that the bars survive and divide the same words.
  Outcome<puzzle::Puzzle> back = Import(ipuz.Value);
  ASSERT_TRUE(back.ok()) << back.Refusal;
  EXPECT_EQ(Words(back.Value.Across), kAcross);
  EXPECT_EQ(Words(back.Value.Down), kDown);
  EXPECT_EQ(Export(door.Value, Format::Puz).Refusal,
            "Across Lite .puz files have no bars, which this puzzle's words need (ipuz keeps them)");
  // The door's own text holds the words as they are.
  Outcome<std::string> text = Export(door.Value, Format::Door);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(Words(Import(text.Value).Value.Across), kAcross);
}

TEST(Barred, AGridWithoutBarsIsWrittenAsBefore) {
  // CAT, CUE, TEE and EYE run around a block at 2,2, so blocks alone divide the words.
  Outcome<puzzle::Puzzle> door = Import(
      "Small\r\n3\r\n3\r\nMe\r\n---------------------------------------------------- ACROSS\r\n1,1 CAT\r\nPet\r\n\r\n"
      "1,3 EYE\r\nSees\r\n\r\n---------------------------------------------------- DOWN\r\n1,1 CUE\r\nHint\r\n\r\n"
      "3,1 TEE\r\nPeg\r\n\r\n---------------------------------------------------- END\r\n");
  ASSERT_TRUE(door.ok()) << door.Refusal;
  Outcome<std::string> ipuz = Export(door.Value, Format::Ipuz);
  ASSERT_TRUE(ipuz.ok());
  EXPECT_EQ(ipuz.Value.find("barred"), std::string::npos);
  EXPECT_TRUE(Export(door.Value, Format::Puz).ok());
}

}  // namespace
}  // namespace zw::formats
