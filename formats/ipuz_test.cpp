/*
 * Tests the ipuz reader with one small puzzle, kSmall, and variants made from it by replacing a
 * piece of its text. Some tests look at the Crossword that ReadIpuz returns, but the greater part
 * goes through Import, so the conversion to a door puzzle is tested as well. The sample mixes cell
 * and clue forms on purpose, so a change to it touches the replacements in the later tests.
 */
#include "formats/ipuz.h"

#include <gtest/gtest.h>

#include "formats/formats.h"
#include "tests/support/crosswords.h"

namespace zw::formats {
namespace {

using testing::Replaced;

// C A T
// A # O
// _ B E    (the first square of the last row is no square at all)
const std::string kSmall = R"(ipuz({
  "version": "http://ipuz.org/v1",
  "kind": ["http://ipuz.org/crossword#1"],
  "title": "<b>Small</b> &amp; tidy",
  "author": "Me",
  "dimensions": {"width": 3, "height": 3},
  "puzzle": [[1, 0, {"cell": 2, "style": {"shapebg": "circle"}}],
             [0, "#", 0],
             [null, "3", 0]],
  "solution": [["C", "A", "T"], ["A", "#", {"value": "O"}], [null, "b", "E"]],
  "clues": {
    "Across": [[1, "Feline <i>friend</i>"], "3 To exist"],
    "Down": [{"number": 1, "clue": "Golden State, &c."}, ["2", "Foot digit"]],
    "Diagonal": [[1, "Not in a door"]]
  }
});
)";

// kSmall gives its numbers as 1, as a styled cell and as the text "3", and its clues as pairs, a
// single text and an object. All of them have to lead to the same four words.
TEST(Ipuz, BlocksVoidSquaresNumbersAndEveryFormOfClue) {
  Outcome<Crossword> read = ReadIpuz(kSmall);
  ASSERT_TRUE(read.ok()) << read.Refusal;
  EXPECT_EQ(read.Value.at(1, 3).Kind, Square::Void);
  EXPECT_EQ(read.Value.at(2, 2).Kind, Square::Block);
  EXPECT_EQ(read.Warnings, std::vector<std::string>{"The Diagonal clues are left out"});

  Outcome<puzzle::Puzzle> door = Import(kSmall);
  ASSERT_TRUE(door.ok()) << door.Refusal;
  EXPECT_EQ(door.Value.Title, "Small & tidy");
  struct Word {
    bool Across;
    int Column, Row;
    const char *Answer, *Clue;
  } words[] = {{true, 1, 1, "CAT", "Feline friend"},
               {true, 2, 3, "BE", "To exist"},
               {false, 1, 1, "CA", "Golden State, &c."},
               {false, 3, 1, "TOE", "Foot digit"}};
  // Pins the total, so that a stray extra word would show. 1 Down is only "CA", because the square
  // below the A is void.
  EXPECT_EQ(door.Value.Across.count() + door.Value.Down.count(), 4u);
  for (const Word& w : words) {
    const puzzle::PuzzleWord* word = (w.Across ? door.Value.Across : door.Value.Down).Find(w.Column, w.Row);
    ASSERT_TRUE(word) << w.Answer;
    EXPECT_EQ(word->Answer, w.Answer);
    EXPECT_EQ(word->Clue, w.Clue);
  }
}

TEST(Ipuz, PlainJsonWithoutNumbersOrWithCellsListsReadsAlike) {
  // Cuts the 5 characters of "ipuz(" and everything from the last ")" on, which leaves the bare
  // object.
  std::string plain = kSmall.substr(5, kSmall.rfind(')') - 5);
  // Sets all three printed numbers to 0, so the reader has to number the grid itself. "To exist"
  // also loses its number and, as the second Across clue, has to find the second Across word.
  std::string unnumbered = Replaced(Replaced(Replaced(plain, "[1, 0, {\"cell\": 2", "[0, 0, {\"cell\": 0"), "\"3\", 0]",
                                             "0, 0]"),
                                    "\"3 To exist\"", "\"To exist\"");
  // The clue loses its number and is tied to its word by squares alone: column 3, rows 1 to 3,
  // where TOE stands.
  std::string byCells = Replaced(plain, "[\"2\", \"Foot digit\"]",
                                 R"({"clue": "Foot digit", "cells": [[3,1],[3,2],[3,3]]})");
  // The wrapped file sets the result, and each variant has to give the same door bytes.
  std::string expected = Export(Import(kSmall).Value, Format::Door).Value;
  for (const std::string& json : {plain, unnumbered, byCells}) {
    Outcome<puzzle::Puzzle> door = Import(json);
    ASSERT_TRUE(door.ok()) << door.Refusal << "\n" << json;
    EXPECT_EQ(Export(door.Value, Format::Door).Value, expected) << json;
  }
}

// Each case spoils one thing in kSmall or is a short text of its own. Read raises the refusals
// about kind, size, grids and the form of clues; an unplaced or empty clue, a rebus square and a
// missing letter get past it and are refused in the conversion to a door puzzle.
TEST(Ipuz, WhatCannotBePlayedIsRefusedWithItsReason) {
  struct Case {
    std::string Json;
    const char* Refusal;
  } cases[] = {
      {Replaced(kSmall, R"("solution": [["C", "A", "T"], ["A", "#", {"value": "O"}], [null, "b", "E"]],)", ""),
       "The puzzle comes without its solution"},
      {Replaced(kSmall, "crossword#1", "sudoku#1"), "This ipuz file holds a sudoku puzzle, not a crossword"},
      {Replaced(kSmall, R"(["http://ipuz.org/crossword#1"])", R"("http://ipuz.org/acrostic#1")"),
       "This ipuz file holds an acrostic puzzle, not a crossword"},
      {Replaced(kSmall, R"("kind": ["http://ipuz.org/crossword#1"],)", ""),
       "The ipuz file does not say what kind of puzzle it holds"},
      {"{\"kind\": ", "The ipuz file is not valid JSON"},
      {"ipuz([1, 2])", "This is not an ipuz puzzle"},
      {"{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "The ipuz file nests deeper than any crossword"},
      {Replaced(kSmall, "\"width\": 3", "\"width\": \"wide\""), "The ipuz file gives no size"},
      {Replaced(kSmall, "\"width\": 3", "\"width\": 300"),
       "The grid is 300 by 3 squares; the door plays at most 20 by 20"},
      {Replaced(kSmall, "\"width\": 3", "\"width\": 4"),
       "The ipuz file's puzzle grid is missing or smaller than its size"},
      {Replaced(kSmall, "[0, \"#\", 0]", "[0, true, 0]"), "The ipuz file's puzzle grid holds something unknown at 2,2"},
      {Replaced(kSmall, "[[1, \"Feline <i>friend</i>\"], \"3 To exist\"]", "7"), "The Across clues are no list"},
      {Replaced(kSmall, "\"3 To exist\"", "true"), "Clue 2 of the Across clues is in a form the reader does not know"},
      {Replaced(kSmall, "\"3 To exist\"", "[9, \"Nowhere\"]"), "Clue 9 Across is tied to no square of the grid"},
      {Replaced(kSmall, "\"3 To exist\"", "[3, \"\"]"), "The clue for 3 Across is empty"},
      {Replaced(kSmall, "{\"value\": \"O\"}", "\"OW\""), "Rebus squares cannot be played here: 3,2"},
      {Replaced(kSmall, "{\"value\": \"O\"}", "null"), "No solution is given for squares 3,2"},
  };
  for (const Case& c : cases) {
    // Goes through Import, so each text must also be detected as ipuz, by its "{" or "ipuz(",
    // before its refusal can appear.
    Outcome<puzzle::Puzzle> door = Import(c.Json);
    EXPECT_EQ(door.Refusal, c.Refusal) << c.Json.substr(0, 300);
  }
}

TEST(Ipuz, ASecondClueForAWordIsLeftOutWithAWarning) {
  Outcome<puzzle::Puzzle> door = Import(
      Replaced(kSmall, "[\"2\", \"Foot digit\"]", "[\"2\", \"Foot digit\"], [1, \"Again\"]"));
  ASSERT_TRUE(door.ok()) << door.Refusal;
  // The first clue in the file's order is the one kept.
  EXPECT_EQ(door.Value.Down.Find(1, 1)->Clue, "Golden State, &c.");
  // The order is part of the test: Import puts the reader's warnings ahead of those from the
  // conversion.
  EXPECT_EQ(door.Warnings,
            (std::vector<std::string>{"The Diagonal clues are left out", "A second clue for 1 Down is left out"}));
}

TEST(Ipuz, TheDigitZeroIsALetterOfTheSolution) {
  // "0" marks an empty square of the puzzle grid, not of the solution.
  Outcome<puzzle::Puzzle> door = Import(Replaced(kSmall, "\"b\"", "\"0\""));
  ASSERT_TRUE(door.ok()) << door.Refusal;
  EXPECT_EQ(door.Value.Across.Find(2, 3)->Answer, "0E");
  // The way back tests the writer too. It has to put the 0 in quotes, since a bare 0 in the
  // solution is read as no letter given.
  Outcome<puzzle::Puzzle> back = Import(Export(door.Value, Format::Ipuz).Value);
  ASSERT_TRUE(back.ok()) << back.Refusal;
  EXPECT_EQ(back.Value.Across.Find(2, 3)->Answer, "0E");
}

TEST(Ipuz, AFileSavedInWindows1252StillReads) {
  Outcome<puzzle::Puzzle> door = Import(Replaced(kSmall, "\"Me\"", "\"Ren\xe9\""));
  ASSERT_TRUE(door.ok()) << door.Refusal;
  // The é goes through three encodings: 0xE9 in Windows-1252, UTF-8 once read, and 0x82 in the
  // door's code page 437.
  EXPECT_EQ(door.Value.Author, "Ren\x82");
}

}  // namespace
}  // namespace zw::formats
