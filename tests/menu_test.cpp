// The batch selection (Ctrl+M) and the application menu (M) over the batch
// template: their rows, hot keys, scrolling, and what a choice leaves behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fixtures.h"

namespace {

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

std::string padded(const std::string& utf8, size_t cells) {
  return utf8 + std::string(cells - to_cp932(utf8).size(), ' ');
}

struct menu_drive : small_drive {
  explicit menu_drive(const std::string& rozere = four_headers) : small_drive(one_selector) {
    if (!rozere.empty()) root.write("ZIZ/ROZERE.DAT", rozere);
    write_drawing(root, "DATA/P.RUD", "", "");
    write_drawing(root, "DATA/X.DXF", "", "");
  }
  std::string script() const { return root.read("ZIZ/vaduzu.bat"); }
};

// A menu of 35 columns on 80 opens from column 22; its rows are written from
// column 24, 33 cells each.
cells menu_row(int row) { return cells_at(24, row, 33); }

TEST(Menu, BatchSelectionListsEveryHeaderWithTheCursorOnSectionZero) {
  menu_drive d;
  run_result r =
      run_ziz(d.run().then("menu", keys("Ctrl+M")).then("closed", keys("Escape")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& s = r.screen("menu");
  // Four rows: the window's interior is rows 10 to 14.
  EXPECT_SHOWS(s, cells_at(22, 9, 1), "┌");
  EXPECT_SHOWS(s, cells_at(58, 15, 1), "┘");
  EXPECT_SHOWS(s, cells_at(23, 10, 27), "       【起動バッチの選択】");
  EXPECT_ATTR(s, cell_at(30, 10), 0x78);
  EXPECT_SHOWS(s, menu_row(11), padded("0  標準で開く", 33));
  EXPECT_SHOWS(s, menu_row(12), padded("1  DXFで開く", 33));
  EXPECT_SHOWS(s, menu_row(13), padded("2 電卓", 33));
  EXPECT_SHOWS(s, menu_row(14), padded("3  区切り", 33));
  EXPECT_ATTR(s, cell_at(24, 11), 0x1E);
  EXPECT_ATTR(s, cell_at(56, 11), 0x1E);
  EXPECT_ATTR(s, cell_at(24, 12), 0x79);
  EXPECT_ATTR(s, cell_at(24, 13), 0x71);  // the application
  EXPECT_ATTR(s, cell_at(24, 14), 0x79);
  // Escape closes it and puts the panes back.
  EXPECT_SHOWS(r.screen("closed"), whole_row(11), row_text(r.screen("start"), 11));
  EXPECT_EQ(r.status, 0);
}

TEST(Menu, ApplicationMenuListsOnlyTheApplications) {
  menu_drive d;
  run_result r = run_ziz(d.run().then("menu", keys("M")).then(keys("Escape")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& s = r.screen("menu");
  EXPECT_SHOWS(s, cells_at(23, 11, 30), "    【アプリケーションの起動】");
  EXPECT_SHOWS(s, menu_row(12), padded("2 電卓", 33));
  EXPECT_ATTR(s, cell_at(24, 12), 0x1C);
  EXPECT_SHOWS(s, cells_at(22, 13, 1), "└");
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
    EXPECT_EQ(d.script(), dos_lines({"echo calc"})) << c.open << " " << c.choose;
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
      {{keys("1")}, "X.DXF", "echo one", " DXFで開く"},
      {{keys("Down Enter")}, "X.DXF", "echo one", " DXFで開く"},
      {{keys("3")}, "P.RUD", "echo zero", " 区切り"},  // a plain entry changes nothing
      {{keys("1"), keys("Ctrl+M"), keys("0")}, "X.DXF", "echo zero", " 標準で開く"},
  };
  for (const auto& c : cases) {
    menu_drive d;
    scenario s = d.run().then(keys("Ctrl+M"));
    for (size_t k = 0; k < c.choose.size(); k++)
      s.then(k + 1 == c.choose.size() ? "chosen" : "", c.choose[k]);
    s.then(keys("Enter"));
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    const screen_shot& before = r.screen("chosen");
    EXPECT_SHOWS(before, cells_at(43, 23, 31), padded(c.border, 31)) << c.body;
    EXPECT_ATTR(before, cell_at(43, 23), 0x1E);
    EXPECT_SHOWS(before, cells_at(41, 23, 2), "─ ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(d.script(), dos_lines({"set zivedo=C:\\DATA\\" + c.drawing, c.body})) << c.body;
  }
}

TEST(Menu, APatternFromTheBatchSelectionIsShownAndKept) {
  menu_drive d;
  run_result r = run_ziz(d.run().then(keys("Ctrl+M")).then("chosen", keys("1")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& s = r.screen("chosen");
  EXPECT_SHOWS(s, cells_at(41, 3, 8), "X       ");
  EXPECT_ATTR(s, cell_at(41, 3), 0x9B);
  EXPECT_SHOWS(s, cells_at(41, 4, 8), "        ");
  EXPECT_SHOWS(s, cells_at(73, 1, 5), "*.DXF");
  EXPECT_EQ(r.status, 0);
}

TEST(Menu, KeysOutsideTheMenuCloseItWithNothingDone) {
  for (const char* key : {"Home", "F1", "z", "Escape", "Space"}) {
    menu_drive d;
    run_result r = run_ziz(d.run()
                               .then(keys("Ctrl+M"))
                               .then("paged", keys("PgDn PgUp"))
                               .then("closed", keys(key))
                               .then(keys("q")));
    ASSERT_EQ(r.waits.size(), 4u) << key;
    // PgUp and PgDn keep it open.
    EXPECT_SHOWS(r.screen("paged"), menu_row(11), padded("0  標準で開く", 33)) << key;
    const screen_shot& start = r.screen("start");
    EXPECT_SHOWS(r.screen("closed"), whole_row(11), row_text(start, 11)) << key;
    EXPECT_SHOWS(r.screen("closed"), whole_row(23), row_text(start, 23)) << key;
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
                             .then("open", keys("Ctrl+M"))
                             .then("scrolled", std::vector<uint16_t>(21, keys("Down")[0]))
                             .then("at the last", std::vector<uint16_t>(4, keys("Down")[0]))
                             .then("at row 0", std::vector<uint16_t>(20, keys("Up")[0]))
                             .then("scrolled back", keys("Up"))
                             .then("chosen", keys("Enter"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 7u);
  // The entry shown on menu row `row` (screen row 2 + row), and the cursor.
  auto entry = [](int row) { return cells_at(24, 2 + row, 1); };
  auto cursor = [](const screen_shot& s) {
    int found = -1;
    for (int row = 0; row <= 20; row++)
      if (s.attr(24, 2 + row) == 0x1E) found = found == -1 ? row : -2;
    return found;
  };
  const screen_shot& open = r.screen("open");
  EXPECT_SHOWS(open, cells_at(22, 0, 1), "┌");
  EXPECT_SHOWS(open, cells_at(22, 23, 1), "└");
  EXPECT_SHOWS(open, entry(0), "0");
  EXPECT_SHOWS(open, entry(20), "T");
  EXPECT_EQ(cursor(open), 0);
  // Down on the last row scrolls one entry.
  const screen_shot& scrolled = r.screen("scrolled");
  EXPECT_SHOWS(scrolled, entry(0), "A");
  EXPECT_SHOWS(scrolled, entry(20), "U");
  EXPECT_EQ(cursor(scrolled), 20);
  // At the last entry Down does nothing more.
  const screen_shot& last = r.screen("at the last");
  EXPECT_SHOWS(last, entry(0), "D");
  EXPECT_SHOWS(last, entry(20), "X");
  EXPECT_EQ(cursor(last), 20);
  EXPECT_SHOWS(last, cells_at(23, 1, 27), "       【起動バッチの選択】");
  // Up to row 0, then Up scrolls back one entry at a time.
  EXPECT_SHOWS(r.screen("at row 0"), entry(0), "D");
  EXPECT_EQ(cursor(r.screen("at row 0")), 0);
  const screen_shot& back = r.screen("scrolled back");
  EXPECT_SHOWS(back, entry(0), "C");
  EXPECT_SHOWS(back, entry(20), "W");
  EXPECT_EQ(cursor(back), 0);
  // The window reached down to the bottom border; the choice's title stays
  // there all the same.
  const screen_shot& chosen = r.screen("chosen");
  EXPECT_SHOWS(chosen, cells_at(42, 23, 10), "  entry C ");
  EXPECT_SHOWS(chosen, whole_row(12), row_text(r.screen("start"), 12));
}

TEST(Menu, TitlesAreCutByBytesAndShownWithoutTheirLastByte) {
  // 40 bytes of title: 31 are kept and 30 shown; a character cut in two is a
  // blank.
  std::string i19;
  for (int i = 0; i < 19; i++) i19 += "い";
  menu_drive d("#0% あ" + std::string(37, 'x') + "\n#1% " + i19 + "\n##\n");
  run_result r =
      run_ziz(d.run().then("menu", keys("Ctrl+M")).then(keys("Down")).then(keys("Escape q")));
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& s = r.screen("menu");
  EXPECT_SHOWS(s, menu_row(12), "0  あ" + std::string(27, 'x') + " ");
  // " " and 15 double-byte characters make 31 bytes; the last one's trail
  // byte is dropped, and its lead byte shows as a blank.
  EXPECT_SHOWS(s, menu_row(13), padded("1  いいいいいいいいいいいいいい", 33));
}

TEST(Menu, DefaultEntryAndEmptyMenus) {
  {
    // No application follows section 0: the cursor takes the first row.
    menu_drive d("#2!app\nA\n#0% std\nS\n##\n");
    run_result r = run_ziz(d.run().then("menu", keys("M")).then(keys("Escape q")));
    EXPECT_SHOWS(r.screen("menu"), menu_row(12), padded("2 app", 33));
    EXPECT_ATTR(r.screen("menu"), cell_at(24, 12), 0x1C);
  }
  // Without a template, or with nothing to list, the window holds only its
  // title, and Enter closes it.
  for (const char* rozere : {"", "#0% std\nS\n##\n"}) {
    menu_drive d(rozere);
    run_result r =
        run_ziz(d.run().then("menu", keys("M")).then("closed", keys("Enter")).then(keys("q")));
    ASSERT_EQ(r.crash, "") << rozere;
    ASSERT_EQ(r.waits.size(), 3u) << rozere;
    const screen_shot& s = r.screen("menu");
    EXPECT_SHOWS(s, cells_at(22, 11, 1), "┌") << rozere;
    EXPECT_SHOWS(s, cells_at(23, 12, 30), "    【アプリケーションの起動】") << rozere;
    EXPECT_SHOWS(s, cells_at(22, 13, 1), "└") << rozere;
    EXPECT_SHOWS(r.screen("closed"), whole_row(12), row_text(r.screen("start"), 12)) << rozere;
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
    run_result r =
        run_ziz(d.run().then(keys("Ctrl+M")).then("chosen", keys(c.choose)).then(keys("Enter")));
    ASSERT_EQ(r.waits.size(), 3u) << c.choose;
    EXPECT_SHOWS(r.screen("chosen"), cells_at(43, 23, 6), c.border) << c.choose;
    EXPECT_EQ(d.script(), dos_lines({"set zivedo=C:\\DATA\\P.RUD", "U"})) << c.choose;
  }
}

}  // namespace
