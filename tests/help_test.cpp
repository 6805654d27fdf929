// The help pages on the virtual console.

#include <gtest/gtest.h>

#include "tests/fixtures.h"

namespace {

// The window's frame runs from column 13 to 66, so 52 cells lie inside it, and the widths below
// count cells: a full-width character takes two. The line at row 5, for example, is 8 cells of
// blanks, a colon and 15 characters of two cells, 39 in all.
TEST(Help, PageOneThenPageTwoThenTheScreenAsBefore) {
  small_drive d(three_selectors);
  run_result r = run_ziz(d.run()
                             .then("page 1", keys("End"))
                             .then("page 2", keys("PgDn"))
                             .then("closed", keys("x"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  // Four bursts give four waits, since the program ends on the last q instead of waiting again.
  ASSERT_EQ(r.waits.size(), 4u);
  const screen_shot& before = r.screen("start");
  const screen_shot& page1 = r.screen("page 1");
  const screen_shot& page2 = r.screen("page 2");

  EXPECT_SHOWS(page1, cells_at(13, 1, 1), "┌");
  EXPECT_SHOWS(page1, cells_at(66, 22, 1), "┘");
  EXPECT_SHOWS(page1, cells_at(14, 2, 45), "    【コマンドの解説 ＜Hit anykey to EXIT＞】");
  EXPECT_ATTR(page1, cell_at(14, 2), 0x70);
  EXPECT_SHOWS(page1, cells_at(14, 3, 24), "< ESC > :終了   (Q or q)");
  EXPECT_ATTR(page1, cell_at(14, 3), 0x78);
  EXPECT_SHOWS(page1, cells_at(14, 5, 39), "　　　　:セレクタ／ディレクトリの選択。");
  EXPECT_SHOWS(page1, cells_at(14, 17, 52), "<E or e>:ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘとkzｶﾚﾝﾄのｲﾝﾃﾞｯｸｽﾌｧｲﾙの切り替え ");
  EXPECT_SHOWS(page1, cells_at(14, 21, 29), "<P or p>:タイムスタンプの表示");
  EXPECT_SHOWS(page1, cells_at(38, 22, 24), "─NEXT PAGE →<PageDown>─");
  // The page hint sits in the bottom border: column 38 is still border, column 39 is the N of
  // NEXT, in another attribute.
  EXPECT_ATTR(page1, cell_at(39, 22), 0x78);
  EXPECT_ATTR(page1, cell_at(38, 22), 0x7F);

  EXPECT_SHOWS(page2, cells_at(14, 2, 47), "    【コマンドの解説 2 ＜Hit anykey to EXIT＞】");
  EXPECT_SHOWS(page2, cells_at(14, 4, 44), "  ------------------------------------------");
  EXPECT_SHOWS(page2, cells_at(14, 12, 52), std::string(52, ' '));
  EXPECT_SHOWS(page2, cells_at(14, 14, 52), " 　　　　スタックのファイル名をインデックスにコピー ");
  EXPECT_SHOWS(page2, cells_at(14, 17, 52), std::string(52, ' '));
  EXPECT_SHOWS(page2, cells_at(38, 22, 3), "───");

  // x is also a command key of the main loop, so a key that leaked through would show here as a
  // changed screen.
  EXPECT_SAME_SCREEN(r.screen("closed"), before);
  EXPECT_EQ(r.status, 0);
}

TEST(Help, AnyOtherKeyClosesItAndNoneReachesTheLoop) {
  // Escape and q would end the program if they leaked through, and the third wait would then not
  // come.
  for (const char* key : {"Escape", "q", "Enter"}) {
    small_drive d(three_selectors);
    run_result r = run_ziz(d.run().then(keys("End")).then("closed", keys(key)).then(keys("q")));
    ASSERT_EQ(r.crash, "") << key;
    ASSERT_EQ(r.waits.size(), 3u) << key;
    EXPECT_SAME_SCREEN(r.screen("closed"), r.screen("start")) << key;
    EXPECT_EQ(r.status, 0) << key;
  }
  // PgDn on page 2 closes it too.
  small_drive d(three_selectors);
  run_result r = run_ziz(
      d.run().then(keys("End")).then(keys("PgDn")).then("closed", keys("PgDn")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 4u);
  EXPECT_SAME_SCREEN(r.screen("closed"), r.screen("start"));
}

}  // namespace
