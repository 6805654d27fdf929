// Every command that gives a pane a new list, from each pane the cursor can
// be in, with that pane scrolled and not: afterwards each row shows the entry
// the cursor would take there, one row is highlighted, on an entry, nothing
// is drawn outside the frame, and P, Del and Enter act on the entry shown.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/fixtures.h"

namespace {

enum pane { SELECTORS = 1, INDEX = 2, FILES = 3 };

struct pane_columns {
  int first, last;
};
const pane_columns columns[] = {{0, 0}, {1, 11}, {13, 39}, {41, 78}};

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// `prefix` and a number of two digits: P07.
std::string numbered(const char* prefix, int i) {
  char b[64];
  snprintf(b, sizeof b, "%s%02d", prefix, i);
  return b;
}

// 27 selectors, a CAD index of 22 drawings, a data index of 45; in C:\DATA
// those 70 drawings, backups of the first 25 and two subdirectories of
// drawings for the tree; 5 drawings in C:\WORK.
struct busy_drive : small_drive {
  std::string cad_index, data_index;
  busy_drive() : small_drive(config()) {
    root.write("ZIZ/ROZERE.DAT", "#0% std\n##\n");
    for (int i = 1; i <= 22; i++) cad_index += numbered("C:\\DATA\\P", i) + "\r\n";
    for (int i = 1; i <= 45; i++) data_index += numbered("C:\\DATA\\Q", i) + "\r\n";
    root.write("ZO_DUV/ZE_RADA0.000", cad_index, true);
    root.write("DATA/ZE_RADA0.000", data_index, true);
    for (int i = 1; i <= 25; i++) {
      write_drawing(root, numbered("DATA/P", i) + ".RUD", i % 2 ? "odd" : "even", "");
      root.write(numbered("DATA/P", i) + ".BAK", numbered("backup P", i), true);
    }
    for (int i = 1; i <= 45; i++) write_drawing(root, numbered("DATA/Q", i) + ".RUD", "q", "");
    for (int i = 1; i <= 5; i++) write_drawing(root, numbered("WORK/W", i) + ".RUD", "w", "");
    for (int i = 1; i <= 3; i++) {
      write_drawing(root, numbered("DATA/SUB1/A", i) + ".RUD", "a", "");
      write_drawing(root, numbered("DATA/SUB2/B", i) + ".RUD", "b", "");
    }
  }
  static std::string config() {
    std::string c = "C:\\ZO_DUV\nDATA\nC:\\DATA\\\nWORK\nC:\\WORK\\\n";
    for (int i = 3; i <= 27; i++) c += numbered("S", i) + "\nC:\\DATA\\\n";
    return c;
  }
};

// The highlighted rows of the panes: (pane, pane row).
std::vector<std::pair<int, int>> highlighted(const screen_shot& s) {
  std::vector<std::pair<int, int>> found;
  for (int row = 3; row <= 22; row++)
    for (int p = SELECTORS; p <= FILES; p++)
      for (int col = columns[p].first; col <= columns[p].last; col++)
        if (s.attr(col, row) & 0x80) {
          found.push_back({p, row - 2});
          break;
        }
  return found;
}

std::string row_of(const screen_shot& s, int p, int row) {
  return trimmed(text_at(s, columns[p].first, row + 2, columns[p].last - columns[p].first + 1));
}

std::vector<uint16_t> moves(int from, int to) {
  std::vector<uint16_t> k;
  for (int i = 0; i < (to - from + 3) % 3; i++) k = k + keys("Right");
  return k;
}

struct command {
  const char* what;
  std::vector<uint16_t> typing;
  int changes;                        // the pane whose list it replaces
  std::vector<int> from;              // the panes it is given in
  int cursor_after;                   // the pane the cursor is in after it; 0: where it was
  std::vector<uint16_t> before = {};  // typed first, in the pane it changes
};

// The rows of a pane from the first: a run of the list's entries, from the
// one the pane is scrolled to on, as long as the list and the pane go.
void expect_a_run_of(const screen_shot& s, int p, const std::vector<std::string>& list) {
  std::string first = row_of(s, p, 1);
  size_t k = 0;
  while (k < list.size() && list[k] != first) k++;
  ASSERT_LT(k, list.size()) << "row 1 shows " << first;
  for (int row = 1; row <= 20; row++) {
    std::string want = k + row - 1 < list.size() ? list[k + row - 1] : "";
    EXPECT_EQ(row_of(s, p, row), want) << "pane row " << row;
  }
}

TEST(PaneInvariant, EveryListReplacingCommandFromEveryPane) {
  const std::vector<command> commands = {
      {"E: the data directory's index", keys("E"), INDEX, {1, 2, 3}, 0},
      {"E twice: back to the CAD index", keys("E E"), INDEX, {1, 2, 3}, 0},
      {"E back from a scrolled data index", keys("E"), INDEX, {1, 2, 3}, 0, keys("E PgDn PgDn")},
      {"I after E", keys("E I"), INDEX, {1, 2, 3}, 0},
      {"T: the tree", keys("T"), INDEX, {1, 2, 3}, INDEX},
      {"T T: the narrowed tree", keys("T T"), INDEX, {1, 2, 3}, INDEX},
      {"Enter on a selector", keys("Down Enter"), FILES, {1}, SELECTORS},
      {"Enter on a tree entry", keys("T Down Enter"), FILES, {1, 2, 3}, INDEX},
      {"F", keys("F") + typed("even") + keys("Enter"), FILES, {1, 2, 3}, FILES},
      {"X", keys("X") + typed("P1*") + keys("Enter"), FILES, {1, 2, 3}, FILES},
      {"B", keys("B"), FILES, {1, 2, 3}, FILES},
      {"Z", keys("Z"), FILES, {1, 2, 3}, FILES},
      {"Ctrl+Z", keys("Ctrl+Z"), FILES, {1, 2, 3}, FILES},
      {"S", keys("S"), FILES, {1, 2, 3}, FILES},
      {"A", keys("A"), FILES, {1, 2, 3}, FILES},
      {"R", keys("R"), FILES, {1, 2, 3}, 0},
      {"Del on a selector", keys("Down Del Enter"), SELECTORS, {1}, SELECTORS},
      {"Ins on a selector", keys("Ins") + typed("NEW") + keys("Enter"), SELECTORS, {1}, SELECTORS},
  };
  for (const command& c : commands) {
    for (int from : c.from) {
      for (bool scrolled : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + " from pane " + std::to_string(from) +
                     (scrolled ? ", that pane scrolled" : ""));
        busy_drive d;
        scenario s = d.run();
        auto burst = [&s](const std::vector<uint16_t>& k) {
          if (!k.empty()) s.then(k);
        };
        // The first key goes alone: keys typed ahead of it are dropped.
        s.then(keys("Up"));
        int at = FILES;
        if (scrolled || !c.before.empty()) {
          burst(moves(at, c.changes) + c.before + (scrolled ? keys("PgDn Down") : keys("")));
          at = c.changes;
        }
        burst(moves(at, from));
        s.then("after the command", c.typing);

        int cursor = c.cursor_after ? c.cursor_after : from;
        // The selector edits leave the cursor row dark until the next move.
        bool dark = c.changes == SELECTORS;

        // Into the pane that has the new list: one row lit, on an entry.
        // The cursor may be in that pane already.
        std::vector<uint16_t> into =
            moves(cursor, c.changes) + (dark ? keys("Down Up") : std::vector<uint16_t>{});
        if (!into.empty()) s.then("in the pane", into);
        const char* in_pane = into.empty() ? "after the command" : "in the pane";
        size_t entered = s.bursts.size();
        bool tree = c.typing == keys("T") || c.typing == keys("T T");
        if (c.changes == FILES) s.then("acted on", keys("P")).then(keys("Escape Enter"));
        if (c.changes == INDEX && !tree) s.then("acted on", keys("P")).then(keys("Escape Del q"));
        if (c.changes == INDEX && tree) s.then("acted on", keys("Enter")).then(keys("q"));
        if (c.changes == SELECTORS) s.then("acted on", keys("Enter")).then(keys("q"));
        run_result r = run_ziz(s);
        ASSERT_EQ(r.crash, "");
        ASSERT_GT(r.waits.size(), entered + 1);
        const screen_shot& start = r.screen("start");
        const screen_shot& acted_on = r.screen("acted on");

        // Right after the command: nothing outside the frame, the cursor row
        // lit in the pane the cursor is in.
        const screen_shot& shown = r.screen("after the command");
        for (int col = 0; col < shown.cols; col++)
          ASSERT_EQ(shown.ch(col, 24), start.ch(col, 24)) << "row 24, column " << col;
        std::vector<std::pair<int, int>> lit = highlighted(shown);
        if (dark) {
          EXPECT_EQ(lit.size(), 0u);
        } else {
          ASSERT_EQ(lit.size(), 1u);
          EXPECT_EQ(lit[0].first, cursor);
        }

        const screen_shot& in = r.screen(in_pane);
        lit = highlighted(in);
        ASSERT_EQ(lit.size(), 1u);
        ASSERT_EQ(lit[0].first, c.changes);
        std::string entry = row_of(in, c.changes, lit[0].second);
        ASSERT_NE(entry, "");
        for (int col = 0; col < in.cols; col++)
          ASSERT_EQ(in.ch(col, 24), start.ch(col, 24)) << "row 24, column " << col;

        if (c.changes == INDEX && !tree) {
          std::vector<std::string> cad, data;
          for (int i = 1; i <= 22; i++) cad.push_back(numbered("C:\\DATA\\P", i));
          for (int i = 1; i <= 45; i++) data.push_back(numbered("C:\\DATA\\Q", i));
          expect_a_run_of(in, INDEX, entry.find('P') != std::string::npos ? cad : data);
        }
        if (c.changes == FILES) {
          std::string name = entry.substr(0, entry.find(' '));
          bool backups = c.typing == keys("B");
          EXPECT_TRUE(screen_has(acted_on, name + (backups ? ".BAK" : ".RUD")))
              << "P shows another drawing than " << name << "\n"
              << screen_text(acted_on);
          EXPECT_EQ(r.status, 1);
          if (backups) {
            EXPECT_EQ(d.root.read("ZIZ/tmp.rud"), "backup " + name);
          } else {
            std::string script = d.root.read("ZIZ/vaduzu.bat");
            EXPECT_NE(script.find("\\" + name + ".RUD\r\n"), std::string::npos) << script;
          }
        } else if (c.changes == INDEX && !tree) {
          // The index entry shown is the one P shows and Del takes.
          EXPECT_TRUE(screen_has(acted_on, entry + ".rud")) << entry << "\n"
                                                            << screen_text(acted_on);
          std::string cad = d.root.read("ZO_DUV/ZE_RADA0.000");
          std::string data = d.root.read("DATA/ZE_RADA0.000");
          std::string line = entry + "\r\n";
          bool gone = (d.cad_index.find(line) != std::string::npos &&
                       cad.find(line) == std::string::npos) ||
                      (d.data_index.find(line) != std::string::npos &&
                       data.find(line) == std::string::npos);
          EXPECT_TRUE(gone) << entry << " is still in its index";
        } else if (c.changes == INDEX) {
          // Enter on a tree entry goes to the directory shown.
          std::string header = row_text(acted_on, 1);
          // A narrowed tree shows whole paths, a whole tree the names.
          std::string dir = entry.find(':') != std::string::npos ? entry : "\\" + entry;
          if (entry.find("親") == std::string::npos) {
            EXPECT_NE(header.find(dir), std::string::npos) << screen_text(acted_on, {1});
          }
        } else {
          std::string header = row_text(acted_on, 1);
          EXPECT_NE(header.find("ｾﾚｸﾀ :" + entry), std::string::npos) << screen_text(acted_on, {1});
        }
      }
    }
  }
}

// The steps a user took to the crash: a scrolled data index left behind by E
// from the file pane, then Left and Del.
TEST(PaneInvariant, EFromTheFilePaneLeavesNoScrollBehind) {
  busy_drive d;
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))       // index pane
                             .then(keys("E"))          // the data directory's 45 entries
                             .then(keys("PgDn PgDn"))  // scrolled by 40
                             .then(keys("Right"))      // file pane
                             .then(keys("E"))          // back to the CAD index of 22
                             .then("back", keys("Left"))
                             .then(keys("Del"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(r.status, 0);
  const screen_shot& back = r.screen("back");
  std::vector<std::pair<int, int>> lit = highlighted(back);
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_EQ(lit[0].first, INDEX);
  EXPECT_EQ(row_of(back, INDEX, 1), "C:\\DATA\\P01");
  std::string entry = row_of(back, INDEX, lit[0].second);
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000").find(entry + "\r\n"), std::string::npos);
}

}  // namespace
