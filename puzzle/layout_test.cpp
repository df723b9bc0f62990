/*
 * Tests LayOut from the outside, on random lists with fixed seeds and on a few small grids chosen
 * by hand. CheckRules trusts none of the layout's totals: it draws the grid from the request and
 * the places, then works out runs, crossings, connection and bounds again and compares. WordList
 * supplies the words, drawing from the same LayoutRandom as the grid sizes, so a change in the
 * number of draws changes every later case. The random tests stop at the first run that fails and
 * name it.
 */
#include "puzzle/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/english_words.h"

namespace zw::puzzle {
namespace {

using Letters = std::vector<std::string>;  // rows of the grid, '.' free

// Paints the given letters first and the words over them. With an empty Layout it gives the grid
// as it was before, which CheckRules relies on.
Letters Draw(const LayoutRequest& request, const Layout& layout) {
  Letters rows(static_cast<size_t>(request.Rows), std::string(static_cast<size_t>(request.Columns), '.'));
  for (int r = 1; r <= request.Rows; ++r) {
    for (int c = 1; c <= request.Columns; ++c) {
      uint8_t cell = request.Fixed.at(c, r);
      // 32 is the distance between small and capital letters in ASCII.
      if (cell >= 'a' && cell <= 'z') cell = static_cast<uint8_t>(cell - 32);
      if (cell >= 'A' && cell <= 'Z')
        rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = static_cast<char>(cell);
    }
  }
  for (const PlacedWord& w : layout.Placed) {
    const std::string& answer = request.Answers[w.Answer];
    for (size_t k = 0; k < answer.size(); ++k) {
      Cell cell = CellOf(w.Column, w.Row, w.Along, static_cast<int>(k));
      EXPECT_TRUE(cell.Column >= 1 && cell.Row >= 1 && cell.Column <= request.Columns && cell.Row <= request.Rows)
          << answer << " leaves the grid";
      // The expectation above only records the failure and goes on, so the square has to be
      // skipped here or the write would leave the rows.
      if (cell.Column < 1 || cell.Row < 1 || cell.Column > request.Columns || cell.Row > request.Rows) continue;
      char& square = rows[static_cast<size_t>(cell.Row - 1)][static_cast<size_t>(cell.Column - 1)];
      // A square may be free or hold the same letter already, which is a crossing.
      EXPECT_TRUE(square == '.' || square == answer[k]) << answer << " overwrites " << square;
      square = answer[k];
    }
  }
  return rows;
}

using Run = std::tuple<int, int, Direction, std::string>;  // column, row, direction, letters

// Finds the runs by looking at the letters alone, knowing nothing of the words, so a run made by
// accident shows up as well.
std::multiset<Run> RunsOf(const Letters& rows) {
  std::multiset<Run> runs;
  const int height = static_cast<int>(rows.size()), width = height ? static_cast<int>(rows[0].size()) : 0;
  // Squares outside count as free. That lets a run start at the edge and ends the letter loop
  // below without a bounds test.
  auto at = [&](int c, int r) { return c >= 1 && r >= 1 && c <= width && r <= height ? rows[r - 1][c - 1] : '.'; };
  for (Direction along : {Direction::Across, Direction::Down}) {
    const int dc = along == Direction::Across ? 1 : 0, dr = 1 - dc;
    for (int r = 1; r <= height; ++r) {
      for (int c = 1; c <= width; ++c) {
        // A run is taken only at its first letter, where the square before it is free; otherwise
        // CAT would also be found as AT.
        if (at(c, r) == '.' || at(c - dc, r - dr) != '.') continue;
        std::string letters;
        for (int k = 0; at(c + dc * k, r + dr * k) != '.'; ++k) letters += at(c + dc * k, r + dr * k);
        // A single letter is not a run: each letter of an across word with nothing above or below
        // it would be one going down.
        if (letters.size() >= 2) runs.insert({c, r, along, letters});
      }
    }
  }
  return runs;
}

// The layout's rules, checked on the grid it leaves.
void CheckRules(const LayoutRequest& request, const Layout& layout, const std::string& what) {
  SCOPED_TRACE(what);
  const Letters rows = Draw(request, layout);
  const Letters before = Draw(request, Layout{});
  // Every index is laid or left out, once.
  std::vector<size_t> all;
  for (const PlacedWord& w : layout.Placed) all.push_back(w.Answer);
  all.insert(all.end(), layout.LeftOut.begin(), layout.LeftOut.end());
  // Sorted, the two lists together must be exactly 0 to n - 1, which catches an index that is
  // missing as well as one given twice.
  std::sort(all.begin(), all.end());
  std::vector<size_t> expected(request.Answers.size());
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = i;
  // Fatal, as the checks below use these indices to look up answers. It leaves only this function,
  // so callers have to ask for failures themselves.
  ASSERT_EQ(all, expected);

  // Every run of two or more letters that holds a new letter is one word laid, and every word laid is a run.
  std::multiset<Run> laid;
  for (const PlacedWord& w : layout.Placed) laid.insert({w.Column, w.Row, w.Along, request.Answers[w.Answer]});
  // Runs that stood before and are unchanged are not the layout's doing. A given CAT grown into
  // CATS is a different run, so it stays in and has to match a word laid.
  std::multiset<Run> oldRuns = RunsOf(before), runs;
  for (const Run& run : RunsOf(rows)) {
    if (oldRuns.count(run) == 0) runs.insert(run);
  }
  EXPECT_EQ(runs, laid);

  // Every word crosses another: one of its squares lies in a run the other way.
  auto letter = [&](int c, int r) {
    return c >= 1 && r >= 1 && c <= request.Columns && r <= request.Rows && rows[r - 1][c - 1] != '.';
  };
  for (const PlacedWord& w : layout.Placed) {
    int crossed = 0;
    for (size_t k = 0; k < request.Answers[w.Answer].size(); ++k) {
      Cell cell = CellOf(w.Column, w.Row, w.Along, static_cast<int>(k));
      // A letter beside the word makes a run the other way through this square, and the comparison
      // above has already shown what such runs may be. One such square is enough.
      bool other = w.Along == Direction::Across
                       ? letter(cell.Column, cell.Row - 1) || letter(cell.Column, cell.Row + 1)
                       : letter(cell.Column - 1, cell.Row) || letter(cell.Column + 1, cell.Row);
      crossed += other;
    }
    EXPECT_GT(crossed, 0) << request.Answers[w.Answer] << " crosses nothing";
  }

  // On an empty grid, one piece.
  bool emptyBefore = std::all_of(before.begin(), before.end(), [](const std::string& row) {
    return row.find_first_not_of('.') == std::string::npos;
  });
  if (emptyBefore && !layout.Placed.empty()) {
    // A flood fill from the first letter of the first word. It steps only onto letters, so the
    // squares reached equal all letters on the grid only when they hang together.
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> todo{{layout.Placed[0].Column, layout.Placed[0].Row}};
    while (!todo.empty()) {
      auto [c, r] = todo.back();
      todo.pop_back();
      // Skips free squares and those seen before; without the second test two neighbours would put
      // each other back on the list for ever.
      if (!letter(c, r) || !seen.insert({c, r}).second) continue;
      todo.insert(todo.end(), {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}});
    }
    size_t letters = 0;
    for (const std::string& row : rows)
      letters += static_cast<size_t>(std::count_if(row.begin(), row.end(), [](char ch) { return ch != '.'; }));
    EXPECT_EQ(seen.size(), letters) << "more than one piece";
    EXPECT_GE(layout.Placed.size(), 2u);
    // A crossing is a square in an across and a down run.
    int crossings = 0;
    for (int r = 1; r <= request.Rows; ++r) {
      for (int c = 1; c <= request.Columns; ++c) {
        // The count agrees with the layout's own only on an empty grid. Around given letters a
        // square can lie in two old runs that no new word touched, so the comparison stays inside
        // this branch.
        crossings += letter(c, r) && (letter(c - 1, r) || letter(c + 1, r)) && (letter(c, r - 1) || letter(c, r + 1));
      }
    }
    EXPECT_EQ(layout.Crossings, crossings);
  }

  // The bounds hold every letter and no more.
  if (!layout.Placed.empty()) {
    // The starting values lie outside any column or row, so the first letter found replaces all
    // four.
    int left = 99, right = 0, top = 99, bottom = 0;
    for (int r = 1; r <= request.Rows; ++r) {
      for (int c = 1; c <= request.Columns; ++c) {
        if (!letter(c, r)) continue;
        left = std::min(left, c), right = std::max(right, c), top = std::min(top, r), bottom = std::max(bottom, r);
      }
    }
    EXPECT_EQ(std::tie(layout.Left, layout.Top, layout.Right, layout.Bottom), std::tie(left, top, right, bottom));
  }
}

// A word list of n words: English words, or strings of letters drawn as often as English uses them.
std::vector<std::string> WordList(LayoutRandom& random, size_t n, bool english) {
  const std::vector<std::string>& words = testing::EnglishWords();
  static const std::string kLetters =
      "EEEEEEEEEEEETTTTTTTTTAAAAAAAAOOOOOOOIIIIIIINNNNNNNSSSSSSHHHHHHRRRRRRDDDDLLLLCCCUUUMMWWFFGGYYPPBVKJXQZ";
  std::vector<std::string> out;
  while (out.size() < n) {
    std::string w;
    if (english) {
      w = words[random.Below(static_cast<uint32_t>(words.size()))];
      // Now and then a word and a longer one that holds it, which must never lie over it.
      if (random.Below(4) == 0 && !out.empty()) w = out.back() + (random.Below(2) ? "S" : "ER");
    } else {
      // 2 to 10 letters.
      size_t length = 2 + random.Below(9);
      for (size_t k = 0; k < length; ++k) w += kLetters[random.Below(static_cast<uint32_t>(kLetters.size()))];
    }
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  }
  return out;
}

TEST(Layout, RulesHoldOverManyListsAndSeeds) {
  LayoutRandom random(2024);
  for (int run = 0; run < 300; ++run) {
    LayoutRequest request;
    // 4 to 20 on each side, drawn separately, so most grids are not square and a mix-up of columns
    // and rows would show.
    request.Columns = 4 + static_cast<int>(random.Below(17));
    request.Rows = 4 + static_cast<int>(random.Below(17));
    // 2 to 41 words, and 2 to 121 in every tenth run to crowd the grid. Every third run uses
    // strings of letters instead of English words.
    const size_t n = 2 + random.Below(run % 10 == 0 ? 120 : 40);
    request.Answers = WordList(random, n, run % 3 != 0);
    // Words that cannot be laid, now and then: too long, too short.
    if (run % 7 == 0) request.Answers.push_back(std::string(21, 'E'));
    if (run % 11 == 0) request.Answers.push_back("A");
    request.Seed = random.Next();
    // 1 to 4 tries. LayOut has three ways of ordering words and takes them in turn, so three tries
    // use each once and a fourth returns to long words first, now with chance added.
    request.Tries = 1 + static_cast<int>(random.Below(4));
    Layout layout = LayOut(request);
    CheckRules(request, layout, "run " + std::to_string(run) + ", seed " + std::to_string(request.Seed));
    // One broken run is enough; its number and seed are in the trace.
    if (HasFatalFailure() || HasFailure()) return;
  }
}

TEST(Layout, RulesHoldAroundLettersAlreadyThere) {
  LayoutRandom random(77);
  for (int run = 0; run < 100; ++run) {
    LayoutRequest request;
    request.Columns = 8 + static_cast<int>(random.Below(13));
    request.Rows = 8 + static_cast<int>(random.Below(13));
    // A layout of its own first, then more words around it.
    request.Answers = WordList(random, 6, true);
    request.Seed = random.Next();
    Layout first = LayOut(request);
    // The squares are copied now, while the indices in the first layout still refer to this list
    // of answers; the list is replaced below.
    for (const PlacedWord& w : first.Placed) {
      const std::string& answer = request.Answers[w.Answer];
      for (size_t k = 0; k < answer.size(); ++k) {
        Cell cell = CellOf(w.Column, w.Row, w.Along, static_cast<int>(k));
        // Odd runs leave capitals and even runs small letters, as the request takes both.
        request.Fixed.at(cell.Column, cell.Row) = static_cast<uint8_t>(run % 2 ? answer[k] : answer[k] + 32);
      }
    }
    // Some free squares are the maker's empty ones.
    request.Fixed.at(1, 1) = request.Fixed.at(1, 1) == kBlock ? kOpen : request.Fixed.at(1, 1);
    request.Answers = WordList(random, 1 + random.Below(30), true);
    request.Tries = 3;
    Layout layout = LayOut(request);
    // With letters on the grid the one-piece check is skipped, but runs, crossings and bounds are
    // still compared.
    CheckRules(request, layout, "around, run " + std::to_string(run));
    // The old letters stay.
    Letters rows = Draw(request, layout), before = Draw(request, Layout{});
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        if (before[r][c] != '.') {
          EXPECT_EQ(rows[r][c], before[r][c]);
        }
      }
    }
    if (HasFailure()) return;
  }
}

TEST(Layout, TheSameSeedGivesTheSameLayout) {
  LayoutRandom random(5);
  LayoutRequest request;
  request.Answers = WordList(random, 40, true);
  // Keeps the order in which the words were laid, so two layouts with the same grid reached in
  // another order would count as different.
  auto key = [](const Layout& l) {
    std::vector<std::tuple<size_t, Direction, int, int>> out;
    for (const PlacedWord& w : l.Placed) out.emplace_back(w.Answer, w.Along, w.Column, w.Row);
    return out;
  };
  request.Seed = 99;
  Layout a = LayOut(request), b = LayOut(request);
  EXPECT_EQ(key(a), key(b));
  EXPECT_EQ(a.Crossings, b.Crossings);
  request.Seed = 100;
  // Shows that the seed is used at all: forty words leave so many choices that two seeds should
  // not agree.
  EXPECT_NE(key(LayOut(request)), key(a));
}

TEST(Layout, WordsThatCannotBeLaidAreLeftOut) {
  LayoutRequest request;
  request.Columns = 10;
  request.Rows = 6;
  // The grid is 10 by 6, so the limit is 10 letters and TOOLONGFORIT has 12. The three words that
  // remain share letters and must all find a place.
  request.Answers = {"CRATE", "A", "CAT", "TOOLONGFORIT", "C4T", "cat", "CAT", "TEA"};
  Layout layout = LayOut(request);
  CheckRules(request, layout, "left out");
  std::vector<size_t> placed;
  for (const PlacedWord& w : layout.Placed) placed.push_back(w.Answer);
  std::sort(placed.begin(), placed.end());
  // One letter, longer than the longer side, a digit, small letters, the second CAT.
  EXPECT_EQ(layout.LeftOut, (std::vector<size_t>{1, 3, 4, 5, 6}));
  EXPECT_EQ(placed, (std::vector<size_t>{0, 2, 7}));
}

TEST(Layout, AWordNeverLiesOverAnotherRunningTheSameWay) {
  // SCATTER would cross C, A, T and E, swallowing CAT.
  LayoutRequest request;
  request.Columns = 7;
  request.Rows = 1;
  const std::string row = "_CAT_E_";
  // The underscores are no letters, so they count as free squares.
  for (int c = 1; c <= 7; ++c) request.Fixed.at(c, 1) = static_cast<uint8_t>(row[static_cast<size_t>(c - 1)]);
  // On the one row SCATTER would match every letter, S to R on columns 1 to 7, and is refused
  // because C, A and T are taken side by side. CATE from column 2 would also run into the E on
  // column 6. Neither can go down, as there is a single row.
  request.Answers = {"SCATTER", "CATE"};
  Layout layout = LayOut(request);
  EXPECT_TRUE(layout.Placed.empty());
  EXPECT_EQ(layout.LeftOut, (std::vector<size_t>{0, 1}));
}

TEST(Layout, NoLayoutWithoutTwoWordsThatCross) {
  struct Case {
    std::vector<std::string> Answers;
  };
  // No word at all, one word with nothing to cross, and two words without a common letter. The
  // answers of all three lists must come back as left out.
  const Case cases[] = {{{}}, {{"ALONE"}}, {{"ABC", "XYZ"}}};
  for (const Case& c : cases) {
    LayoutRequest request;
    request.Answers = c.Answers;
    Layout layout = LayOut(request);
    EXPECT_TRUE(layout.Placed.empty());
    EXPECT_EQ(layout.LeftOut.size(), c.Answers.size());
    EXPECT_EQ(layout.Crossings, 0);
  }
}

TEST(Layout, KeepTryingDecidesHowManyTries) {
  LayoutRandom random(8);
  LayoutRequest request;
  request.Answers = WordList(random, 20, true);
  int asked = 0;
  // The first try is not asked about. Six yes answers allow tries 2 to 7, and the seventh answer
  // is no, which makes 7 in all.
  request.KeepTrying = [&asked] { return ++asked < 7; };
  EXPECT_EQ(LayOut(request).Tries, 7);
  // Assigning nullptr empties the function, so the number in Tries counts again.
  request.KeepTrying = nullptr;
  request.Tries = 3;
  EXPECT_EQ(LayOut(request).Tries, 3);
}

TEST(Layout, ThirtyEnglishWordsNearlyAllFitTwentyByTwenty) {
  LayoutRandom random(30);
  size_t placed = 0, given = 0;
  for (int list = 0; list < 10; ++list) {
    LayoutRequest request;
    request.Answers = WordList(random, 30, true);
    request.Seed = static_cast<uint64_t>(list);
    Layout layout = LayOut(request);
    placed += layout.Placed.size();
    given += request.Answers.size();
  }
  // Ten lists of 30 make 300 words, so at least 285 must be laid. Multiplying both sides keeps the
  // 95 percent in whole numbers. This guards how well LayOut fills a grid, not its rules, so a
  // change to the ordering keys or the choice of place can fail here alone.
  EXPECT_GE(placed * 100, given * 95) << placed << " of " << given;
}

}  // namespace
}  // namespace zw::puzzle
