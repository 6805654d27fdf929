// The cursor keys in a file pane that a search emptied while it was
// scrolled: X, B and F that find nothing leave the cursor on its row and
// the pane as far scrolled as it was, with no row lit.  Up on the first row
// and Page Up then still see a scrolled pane and light the not-found row;
// Page Up keeps the cursor's row, which Left carries into the index pane.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures.h"

namespace {

enum pane { SELECTORS = 1, INDEX = 2, FILES = 3 };

// `prefix` and a number of two digits: D07.
std::string numbered(const char* prefix, int i) {
  char b[64];
  snprintf(b, sizeof b, "%s%02d", prefix, i);
  return b;
}

// More drawings than the file pane has rows (45 for 20), no backups, and a
// CAD index of 22 entries, so that each cursor row of the file pane has an
// index entry beside it.
struct long_list_drive : small_drive {
  long_list_drive() : small_drive(one_selector) {
    std::string index;
    for (int i = 1; i <= 22; i++) index += numbered("C:\\DATA\\P", i) + "\r\n";
    root.write("ZO_DUV/ZE_RADA0.000", index, true);
    for (int i = 1; i <= 45; i++)
      write_drawing(root, numbered("DATA/D", i) + ".RUD", numbered("図面 ", i), "");
  }
};

// The highlighted rows of the panes, as (pane, pane row).
std::vector<std::pair<int, int>> highlighted(const screen_shot& s) {
  const int first[] = {0, 1, 13, 41}, last[] = {0, 11, 39, 78};
  std::vector<std::pair<int, int>> found;
  for (int row = 3; row <= 22; row++)
    for (int p = SELECTORS; p <= FILES; p++)
      for (int col = first[p]; col <= last[p]; col++)
        if (s.attr(col, row) & 0x80) {
          found.push_back({p, row - 2});
          break;
        }
  return found;
}

// Each key a burst of its own, the screen after the last one named.
void each_key(scenario& s, const std::string& names, const std::string& screen) {
  std::vector<uint16_t> k = keys(names);
  for (size_t i = 0; i < k.size(); i++) s.then(i + 1 == k.size() ? screen : "", {k[i]});
}

const char* const not_found_notice = "   　他を探して‥    ";

TEST(MovesAfterNothingFound, TheScrollTheSearchLeftIsTheOneTheKeysSee) {
  struct row {
    const char* what;
    const char* before;       // after A (name order), in the file pane
    const char* first_shown;  // the drawing on the file pane's first row then
    const char* search;       // X, B or F
    const char* text;         // typed into X's or F's field
    const char* after;
    bool notice_lit;  // the not-found row highlighted, else the message left dark
    int index_row;    // the row Left then highlights in the index pane
  };
  const row cases[] = {
      {"X, Up on the first row", "PgDn", "D21", "X", "JJ", "Up", true, 1},
      {"X, Page Up keeps the row", "Down Down PgDn", "D21", "X", "QQQ", "PgUp", true, 3},
      {"X, Page Up from two pages down", "Down Down PgDn PgDn", "D41", "X", "QQQ", "PgUp", true, 3},
      {"X from the index pane", "Down Down PgDn Left", "D21", "X", "QQQ", "PgUp", true, 3},
      {"X, help (End) and back, then Up", "PgDn", "D21", "X", "JJ", "End Escape Up", true, 1},
      {"B, Up on the first row", "PgDn", "D21", "B", "", "Up", true, 1},
      {"B, Page Up keeps the row", "Down Down PgDn", "D21", "B", "", "PgUp", true, 3},
      {"F, Up on the first row", "PgDn", "D21", "F", "JJ", "Up", true, 1},
      {"F, Page Up keeps the row", "Down Down PgDn", "D21", "F", "QQQ", "PgUp", true, 3},
      // The neighbours: Down finds no entry below and does nothing; Page
      // Down goes to the last entry, which an empty pane has on row 1; the
      // first row of an unscrolled pane does not move up.
      {"X, Down does nothing", "Down Down PgDn", "D21", "X", "JJ", "Down", false, 3},
      {"X, Page Down to row 1", "Down Down PgDn", "D21", "X", "JJ", "PgDn", true, 1},
      {"X unscrolled, Up does nothing", "Down Up", "D01", "X", "JJ", "Up", false, 1},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    long_list_drive d;
    scenario s = d.run();
    // The first key goes alone: keys typed ahead of it are dropped.
    s.then(keys("A"));
    each_key(s, c.before, "scrolled");
    if (c.search == std::string("B")) {
      s.then("nothing found", keys("B"));
    } else {
      s.then(keys(c.search));
      s.then("nothing found", typed(c.text) + keys("Enter"));
    }
    each_key(s, c.after, "moved");
    s.then("left", keys("Left"));
    s.then(keys("q"));
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.status, 0);

    EXPECT_SHOWS(r.screen("scrolled"), cells_at(41, 3, 3), c.first_shown);
    const screen_shot& found = r.screen("nothing found");
    EXPECT_SHOWS(found, cells_at(41, 3, 16), "該当ファイルなし");
    EXPECT_ATTR(found, cells_at(41, 3, 16), 0x1C);
    EXPECT_TRUE(highlighted(found).empty()) << screen_text(found);

    // The file pane holds the one row, lit or not, and nothing below it.
    const screen_shot& moved = r.screen("moved");
    if (c.notice_lit) {
      EXPECT_SHOWS(moved, cells_at(41, 3, 21), not_found_notice);
      EXPECT_ATTR(moved, cells_at(41, 3, 21), 0x9B);
      EXPECT_EQ(highlighted(moved), (std::vector<std::pair<int, int>>{{FILES, 1}}))
          << screen_text(moved);
    } else {
      EXPECT_SHOWS(moved, cells_at(41, 3, 16), "該当ファイルなし");
      EXPECT_ATTR(moved, cells_at(41, 3, 16), 0x1C);
      EXPECT_TRUE(highlighted(moved).empty()) << screen_text(moved);
    }
    for (int y = 4; y <= 22; y++) EXPECT_SHOWS(moved, cells_at(41, y, 38), "") << y;

    // Left takes the cursor's row into the index pane, on that entry.
    const screen_shot& left = r.screen("left");
    EXPECT_EQ(highlighted(left), (std::vector<std::pair<int, int>>{{INDEX, c.index_row}}))
        << screen_text(left);
    EXPECT_SHOWS(left, cells_at(13, 2 + c.index_row, 11), numbered("C:\\DATA\\P", c.index_row));
    EXPECT_ATTR(left, cells_at(13, 2 + c.index_row, 11), 0x9A);
    EXPECT_SHOWS(left, cells_at(41, 3, 21), not_found_notice);
    EXPECT_ATTR(left, cells_at(41, 3, 21), 0x1B);
  }
}

}  // namespace
