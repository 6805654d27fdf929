// The batch selection (Ctrl+M) and the application menu (M) over the batch
// template: their rows, hot keys, scrolling, and what a choice leaves behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fixtures.h"

namespace {

const char* const cfg_text =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n";

// A launch batch without extension, one with DXF, an application and a plain
// entry, each with its body.
const char* const four_headers =
    "#0% 標準で開く\n"
    "echo zero\n"
    "#1%DXF DXFで開く\n"
    "echo one\n"
    "#2!電卓\n"
    "echo calc\n"
    "#3X 区切り\n"
    "echo three\n"
    "##\n";

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string padded(const std::string& utf8, size_t cells) {
  return utf8 + std::string(cells - to_cp932(utf8).size(), ' ');
}

struct menu_drive : small_drive {
  explicit menu_drive(const std::string& rozere = four_headers) : small_drive(cfg_text) {
    if (!rozere.empty()) root.write("ZIZ/ROZERE.DAT", rozere);
    write_drawing(root, "DATA/P.RUD", "", "");
    write_drawing(root, "DATA/X.DXF", "", "");
  }
  std::string script() const { return root.read("ZIZ/vaduzu.bat"); }
};

// A menu of 35 columns on 80 opens from column 22; its rows are written from
// column 24, 33 cells each.
std::string menu_row(const screen_shot& s, int row) { return text_at(s, 24, row, 33); }

TEST(Menu, BatchSelectionListsEveryHeaderWithTheCursorOnSectionZero) {
  menu_drive d;
  run_result r = run_ziz(d.run().then(keys("Ctrl+M")).then(keys("Escape")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& s = r.waits[1];
  // Four rows: the window's interior is rows 10 to 14.
  EXPECT_EQ(text_at(s, 22, 9, 1), "┌");
  EXPECT_EQ(text_at(s, 58, 15, 1), "┘");
  EXPECT_EQ(text_at(s, 23, 10, 27), "       【起動バッチの選択】");
  EXPECT_EQ(s.attr(30, 10), 0x78);
  EXPECT_EQ(menu_row(s, 11), padded("0  標準で開く", 33));
  EXPECT_EQ(menu_row(s, 12), padded("1  DXFで開く", 33));
  EXPECT_EQ(menu_row(s, 13), padded("2 電卓", 33));
  EXPECT_EQ(menu_row(s, 14), padded("3  区切り", 33));
  EXPECT_EQ(s.attr(24, 11), 0x1E);
  EXPECT_EQ(s.attr(56, 11), 0x1E);
  EXPECT_EQ(s.attr(24, 12), 0x79);
  EXPECT_EQ(s.attr(24, 13), 0x71);  // the application
  EXPECT_EQ(s.attr(24, 14), 0x79);
  // Escape closes it and puts the panes back.
  EXPECT_EQ(row_text(r.waits[2], 11), row_text(r.waits[0], 11));
  EXPECT_EQ(r.status, 0);
}

TEST(Menu, ApplicationMenuListsOnlyTheApplications) {
  menu_drive d;
  run_result r = run_ziz(d.run().then(keys("M")).then(keys("Escape")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& s = r.waits[1];
  EXPECT_EQ(text_at(s, 23, 11, 30), "    【アプリケーションの起動】");
  EXPECT_EQ(menu_row(s, 12), padded("2 電卓", 33));
  EXPECT_EQ(s.attr(24, 12), 0x1C);
  EXPECT_EQ(text_at(s, 22, 13, 1), "└");
}

TEST(Menu, ChoosingAnApplicationWritesItsSectionAloneAndEnds) {
  // By hot key in either menu, or by Enter on its row.
  struct {
    const char* open;
    const char* choose;
  } cases[] = {{"M", "2"}, {"Ctrl+M", "2"}, {"M", "Enter"}, {"Ctrl+M", "Down Down Enter"}};
  for (const auto& c : cases) {
    menu_drive d;
    run_result r = run_ziz(d.run().then(keys(c.open)).then(keys(c.choose)));
    ASSERT_EQ(r.crash, "");
    EXPECT_EQ(r.status, 1) << c.open << " " << c.choose;
    EXPECT_EQ(d.script(), crlf("echo calc\n")) << c.open << " " << c.choose;
  }
}

TEST(Menu, TheBatchSelectionChoosesWhatLaterLaunchesCopy) {
  // Section 1 also brings the pattern *.DXF: the file list is rescanned.
  struct {
    std::vector<std::vector<uint16_t>> choose;  // bursts after Ctrl+M
    std::string drawing;
    std::string body;
    std::string border;  // the title left on the bottom border
  } cases[] = {
      {{keys("1")}, "X.DXF", "echo one\n", " DXFで開く"},
      {{keys("Down Enter")}, "X.DXF", "echo one\n", " DXFで開く"},
      {{keys("3")}, "P.RUD", "echo zero\n", " 区切り"},  // a plain entry changes nothing
      {{keys("1"), keys("Ctrl+M"), keys("0")}, "X.DXF", "echo zero\n", " 標準で開く"},
  };
  for (const auto& c : cases) {
    menu_drive d;
    scenario s = d.run().then(keys("Ctrl+M"));
    for (const auto& b : c.choose) s.then(b);
    s.then(keys("Enter"));
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    const screen_shot& before = r.waits.back();
    EXPECT_EQ(text_at(before, 43, 23, 31), padded(c.border, 31)) << c.body;
    EXPECT_EQ(before.attr(43, 23), 0x1E);
    EXPECT_EQ(text_at(before, 41, 23, 2), "─ ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(d.script(), crlf("set zivedo=C:\\DATA\\" + c.drawing + "\n" + c.body)) << c.body;
  }
}

TEST(Menu, APatternFromTheBatchSelectionIsShownAndKept) {
  menu_drive d;
  run_result r = run_ziz(d.run().then(keys("Ctrl+M")).then(keys("1")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& s = r.waits[2];
  EXPECT_EQ(text_at(s, 41, 3, 8), "X       ");
  EXPECT_EQ(s.attr(41, 3), 0x9B);
  EXPECT_EQ(text_at(s, 41, 4, 8), "        ");
  EXPECT_EQ(text_at(s, 73, 1, 5), "*.DXF");
  EXPECT_EQ(r.status, 0);
}

TEST(Menu, KeysOutsideTheMenuCloseItWithNothingDone) {
  for (const char* key : {"Home", "F1", "z", "Escape", "Space"}) {
    menu_drive d;
    run_result r =
        run_ziz(d.run().then(keys("Ctrl+M")).then(keys("PgDn PgUp")).then(keys(key)).then(keys("q")));
    ASSERT_EQ(r.waits.size(), 4u) << key;
    // PgUp and PgDn keep it open.
    EXPECT_EQ(menu_row(r.waits[2], 11), padded("0  標準で開く", 33)) << key;
    EXPECT_EQ(row_text(r.waits[3], 11), row_text(r.waits[0], 11)) << key;
    EXPECT_EQ(row_text(r.waits[3], 23), row_text(r.waits[0], 23)) << key;
    EXPECT_EQ(r.status, 0) << key;
  }
}

TEST(Menu, TwentyFiveEntriesScrollInTwentyOneRows) {
  const std::string nos = "0ABCDEFGHIJKLMNOPQRSTUVWX";
  std::string rozere;
  for (char n : nos) rozere += std::string("#") + n + "% entry " + n + "\n";
  rozere += "##\n";
  menu_drive d(rozere);
  run_result r = run_ziz(d.run()
                             .then(keys("Ctrl+M"))
                             .then(std::vector<uint16_t>(21, keys("Down")[0]))
                             .then(std::vector<uint16_t>(4, keys("Down")[0]))
                             .then(std::vector<uint16_t>(20, keys("Up")[0]))
                             .then(keys("Up"))
                             .then(keys("Enter"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 7u);
  // The entry shown on menu row `row` (screen row 2 + row), and the cursor.
  auto entry = [](const screen_shot& s, int row) { return text_at(s, 24, 2 + row, 1); };
  auto cursor = [](const screen_shot& s) {
    int found = -1;
    for (int row = 0; row <= 20; row++)
      if (s.attr(24, 2 + row) == 0x1E) found = found == -1 ? row : -2;
    return found;
  };
  const screen_shot& open = r.waits[1];
  EXPECT_EQ(text_at(open, 22, 0, 1), "┌");
  EXPECT_EQ(text_at(open, 22, 23, 1), "└");
  EXPECT_EQ(entry(open, 0), "0");
  EXPECT_EQ(entry(open, 20), "T");
  EXPECT_EQ(cursor(open), 0);
  // Down on the last row scrolls one entry.
  EXPECT_EQ(entry(r.waits[2], 0), "A");
  EXPECT_EQ(entry(r.waits[2], 20), "U");
  EXPECT_EQ(cursor(r.waits[2]), 20);
  // At the last entry Down does nothing more.
  EXPECT_EQ(entry(r.waits[3], 0), "D");
  EXPECT_EQ(entry(r.waits[3], 20), "X");
  EXPECT_EQ(cursor(r.waits[3]), 20);
  EXPECT_EQ(text_at(r.waits[3], 23, 1, 27), "       【起動バッチの選択】");
  // Up to row 0, then Up scrolls back one entry at a time.
  EXPECT_EQ(entry(r.waits[4], 0), "D");
  EXPECT_EQ(cursor(r.waits[4]), 0);
  EXPECT_EQ(entry(r.waits[5], 0), "C");
  EXPECT_EQ(entry(r.waits[5], 20), "W");
  EXPECT_EQ(cursor(r.waits[5]), 0);
  // The window reached down to the bottom border; the choice's title stays
  // there all the same.
  EXPECT_EQ(text_at(r.waits[6], 42, 23, 10), "  entry C ");
  EXPECT_EQ(row_text(r.waits[6], 12), row_text(r.waits[0], 12));
}

TEST(Menu, TitlesAreCutByBytesAndShownWithoutTheirLastByte) {
  // 40 bytes of title: 31 are kept and 30 shown; a character cut in two is a
  // blank.
  std::string i19;
  for (int i = 0; i < 19; i++) i19 += "い";
  menu_drive d("#0% あ" + std::string(37, 'x') + "\n#1% " + i19 + "\n##\n");
  run_result r = run_ziz(d.run().then(keys("Ctrl+M")).then(keys("Down")).then(keys("Escape q")));
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& s = r.waits[1];
  EXPECT_EQ(menu_row(s, 12), "0  あ" + std::string(27, 'x') + " ");
  // " " and 15 double-byte characters make 31 bytes; the last one's trail
  // byte is dropped, and its lead byte shows as a blank.
  EXPECT_EQ(menu_row(s, 13), padded("1  いいいいいいいいいいいいいい", 33));
}

TEST(Menu, DefaultEntryAndEmptyMenus) {
  {
    // No application follows section 0: the cursor takes the first row.
    menu_drive d("#2!app\nA\n#0% std\nS\n##\n");
    run_result r = run_ziz(d.run().then(keys("M")).then(keys("Escape q")));
    EXPECT_EQ(menu_row(r.waits[1], 12), padded("2 app", 33));
    EXPECT_EQ(r.waits[1].attr(24, 12), 0x1C);
  }
  // Without a template, or with nothing to list, the window holds only its
  // title, and Enter closes it.
  for (const char* rozere : {"", "#0% std\nS\n##\n"}) {
    menu_drive d(rozere);
    run_result r = run_ziz(d.run().then(keys("M")).then(keys("Enter")).then(keys("q")));
    ASSERT_EQ(r.crash, "") << rozere;
    ASSERT_EQ(r.waits.size(), 3u) << rozere;
    const screen_shot& s = r.waits[1];
    EXPECT_EQ(text_at(s, 22, 11, 1), "┌") << rozere;
    EXPECT_EQ(text_at(s, 23, 12, 30), "    【アプリケーションの起動】") << rozere;
    EXPECT_EQ(text_at(s, 22, 13, 1), "└") << rozere;
    EXPECT_EQ(row_text(r.waits[2], 12), row_text(r.waits[0], 12)) << rozere;
    EXPECT_EQ(r.status, 0) << rozere;
    EXPECT_FALSE(std::filesystem::exists(d.start + "/vaduzu.bat")) << rozere;
  }
}

TEST(Menu, DuplicateNumbersSelectTheUpperSection) {
  // Both lines carry the default number: the cursor starts on the lower.
  struct {
    const char* choose;
    const char* border;
  } cases[] = {{"Enter", " lower"}, {"0", " upper"}};
  for (const auto& c : cases) {
    menu_drive d("#0% upper\nU\n#0% lower\nL\n##\n");
    run_result r = run_ziz(d.run().then(keys("Ctrl+M")).then(keys(c.choose)).then(keys("Enter")));
    ASSERT_EQ(r.waits.size(), 3u) << c.choose;
    EXPECT_EQ(text_at(r.waits[2], 43, 23, 6), c.border) << c.choose;
    EXPECT_EQ(d.script(), crlf("set zivedo=C:\\DATA\\P.RUD\nU\n")) << c.choose;
  }
}

}  // namespace
