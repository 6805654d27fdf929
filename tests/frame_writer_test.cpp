// The bytes the terminal front end sends for a frame: played on a small
// terminal of our own, they must leave the screen showing the grid, and a
// change must cost no more than it needs.

#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <memory>
#include <random>
#include <string>

#include "platform/terminal/attr_colours.h"
#include "platform/terminal/term_codes.h"
#include "platform/text/cp932.h"
#include "platform/text/glyphs.h"

namespace {

std::string sent;
void to_string(void*, const char* s, size_t n) { sent.append(s, n); }

// What VT100's line-drawing set shows for a letter.
uint32_t line_glyph(uint32_t letter) {
  switch (letter) {
    case 'l':
      return 0x250C;
    case 'k':
      return 0x2510;
    case 'm':
      return 0x2514;
    case 'j':
      return 0x2518;
    case 'x':
      return 0x2502;
    case 'q':
      return 0x2500;
    default:
      return letter;
  }
}

// An ANSI terminal that knows what the writer may send: CUP, CUF, HPA, SGR,
// ESC ( 0 and ESC ( B (VT100's line-drawing set and back), clear, and UTF-8
// text with wide characters.  Without bce a clear leaves the terminal's own
// blanks, which no attribute's paper is.
struct terminal {
  struct cell {
    uint32_t cp = ' ';
    bool wide_right = false;
    attr_look look{7, 0, false, false, false};
  };
  int rows, cols;
  attr_look plain;  // after a reset: the terminal's own colours
  std::vector<cell> cells;
  int y = 0, x = 0;
  attr_look pen;
  bool line_set = false;  // ESC ( 0 is in force
  bool bce = true;

  terminal(int r, int c, term_colours colours)
      : rows(r),
        cols(c),
        plain(look_of_attr(0x07, colours, COLOURS_READABLE)),
        cells((size_t)(r * c), cell{' ', false, plain}),
        pen(plain) {}
  cell& at(int row, int col) { return cells[(size_t)(row * cols + col)]; }

  void sgr(const std::vector<int>& ps) {
    for (size_t i = 0; i < ps.size(); i++) {
      int p = ps[i];
      if ((p == 38 || p == 48) && i + 2 < ps.size() && ps[i + 1] == 5) {  // one of 256
        (p == 38 ? pen.fg : pen.bg) = (short)ps[i + 2];
        i += 2;
      } else if (p == 0)
        pen = plain;
      else if (p == 1)
        pen.bold = true;
      else if (p == 4)
        pen.underline = true;
      else if (p == 7)
        pen.reverse = true;
      else if (p >= 30 && p <= 37)
        pen.fg = (short)(p - 30);
      else if (p >= 90 && p <= 97)
        pen.fg = (short)(p - 90 + 8);
      else if (p >= 40 && p <= 47)
        pen.bg = (short)(p - 40);
      else if (p >= 100 && p <= 107)
        pen.bg = (short)(p - 100 + 8);
      else
        ADD_FAILURE() << "SGR " << p;
    }
  }

  void play(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      if (s[i] == '\033' && i + 2 < s.size() && s[i + 1] == '(') {
        line_set = s[i + 2] == '0';
        i += 3;
        continue;
      }
      if (s[i] == '\033' && i + 1 < s.size() && s[i + 1] == '[') {
        size_t j = i + 2;
        std::vector<int> ps;
        int v = -1;
        for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); j++) {
          if (s[j] == ';') {
            ps.push_back(v < 0 ? 0 : v);
            v = -1;
          } else {
            v = (v < 0 ? 0 : v * 10) + (s[j] - '0');
          }
        }
        ps.push_back(v < 0 ? 0 : v);
        char f = s[j];
        if (f == 'H') {
          y = (ps.size() > 0 && ps[0] ? ps[0] : 1) - 1;
          x = (ps.size() > 1 && ps[1] ? ps[1] : 1) - 1;
        } else if (f == 'C') {
          x += ps[0] ? ps[0] : 1;
        } else if (f == 'G') {
          x = (ps[0] ? ps[0] : 1) - 1;
        } else if (f == 'm') {
          sgr(ps);
        } else if (f == 'J') {
          attr_look blank = bce ? attr_look{pen.fg, pen.bg, false, pen.reverse, false}
                                : attr_look{-2, -2, false, false, false};
          for (cell& c : cells) c = cell{' ', false, blank};
        } else {
          ADD_FAILURE() << "sequence ending in " << f;
        }
        i = j + 1;
        continue;
      }
      uint32_t cp;
      int n = utf8_decode((const uint8_t*)s.data() + i, s.size() - i, &cp);
      ASSERT_GT(n, 0) << "bad UTF-8 at " << i;
      i += (size_t)n;
      if (line_set) cp = line_glyph(cp);
      int w = wcwidth((wchar_t)cp);
      ASSERT_TRUE(w == 1 || w == 2) << std::hex << cp;
      ASSERT_TRUE(y >= 0 && y < rows && x >= 0 && x + w <= cols)
          << "write outside at " << y << "," << x;
      // Writing over half of a wide character blanks its other half.
      if (at(y, x).wide_right && x > 0) at(y, x - 1).cp = ' ';
      if (x + w < cols && at(y, x + w).wide_right)
        at(y, x + w) = cell{' ', false, at(y, x + w).look};
      at(y, x) = cell{cp, false, pen};
      if (w == 2) at(y, x + 1) = cell{cp, true, pen};
      x += w;
    }
  }
};

struct grid_fixture : ::testing::Test {
  std::unique_ptr<screen_grid> g = std::make_unique<screen_grid>();
  std::unique_ptr<frame_writer> writer = std::make_unique<frame_writer>();
  term_codes tc{};
  std::string old_locale;

  void SetUp() override {
    old_locale = setlocale(LC_CTYPE, nullptr);
    ASSERT_TRUE(setlocale(LC_CTYPE, "C.UTF-8"));
    g->cols = 80;
    g->rows = 25;
    g->cursor_visible = false;
    fill(0x13);
    term_codes_ansi(&tc, TERM_COLOURS_16, COLOURS_READABLE);
  }
  void TearDown() override { setlocale(LC_CTYPE, old_locale.c_str()); }

  void fill(uint8_t attr) {
    for (int y = 0; y < g->rows; y++)
      for (int x = 0; x < g->cols; x++) {
        g->cells[y][x][0] = ' ';
        g->cells[y][x][1] = attr;
      }
  }
  void text(int y, int x, uint8_t attr, const std::string& cp932) {
    for (size_t i = 0; i < cp932.size() && x + (int)i < g->cols; i++) {
      g->cells[y][x + i][0] = (uint8_t)cp932[i];
      g->cells[y][x + i][1] = attr;
    }
  }
  std::string write() {
    sent.clear();
    frame_write(writer.get(), tc, *g, g->rows, g->cols, to_string, nullptr);
    return sent;
  }

  // Every cell of the terminal shows what the grid asks for: the glyph in
  // its colours, or for a blank its background.
  void expect_shows(terminal& t, const char* when) {
    for (int y = 0; y < g->rows; y++)
      for (int x = 0; x < g->cols;) {
        cell_glyph gl = glyph_at(g->cells[y], g->cols, x);
        attr_look want = look_of_attr(g->cells[y][x][1], tc.colours, tc.scheme);
        int w = wcwidth((wchar_t)gl.cp);
        uint32_t cp = gl.cells == 2 && w != 2 ? (w == 1 ? gl.cp : '?') : gl.cp;
        const terminal::cell& c = t.at(y, x);
        ASSERT_EQ(c.cp, cp) << when << " at " << y << "," << x;
        ASSERT_EQ(
            attr_paper(tc, g->cells[y][x][1]),
            (c.look.underline ? 0x400u : 0) |
                (c.look.reverse ? 0x100u | (unsigned)(c.look.fg & 0xFF) | (c.look.bold ? 0x200u : 0)
                                : (unsigned)(c.look.bg & 0xFF)))
            << when << " paper at " << y << "," << x;
        if (cp != ' ') {
          ASSERT_EQ(c.look.fg, want.fg) << when << " at " << y << "," << x;
          ASSERT_EQ(c.look.bold, want.bold) << when << " at " << y << "," << x;
          ASSERT_EQ(c.look.underline, want.underline) << when << " at " << y << "," << x;
        }
        x += gl.cells;
      }
  }
};

// Random rows of text, pairs, kana, line-drawing codes and blanks in random
// attributes, changed again and again: after every frame the terminal shows
// the grid, in each colour model.
TEST_F(grid_fixture, TerminalShowsTheGridAfterEveryFrame) {
  const std::string pieces[] = {"ABC", "\x8a\xbf\x8e\x9a", "\xb1\xb2", "\x06\x06\x05",
                                "   ", "\x81\x9a",         "x",        "\x82\xa0 "};
  const uint8_t attrs[] = {0x13, 0x1b, 0x9b, 0x1a, 0x9a, 0x17, 0x79, 0x78, 0x07, 0x1c};
  for (term_colours colours : {TERM_COLOURS_256, TERM_COLOURS_16, TERM_COLOURS_8, TERM_MONO}) {
    term_codes_ansi(&tc, colours, COLOURS_READABLE);
    std::mt19937 rnd(7);
    fill(0x13);
    terminal t(g->rows, g->cols, tc.colours);
    frame_reset(writer.get(), g->rows, g->cols, 0x07);
    for (int frame = 0; frame < 60; frame++) {
      int changes = frame == 0 ? 0 : 1 + (int)(rnd() % 12);
      for (int i = 0; i < changes; i++) {
        int y = (int)(rnd() % 25), x = (int)(rnd() % 80);
        text(y, x, attrs[rnd() % 10], pieces[rnd() % 8]);
      }
      t.play(write());
      expect_shows(t, frame == 0 ? "first frame" : "later frame");
      if (HasFatalFailure()) return;
    }
    EXPECT_EQ(write(), "") << "an unchanged grid sends nothing";
  }
}

// Down in the file pane: the old cursor row back to 1Bh, the next one in 9Bh.
// Nothing else: no reset after the frame (the terminal still writes in 1Bh,
// the last attribute of the frame before), column 49 (a blank in 13h) is the
// same blue as 1Bh in the old row and is stepped over in the new one.
TEST_F(grid_fixture, CursorRowMoveSendsTheTwoRowsAndNoMore) {
  auto row = [&](int y, uint8_t attr, const std::string& name, const std::string& comment) {
    text(y, 41, attr, name);
    text(y, 50, attr, comment);
  };
  row(3, 0x9b, "SAMPLE  ", "PLAN/FLOOR 2");
  row(4, 0x1b, "B       ", "\x8a\xbf/x");
  frame_reset(writer.get(), g->rows, g->cols, 0x07);
  write();
  row(3, 0x1b, "SAMPLE  ", "PLAN/FLOOR 2");
  row(4, 0x9b, "B       ", "\x8a\xbf/x");
  EXPECT_EQ(write(),
            "\033[4;42HSAMPLE   PLAN/FLOOR 2"
            "\033[5;42H\033[30;107mB       \033[C\xe6\xbc\xa2/x");
}

// The tree's cursor onto a marked directory and off it, with 256 colours:
// each readable red goes in one code with its paper, and nothing is sent
// where a colour stays (the blue paper from 1Ch to 1Ah).
TEST_F(grid_fixture, ColoursOfTheCubeGoOnlyWhereTheyChange) {
  term_codes_ansi(&tc, TERM_COLOURS_256, COLOURS_READABLE);
  text(5, 2, 0x9a, "DATA    ");
  text(6, 2, 0x1c, "PLANS   ");
  text(6, 12, 0x1c, "SITE");
  frame_reset(writer.get(), g->rows, g->cols, 0x07);
  terminal t(g->rows, g->cols, tc.colours);
  t.play(write());
  text(5, 2, 0x1a, "DATA    ");
  text(6, 2, 0x9c, "PLANS   ");
  std::string s = write();
  EXPECT_EQ(s,
            "\033[6;3H\033[92mDATA    "
            "\033[7;3H\033[38;5;52;48;5;63mPLANS   ")
      << s;
  t.play(s);
  expect_shows(t, "cursor on the marked directory");
  text(6, 2, 0x1c, "PLANS   ");
  EXPECT_EQ(write(), "\033[7;3H\033[38;5;203;48;5;19mPLANS   ") << "back to the marked row's red";
}

// A terminal whose last cell scrolls the screen (auto margins, no wrap
// glitch) never has it written.
TEST_F(grid_fixture, BottomRightCellIsLeftAloneWhereItWouldScroll) {
  tc.wrap_glitch = false;
  text(24, 70, 0x1b, "0123456789");
  frame_reset(writer.get(), g->rows, g->cols, 0x07);
  terminal t(g->rows, g->cols, tc.colours);
  t.play(write());
  EXPECT_EQ(t.at(24, 78).cp, (uint32_t)'8');
  EXPECT_EQ(t.at(24, 79).cp, (uint32_t)' ') << "the corner is not written";
}

// A frame that clears the screen first, in the grid's commonest blank, when
// the terminal paints a clear in the present background.
TEST_F(grid_fixture, FirstFrameClearsInTheFrameColour) {
  text(0, 0, 0x13, "\x01\x06\x06\x02");
  frame_reset(writer.get(), g->rows, g->cols, 0x07);
  std::string s = write();
  EXPECT_EQ(s.rfind("\033(B\033[0;97;44m\033[H\033[2J", 0), 0u) << s;
  EXPECT_LT(s.size(), 60u) << "the blanks of the frame are not sent one by one";
  terminal t(g->rows, g->cols, tc.colours);
  t.play(s);
  expect_shows(t, "cleared frame");

  // A terminal larger than the grid keeps its outside grey on black.
  frame_reset(writer.get(), g->rows + 5, g->cols + 10, 0x07);
  sent.clear();
  frame_write(writer.get(), tc, *g, g->rows + 5, g->cols + 10, to_string, nullptr);
  EXPECT_EQ(sent.find("\033[2J"), std::string::npos) << "no clear in the grid's colour";
  terminal wide(g->rows, g->cols, tc.colours);
  wide.play(sent);
  expect_shows(wide, "frame on a larger terminal");
}

// Another writer's glyph (the width question's line) in the first cells of
// a row: forgotten, they are written again, and nothing else is.
TEST_F(grid_fixture, ForgottenCellsAreWrittenAgain) {
  text(1, 0, 0x1b, "AB");
  frame_reset(writer.get(), g->rows, g->cols, 0x07);
  terminal t(g->rows, g->cols, tc.colours);
  t.play(write());
  for (const char* stray : {"\xe6\xbc\xa2", "-"}) {  // drawn in two cells, or one
    t.play(std::string("\033[2;1H") + stray);
    frame_forget(writer.get(), 1, 0, 2);
    std::string s = write();
    t.play(s);
    expect_shows(t, stray);
    EXPECT_EQ(s.find("AB"), s.size() - 2) << "only the two cells: " << s;
    EXPECT_LT(s.size(), 30u) << s;
  }
}

// Half of a wide glyph forgotten (another writer's glyph went over it, which
// blanks the other half on the terminal): the glyph is written again whole,
// whichever half it was, between glyphs that are not.
TEST_F(grid_fixture, AForgottenHalfOfAWideGlyphBringsItBackWhole) {
  text(1, 10, 0x1b,
       "A\x8a\xbf"
       "B");  // A 漢 B: the glyph over columns 11 and 12
  for (int half : {11, 12}) {
    frame_reset(writer.get(), g->rows, g->cols, 0x07);
    terminal t(g->rows, g->cols, tc.colours);
    t.play(write());
    t.play("\033[2;" + std::to_string(half + 1) + "H-");
    frame_forget(writer.get(), 1, half, 1);
    std::string s = write();
    t.play(s);
    expect_shows(t, half == 11 ? "left half forgotten" : "right half forgotten");
    EXPECT_NE(s.find("\033[2;12H"), std::string::npos) << "from the glyph's left half: " << s;
  }
}

// Frames drawn in the terminal's line-drawing set: a change of attribute
// that resets them (xterm's sgr0 ends in ESC ( B) leaves the set, and the
// next line enters it again.
TEST_F(grid_fixture, LinesAfterAnAttributeResetAreInTheLineDrawingSetAgain) {
  term_codes_ansi(&tc, TERM_COLOURS_8, COLOURS_READABLE);
  tc.lines = FRAME_LINE_SET;
  tc.smacs = {"\033(0", 3};
  tc.rmacs = {"\033(B", 3};
  for (char c : std::string("lkmjxq")) tc.line_set[(int)c] = c;
  // Bold (bright) lines, then plain ones: the plain ones need the reset.
  text(2, 10, 0x1f, "\x01\x06\x06\x02");
  text(2, 14, 0x17, "\x01\x06\x06\x02");
  text(3, 10, 0x1f, "\x05");
  text(3, 11, 0x17, "AB\x05");
  frame_reset(writer.get(), g->rows, g->cols, 0x07);
  terminal t(g->rows, g->cols, tc.colours);
  std::string s = write();
  t.play(s);
  expect_shows(t, "lines in the line-drawing set");
  EXPECT_NE(s.find("\033(0lqqk"), std::string::npos) << s;
}

// A terminal whose clear paints no colour (no bce) shows its own blanks:
// every blank of the first frame is written in its paper, also those in the
// attribute the clear was sent in.
TEST_F(grid_fixture, WithoutBackgroundColourEraseEveryBlankIsWritten) {
  tc.back_colour_erase = false;
  // Blanks in grey on black, what the clear is sent in, as well as blue ones.
  fill(0x07);
  for (int y = 10; y < 20; y++) text(y, 0, 0x17, std::string(80, ' '));
  text(0, 0, 0x1b, "TITLE");
  frame_reset_unknown(writer.get(), g->rows, g->cols, 0x07);
  terminal t(g->rows, g->cols, tc.colours);
  t.bce = false;
  std::string s = write();
  t.play(s);
  expect_shows(t, "first frame without bce");
  EXPECT_NE(s.find("\033[H\033[2J"), std::string::npos) << "the screen is cleared first";
}

// The terminal's cursor ends where the grid has it when it shows, and where
// a terminal that cannot hide its cursor keeps it (on the grid's cursor),
// after a frame that wrote elsewhere last.
TEST_F(grid_fixture, TheCursorEndsWhereTheGridHasIt) {
  const struct { bool visible, park; } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    g->cursor_visible = c.visible;
    g->cursor_row = 5;
    g->cursor_col = 30;
    tc.park_hidden_cursor = c.park;
    frame_reset(writer.get(), g->rows, g->cols, 0x07);
    text(20, 60, 0x1b, "LAST");
    terminal t(g->rows, g->cols, tc.colours);
    t.play(write());
    EXPECT_EQ(t.y, 5) << c.visible;
    EXPECT_EQ(t.x, 30) << c.visible;
    text(21, 60, 0x1b, "MORE");
    t.play(write());
    EXPECT_EQ(t.y, 5) << c.visible << ", after a change";
    EXPECT_EQ(t.x, 30) << c.visible << ", after a change";
  }
}

// Padding is a delay for hardware terminals: an emulator would print it.
// Every form of it is left out, and a "$<" that starts none stays.
TEST(TermString, PaddingIsLeftOut) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\033[%i%p1%d;%p2%dH$<5>", "\033[%i%p1%d;%p2%dH"},
      {"\033[m\017$<2>", "\033[m\017"},
      {"$<2*/>\033[J$<1.5/*>", "\033[J"},
      {"a$<>b$<x>c$<3", "a$<>b$<x>c$<3"},
  };
  for (const auto& c : cases) {
    char out[TERM_CODE_MAX];
    size_t n = term_string(c.in, out, sizeof out);
    EXPECT_EQ(std::string(out, n), c.out) << c.in;
  }
  char small[4];
  EXPECT_EQ(term_string("\033[1m", small, sizeof small), 0u) << "too long for the buffer";
  EXPECT_EQ(term_string(nullptr, small, sizeof small), 0u) << "an absent string";
}

}  // namespace
