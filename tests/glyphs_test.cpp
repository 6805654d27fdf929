// What the screen shows for its cells, as the terminal draws it.

#include "platform/text/glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "platform/text/cp932.h"
#include "platform/text/glyph_widths.h"

namespace {

// A row of cells from CP932 bytes, all in one attribute.
std::vector<std::array<uint8_t, 2>> cells(const std::string& bytes) {
  std::vector<std::array<uint8_t, 2>> row;
  for (char c : bytes) row.push_back({(uint8_t)c, 0x13});
  return row;
}

const uint8_t (*as_row(const std::vector<std::array<uint8_t, 2>>& r))[2] {
  return reinterpret_cast<const uint8_t(*)[2]>(r.data());
}

std::string utf8_of(const std::string& bytes, int outsize = 1024) {
  auto r = cells(bytes);
  std::vector<char> out((size_t)outsize);
  row_to_utf8(as_row(r), (int)r.size(), out.data(), outsize);
  return out.data();
}

struct glyph_case {
  const char* what;
  std::string bytes;  // the glyph is read at cell 0
  uint32_t cp;
  int cells;
};

TEST(Glyph, SingleCellsAndPairs) {
  const glyph_case cases[] = {
      {"ASCII", "A", 'A', 1},
      {"5Ch is a backslash", "\\", '\\', 1},
      {"a double-byte pair covers two cells", "\x81\x9a", 0x2605, 2},  // ★
      {"an ideograph", "\x8a\xbf", 0x6F22, 2},                         // 漢
      {"a well-formed but unmapped pair", "\x85\x40", 0x3013, 2},      // 〓
      {"a lead byte before a non-trail byte", "\x81 ", 0x00B7, 1},
      {"a lead byte in the row's last cell", "\x81", 0x00B7, 1},
      {"half-width katakana", "\xb1", 0xFF71, 1},  // ｱ
      {"kana are never lead bytes", "\xdf\x40", 0xFF9F, 1},
      {"bytes with no character", "\x80", 0x00B7, 1},
      {"bytes with no character", "\xa0", 0x00B7, 1},
      {"bytes with no character", "\xfd", 0x00B7, 1},
      {"control bytes are visible", std::string(1, '\0'), 0x2400, 1},
      {"control bytes are visible", "\x07", 0x2407, 1},
      {"control bytes are visible", "\x1b", 0x241B, 1},
      {"control bytes are visible", "\x18", 0x2418, 1},
      {"DEL is visible", "\x7f", 0x2421, 1},
  };
  for (const glyph_case& c : cases) {
    auto r = cells(c.bytes);
    cell_glyph g = glyph_at(as_row(r), (int)r.size(), 0);
    EXPECT_EQ(g.cp, c.cp) << c.what;
    EXPECT_EQ(g.cells, c.cells) << c.what;
  }
}

TEST(Glyph, LineDrawingCodes) {
  const std::pair<uint8_t, const char*> boxes[] = {
      {0x01, "┌"}, {0x02, "┐"}, {0x03, "└"}, {0x04, "┘"}, {0x05, "│"},
      {0x06, "─"}, {0x19, "├"}, {0x17, "┤"}, {0x16, "┬"}, {0x15, "┴"},
  };
  for (auto [code, text] : boxes) EXPECT_EQ(utf8_of(std::string(1, (char)code)), text) << (int)code;
}

TEST(Glyph, RowAsText) {
  // The title row of the frame: one glyph per character, the star once.
  EXPECT_EQ(utf8_of("\x01\x06\x06 KZ\x81\x9aVantro/v \x06\x02"), "┌── KZ★Vantro/v ─┐");
  // A broken pair costs one cell and the rest of the row keeps its columns.
  EXPECT_EQ(utf8_of("a\x81"
                    "1\x82\xa0"
                    "c\x1a"),
            "a·1あc␚");
  EXPECT_EQ(utf8_of("\xbe\xda\xb8\xc0 :"), "ｾﾚｸﾀ :");
  // Glyph starts add up to the row: a pair at the end, after a broken one.
  auto r = cells("\x81\x81\x81\x40");
  std::vector<int> starts;
  for (int x = 0; x < (int)r.size(); x += glyph_at(as_row(r), (int)r.size(), x).cells)
    starts.push_back(x);
  EXPECT_EQ(starts, (std::vector<int>{0, 2}));
}

TEST(Glyph, RowTextNeverSplitsACharacter) {
  // "★" is three bytes: with room for two plus the NUL only "a" fits.
  EXPECT_EQ(utf8_of("a\x81\x9a", 4), "a");
  EXPECT_EQ(utf8_of("a\x81\x9a", 5), "a★");
  EXPECT_EQ(utf8_of("abc", 1), "");
}

// The program's widths are the C library's under C.UTF-8 for every character
// the screen can show: each cell's glyph, each pair's, and every character of
// the CP932 table (should one be drawn as a stand-in instead).
TEST(Glyph, WidthsAreTheCLibrarys) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
  if (!utf8) GTEST_SKIP() << "the C.UTF-8 locale is not installed: no widths to compare with";
  std::set<uint32_t> shown;
  for (int b = 0; b < 256; b++) {
    const uint8_t one[1][2] = {{(uint8_t)b, 0x07}};
    shown.insert(glyph_at(one, 1, 0).cp);
    for (int t = 0; t < 256; t++) {
      const uint8_t two[2][2] = {{(uint8_t)b, 0x07}, {(uint8_t)t, 0x07}};
      shown.insert(glyph_at(two, 2, 0).cp);
      if (uint32_t cp = cp932_pair_to_ucs((uint8_t)b, (uint8_t)t)) shown.insert(cp);
    }
  }
  EXPECT_GT(shown.size(), 7000u) << "the CP932 table is missing";
  locale_t before = uselocale(utf8);
  std::vector<std::pair<uint32_t, int>> wrong;
  for (uint32_t cp : shown) {
    int want = wcwidth((wchar_t)cp);
    if (glyph_width(cp) != want) wrong.push_back({cp, want});
  }
  uselocale(before);
  freelocale(utf8);
  for (size_t i = 0; i < wrong.size() && i < 10; i++)
    ADD_FAILURE() << "U+" << std::hex << wrong[i].first << ": the C library gives " << std::dec
                  << wrong[i].second << " cells, the table " << glyph_width(wrong[i].first);
  EXPECT_TRUE(wrong.empty()) << wrong.size()
                             << " characters differ: run tools/glyph_widths (build-test/"
                                "glyph_widths > platform/text/glyph_widths_table.h)";
}

}  // namespace
