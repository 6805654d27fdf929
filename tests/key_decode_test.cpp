// Terminal input into BIOS key words, without a terminal; and the key-name
// table the decoder and the scenario tests share.

#include "platform/terminal/key_decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios/key_names.h"

namespace {

using words = std::vector<uint16_t>;

std::string hex(const words& w) {
  std::string s;
  char buf[8];
  for (uint16_t k : w) {
    snprintf(buf, sizeof buf, "%04X ", k);
    s += buf;
  }
  return s;
}

words drain(key_decoder* d) {
  words out;
  uint16_t w;
  while (key_decode_take(d, &w)) out.push_back(w);
  return out;
}

// Feeds the bytes as they would arrive in one burst, then lets the escape
// delay pass.
words decode(const std::string& bytes, key_decoder* d) {
  // The reset lets one decoder serve many cases: nothing half read or noted in an earlier one
  // carries over.
  key_decode_reset(d);
  for (char c : bytes) key_decode_byte(d, (uint8_t)c);
  // Without the delay a final ESC would stay pending, as it may begin a sequence, and its word
  // would be missing from the result.
  key_decode_timeout(d);
  return drain(d);
}

words decode(const std::string& bytes) {
  key_decoder d;
  return decode(bytes, &d);
}

struct decode_case {
  const char* what;
  std::string input;
  words expect;
};

void check_table(const std::vector<decode_case>& cases) {
  for (const decode_case& c : cases) EXPECT_EQ(hex(decode(c.input)), hex(c.expect)) << c.what;
}

const uint16_t ENTER = KEY_WORD_ENTER, ESC = KEY_WORD_ESCAPE, BS = KEY_WORD_BACKSPACE;
const uint16_t CTRL_M = KEY_WORD_CTRL_M;

// Function keys have consecutive scan codes in the high byte and no character: F(10) is 3B00h +
// 0900h = 4400h. Holds for n from 1 to 10.
uint16_t F(int n) { return (uint16_t)(KEY_WORD_F1 + ((n - 1) << 8)); }

// The high byte of a word is the key's scan code, the low byte the character, so ! (0221h) and 1
// (0231h) share scan code 02h. The last input needs its length given, as the literal would
// otherwise end at the NUL.
TEST(KeyDecode, PlainBytesAndControls) {
  check_table({
      {"letters keep their case", "Ee", {0x1245, 0x1265}},
      {"digits and space", "10 ", {0x0231, 0x0B30, 0x3920}},
      {"shifted symbols", "!*~", {0x0221, 0x092A, 0x297E}},
      {"CR is Enter", "\r", {ENTER}},
      {"LF is Enter too (keypad Enter before keypad mode)", "\n", {ENTER}},
      {"DEL and BS are Backspace", std::string("\x7f\x08"), {BS, BS}},
      {"Tab", "\t", {KEY_WORD_TAB}},
      {"Ctrl+A, Ctrl+C, Ctrl+Z are keys", "\x01\x03\x1a", {0x1E01, 0x2E03, KEY_WORD_CTRL_Z}},
      {"NUL and Ctrl+backslash give nothing", std::string("\0\x1c", 2), {}},
  });
}

// A modifier parameter is 1 plus a sum of bits: 5 is Ctrl (4), 129 Num Lock (128), 65 Caps Lock
// (64) and 193 both locks. The decoder drops them and keeps the key. A sequence that ends in R has
// two meanings: 1;5 is F3 with Ctrl, whereas 24;80 is a cursor position and gives no key.
TEST(KeyDecode, CursorAndFunctionKeySequences) {
  check_table({
      {"CSI arrows",
       "\033[A\033[B\033[C\033[D",
       {KEY_WORD_UP, KEY_WORD_DOWN, KEY_WORD_RIGHT, KEY_WORD_LEFT}},
      {"SS3 arrows",
       "\033OA\033OB\033OC\033OD",
       {KEY_WORD_UP, KEY_WORD_DOWN, KEY_WORD_RIGHT, KEY_WORD_LEFT}},
      {"Home/End letters",
       "\033[H\033[F\033OH\033OF",
       {KEY_WORD_HOME, KEY_WORD_END, KEY_WORD_HOME, KEY_WORD_END}},
      {"editing keys 1~ to 8~",
       "\033[1~\033[2~\033[3~\033[4~\033[5~\033[6~\033[7~\033[8~",
       {KEY_WORD_HOME, KEY_WORD_INS, KEY_WORD_DEL, KEY_WORD_END, KEY_WORD_PGUP, KEY_WORD_PGDN,
        KEY_WORD_HOME, KEY_WORD_END}},
      {"SS3 F1-F4", "\033OP\033OQ\033OR\033OS", {F(1), F(2), F(3), F(4)}},
      {"CSI F1-F5", "\033[11~\033[12~\033[13~\033[14~\033[15~", {F(1), F(2), F(3), F(4), F(5)}},
      {"CSI F6-F10", "\033[17~\033[18~\033[19~\033[20~\033[21~", {F(6), F(7), F(8), F(9), F(10)}},
      {"F11/F12 are not delivered", "\033[23~\033[24~", {}},
      {"Linux console F1, F5", "\033[[A\033[[E", {F(1), F(5)}},
      {"modifiers dropped",
       "\033[1;5A\033[3;5~\033[1;2H\033[6;3~",
       {KEY_WORD_UP, KEY_WORD_DEL, KEY_WORD_HOME, KEY_WORD_PGDN}},
      {"CSI-u arrows and F1 with lock bits",
       "\033[1;129A\033[1;65B\033[1;193P",
       {KEY_WORD_UP, KEY_WORD_DOWN, F(1)}},
      {"F3 with a modifier, not a cursor report", "\033[1;5R\033[24;80R", {F(3)}},
      {"keypad Enter in keypad mode", "\033OM", {ENTER}},
      {"keypad digits in application mode", "\033Op\033Oy\033Ok", {0x0B30, 0x0A39, 0x0D2B}},
  });
}

TEST(KeyDecode, CtrlMAndModifiedLetters) {
  check_table({
      {"modifyOtherKeys Ctrl+M", "\033[27;5;109~", {CTRL_M}},
      {"modifyOtherKeys Ctrl+Z, Ctrl+C", "\033[27;5;122~\033[27;5;99~", {KEY_WORD_CTRL_Z, 0x2E03}},
      {"modifyOtherKeys Ctrl+Shift+M", "\033[27;6;77~", {CTRL_M}},
      {"modifyOtherKeys Alt+m", "\033[27;3;109~", {CTRL_M}},
      {"CSI-u Ctrl+M", "\033[109;5u", {CTRL_M}},
      {"CSI-u Ctrl+M with Caps Lock and Num Lock", "\033[109;69u\033[109;197u", {CTRL_M, CTRL_M}},
      {"CSI-u Ctrl+Z", "\033[122;5u", {KEY_WORD_CTRL_Z}},
      {"CSI-u Escape, Enter, Tab, Backspace",
       "\033[27u\033[13u\033[9u\033[127u",
       {ESC, ENTER, KEY_WORD_TAB, BS}},
      {"CSI-u plain and shifted letters", "\033[113u\033[113;2u", {0x1071, 0x1051}},
      {"CSI-u protocol's own function keys dropped", "\033[57399u", {}},
      {"Alt+m and Alt+M stand in for Ctrl+M", "\033m\033M", {CTRL_M, CTRL_M}},
      {"Alt+x is the BIOS Alt word, never Escape", "\033x\033;", {0x2D00}},
      {"Ctrl+M and Enter stay apart", "\r\033[109;5u", {ENTER, CTRL_M}},
  });
}

// The byte of Escape also opens the key sequences, so it takes time to tell a lone Escape from the
// start of one: the word must be held back until the delay has passed, neither given early nor
// lost.
TEST(KeyDecode, LoneEscapeNeedsTheDelay) {
  key_decoder d;
  key_decode_reset(&d);
  key_decode_byte(&d, 0x1B);
  EXPECT_TRUE(key_decode_pending(&d));
  EXPECT_TRUE(drain(&d).empty()) << "a sequence may still follow";
  key_decode_timeout(&d);
  EXPECT_FALSE(key_decode_pending(&d));
  EXPECT_EQ(hex(drain(&d)), hex({ESC}));

  check_table({
      {"two Escapes then an arrow", "\033\033\033[A", {ESC, ESC, KEY_WORD_UP}},
      {"Escape then Enter", "\033\r", {ESC, ENTER}},
      {"a sequence cut short is dropped", "\033[1;5", {}},
      {"a control byte ends a sequence and counts", "\033[1\r", {ENTER}},
  });
}

// A double-byte character becomes two words, one for each CP932 byte: 漢 is 8ABFh, so 008Ah and
// 00BFh. In the cut-short case E6h BCh are the first two of its three UTF-8 bytes. The literals
// are split before a and b because a hex escape runs on through hex digits and would swallow the
// letter. The report's 12354 is 3042h, the code point of あ.
TEST(KeyDecode, TypedTextBecomesCp932Words) {
  check_table({
      {"ideograph and hiragana: lead byte first, scan code 0",
       "漢あ",
       {0x008A, 0x00BF, 0x0082, 0x00A0}},
      {"half-width katakana: one word", "ｱﾝ", {0x00B1, 0x00DD}},
      {"between ASCII", "aあb", {0x1E61, 0x0082, 0x00A0, 0x3062}},
      {"a character CP932 lacks is dropped", "x😀y", {0x2D78, 0x1579}},
      {"a cut-short character is dropped, the byte after it kept",
       "\xe6\xbc"
       "a",
       {0x1E61}},
      {"bytes that are never UTF-8 are dropped",
       "\xff\xc0\x80"
       "b",
       {0x3062}},
      {"a character in a CSI-u report", "\033[12354u", {0x0082, 0x00A0}},
  });
}

// One decoder serves all the steps, and decode resets it at each: the check below that csi_u_reply
// is false holds only if the reset clears the flag that the two replies before it set.
TEST(KeyDecode, RepliesAreSwallowed) {
  key_decoder d;
  EXPECT_EQ(hex(decode("\033[?1uq", &d)), hex({0x1071}));
  EXPECT_TRUE(d.csi_u_reply) << "keyboard protocol reply reported";

  EXPECT_EQ(hex(decode("\033[?0u", &d)), "");
  EXPECT_TRUE(d.csi_u_reply) << "flags 0 still means the protocol is there";

  EXPECT_EQ(hex(decode("\033[?62;22c\033[>1;2c\033[I\033[200~", &d)), "");
  EXPECT_FALSE(d.csi_u_reply) << "device attributes and other reports are no protocol reply";
  EXPECT_TRUE(d.device_reply) << "the device attributes answer is noted";

  // Two answers in one burst: each row's is kept; a row past the table is
  // nobody's answer.
  EXPECT_EQ(hex(decode("\033[2;3R\033[3;2R\033[40;5Rx", &d)), hex({0x2D78}));
  // report_col is indexed by the row and holds the column, both as the terminal counts them, from
  // 1: the report 2;3 puts 3 in entry 2.
  EXPECT_EQ(d.report_col[2], 3);
  EXPECT_EQ(d.report_col[3], 2);

  // A sequence far longer than any key is swallowed whole, then input goes on.
  std::string longseq = "\033[" + std::string(100, '1') + "~a";
  // The hundred digits must not spill out as typed 1 keys; the a behind the closing ~ shows that
  // normal reading resumes.
  EXPECT_EQ(hex(decode(longseq, &d)), hex({0x1E61}));
}

// A terminal's description, with codes that the grammar alone reads
// otherwise or not at all.
const char* described(const char* name) {
  static const struct {
    const char* name;
    const char* code;
  } description[] = {
      {"kcuu1", "\033OA"},    {"kcud1", "\033OB"},   {"knp", "\033[6~"},    {"kpp", "\033[5~"},
      {"kich1", "\033[2~"},   {"kdch1", "\033[3~"},  {"khome", "\033[1~"},  {"kend", "\033[4~"},
      {"kent", "\033OM"},     {"kbs", "\010"},       {"kf1", "\033OP"},     {"kf10", "\033[21~"},
      {"kf11", "\033[23~"},   {"kf13", "\033[1;2P"}, {"kUP5", "\033[1;5A"}, {"kDC3", "\033[3;3~"},
      {"kNXT6", "\033[6;6~"}, {"kri", "\033[a"},  // rxvt's Shift+Up
      {"ka1", "\033Ow"},                          // the keypad's 7 in application mode
      {"kcbt", "\033[Z"},
  };
  for (const auto& k : description)
    if (strcmp(k.name, name) == 0) return k.code;
  // A null pointer stands for a capability the terminal does not have.
  return nullptr;
}

words decode_described(const std::string& bytes, key_decoder* d) {
  key_decode_reset(d);
  key_decode_learn(d, described);
  for (char c : bytes) key_decode_byte(d, (uint8_t)c);
  key_decode_timeout(d);
  return drain(d);
}

// Each key of the description is its key, whatever the grammar would make
// of its bytes, and bytes that begin a key but spell none go on to the
// grammar.
TEST(KeyDecode, KeysOfTheTerminalsDescription) {
  struct key_case {
    const char* what;
    std::string bytes;
    words expect;
  };
  const key_case cases[] = {
      {"Up in keypad mode", "\033OA", {KEY_WORD_UP}},
      {"PgDn, PgUp, Ins, Del, Home, End",
       "\033[6~\033[5~\033[2~\033[3~\033[1~\033[4~",
       {KEY_WORD_PGDN, KEY_WORD_PGUP, KEY_WORD_INS, KEY_WORD_DEL, KEY_WORD_HOME, KEY_WORD_END}},
      {"keypad Enter and Backspace", "\033OM\010", {ENTER, BS}},
      {"F1 and F10", "\033OP\033[21~", {F(1), F(10)}},
      {"F11 and Shift+F1 (kf13): no BIOS keys", "\033[23~\033[1;2P", {}},
      {"Ctrl+Up, Alt+Del, Ctrl+Shift+PgDn",
       "\033[1;5A\033[3;3~\033[6;6~",
       {KEY_WORD_UP, KEY_WORD_DEL, KEY_WORD_PGDN}},
      {"rxvt's Shift+Up, which the grammar does not know", "\033[a", {KEY_WORD_UP}},
      {"the keypad's Home, not its 7", "\033Ow", {KEY_WORD_HOME}},
      {"an ESC before a key is Alt", "\033\033OA", {KEY_WORD_UP}},
      {"modifyOtherKeys' Ctrl+M through the prefix of Ins", "\033[27;5;109~", {KEY_WORD_CTRL_M}},
      {"a lone Escape after the delay", "\033", {KEY_WORD_ESCAPE}},
      {"ESC O cut short by the delay: nothing", "\033O", {}},
      {"text between keys", "a\033OBb", {0x1E61, KEY_WORD_DOWN, 0x3062}},
  };
  key_decoder d;
  for (const key_case& c : cases)
    EXPECT_EQ(hex(decode_described(c.bytes, &d)), hex(c.expect)) << c.what;

  // A cursor position report passes the prefix of Ins and is no key.
  EXPECT_EQ(hex(decode_described("\033[2;3R", &d)), "");
  EXPECT_EQ(d.report_col[2], 3);

  // While the bytes may still spell a key, they wait for the escape delay.
  key_decode_reset(&d);
  key_decode_learn(&d, described);
  for (char c : std::string("\033[6")) key_decode_byte(&d, (uint8_t)c);
  EXPECT_TRUE(key_decode_pending(&d));
  EXPECT_EQ(d.count, 0);
  key_decode_byte(&d, '~');
  EXPECT_FALSE(key_decode_pending(&d));
  EXPECT_EQ(hex(drain(&d)), hex({KEY_WORD_PGDN}));

  // Bytes in reads of their own: an ESC, then a key that a read later
  // begins with ESC, is Escape and that key; the rest of a key split by a
  // slow line is the key, also without learned keys.
  const struct {
    const char* what;
    std::vector<std::string> reads;
    bool learned;
    words expect;
  } gaps[] = {
      {"Escape, then Up typed", {"\033", "\033OA"}, true, {ESC, KEY_WORD_UP}},
      {"Escape, then Up, by the grammar", {"\033", "\033[A"}, false, {ESC, KEY_WORD_UP}},
      {"Down split after its ESC", {"\033", "OB"}, true, {KEY_WORD_DOWN}},
      {"Down split after its ESC, by the grammar", {"\033", "[B"}, false, {KEY_WORD_DOWN}},
      {"PgDn split after its CSI", {"\033[", "6~"}, true, {KEY_WORD_PGDN}},
      {"Alt+Up in one read", {"\033\033OA"}, true, {KEY_WORD_UP}},
      {"Escape, then q typed", {"\033", "q"}, true, {ESC, 0x1071}},
      {"Alt+q in one read", {"\033q"}, true, {0x1000}},
  };
  for (const auto& g : gaps) {
    key_decode_reset(&d);
    if (g.learned) key_decode_learn(&d, described);
    for (const std::string& r : g.reads) {
      key_decode_gap(&d, (uint8_t)r[0]);
      for (char c : r) key_decode_byte(&d, (uint8_t)c);
    }
    key_decode_timeout(&d);
    EXPECT_EQ(hex(drain(&d)), hex(g.expect)) << g.what;
  }
}

// What the decoder made of some bytes: each key word in hex, each mouse
// event as "press 0 9,4" (action, button, column and row from 0).
std::string events(key_decoder* d) {
  std::string s;
  uint16_t w;
  while (key_decode_take(d, &w)) {
    if (!s.empty()) s += ' ';
    mouse_event e;
    // A mouse event holds a place among the key words as KEY_WORD_MOUSE, and its details come from
    // a second call, so keys and events print in the order they arrived. A mouse word with no
    // event behind it prints as hex and so fails the comparison.
    if (w != KEY_WORD_MOUSE || !key_decode_take_mouse(d, &e)) {
      char buf[8];
      snprintf(buf, sizeof buf, "%04X", w);
      s += buf;
      continue;
    }
    // The position of a name is the numeric value of its action, so the order matters.
    static const char* const actions[] = {"?", "press", "release", "up", "down"};
    s += std::string(actions[e.action < 5 ? e.action : 0]) + " " + std::to_string(e.button) + " " +
         std::to_string(e.col) + "," + std::to_string(e.row);
  }
  return s;
}

// Feeds the parts one after the other, the escape delay passing after each.
std::string decode_events(const std::vector<std::string>& parts, key_decoder* d,
                          const char* (*lookup)(const char*) = nullptr) {
  key_decode_reset(d);
  if (lookup) key_decode_learn(d, lookup);
  // An empty part feeds no byte and just lets one more delay pass.
  for (const std::string& part : parts) {
    for (char c : part) key_decode_byte(d, (uint8_t)c);
    key_decode_timeout(d);
  }
  return events(d);
}

// The old form: CSI M, then the button, column and row, each 32 up.
std::string old_report(int button, int x, int y) {
  // Column and row count from 1: old_report(0, 10, 5) ends in a space (32), * (42) and % (37). The
  // largest value that fits is 223, as 32 + 223 = 255.
  return std::string("\033[M") + (char)(32 + button) + (char)(32 + x) + (char)(32 + y);
}

// The terminal's answers to the colour questions are OSC strings among the
// keys: taken out whole, ended by ST or BEL, with one to four hex digits a
// channel; no byte of one is a key, and one cut short by a control byte
// leaves that byte its key.  Anything else in an OSC string is no answer.
TEST(KeyDecode, ColourAnswersAreNoKeys) {
  const struct {
    const char* what;
    std::string bytes;
    words keys;
    int index;       // the colour answered, -1 none; 110 and 111 the text and paper
    uint32_t value;  // as 0xRRGGBB
  } cases[] = {
      {"xterm's four digits, ST", "\033]4;1;rgb:cdcd/0000/0000\033\\", {}, 1, 0xcd0000},
      {"two digits, BEL", "a\033]4;12;rgb:5c/5c/ff\007b", {0x1E61, 0x3062}, 12, 0x5c5cff},
      {"one digit", "\033]4;15;rgb:f/8/0\033\\", {}, 15, 0xff8800},
      {"the default text", "\033]10;rgb:ffff/ffff/ffff\033\\", {}, 110, 0xffffff},
      {"the default paper", "\033]11;rgb:0000/0000/0000\007", {}, 111, 0x000000},
      {"a colour past the sixteen", "\033]4;16;rgb:00/00/00\033\\", {}, -1, 0},
      {"a title, no answer", "\033]2;hello\007", {}, -1, 0},
      {"five digits", "\033]4;1;rgb:fffff/0/0\033\\", {}, -1, 0},
      {"cut short by Enter", "\033]4;1;rgb:ff\r", {ENTER}, -1, 0},
      {"cut short by an arrow", "\033]4;1;rgb:ff\033[A", {KEY_WORD_UP}, -1, 0},
  };
  for (const auto& c : cases) {
    key_decoder d;
    EXPECT_EQ(hex(decode(c.bytes, &d)), hex(c.keys)) << c.what;
    const colour_answers& a = d.colours;
    if (c.index < 0) {
      EXPECT_TRUE(a.have == 0 && !a.have_text && !a.have_paper) << c.what;
    } else if (c.index < 16) {
      EXPECT_EQ(a.have, 1u << c.index) << c.what;
      EXPECT_EQ(a.palette.ansi[c.index], c.value) << c.what;
    } else {
      EXPECT_TRUE(c.index == 110 ? a.have_text : a.have_paper) << c.what;
      EXPECT_EQ(c.index == 110 ? a.text : a.paper, c.value) << c.what;
    }
  }
  // The questions ask for the sixteen, the text and the paper, and nothing
  // else.
  char q[COLOUR_QUESTIONS_MAX];
  std::string asked(q, colour_questions(q, sizeof q));
  EXPECT_EQ(asked.substr(0, 18), "\033]4;0;?\033\\\033]4;1;?\033\\");
  EXPECT_EQ(asked.substr(asked.size() - 16), "\033]10;?\033\\\033]11;?\033\\");
  EXPECT_EQ(colour_questions(q, sizeof q - 1), 0u);
}

TEST(KeyDecode, MouseReportsInBothForms) {
  struct mouse_case {
    const char* what;
    std::vector<std::string> parts;
    std::string expect;
  };
  // Events count cells from 0, so the report 10;5 becomes 9,4. In the old form button 3 means a
  // release without saying of which button, while SGR ends in m and names it. Column 95 is sent as
  // 127, otherwise Backspace, and column 200 as 232, which could begin a UTF-8 character; both
  // must be taken as coordinates. A report outlives one delay, as the halves of a split one show;
  // after ten delays it has been given up and q is a key again.
  const mouse_case cases[] = {
      {"SGR press of the left button", {"\033[<0;10;5M"}, "press 0 9,4"},
      {"SGR release", {"\033[<0;10;5m"}, "release 0 9,4"},
      {"middle and right", {"\033[<1;1;1M\033[<2;80;25M"}, "press 1 0,0 press 2 79,24"},
      {"the wheel", {"\033[<64;3;4M\033[<65;3;4M"}, "up 3 2,3 down 3 2,3"},
      {"Shift, motion, sideways wheel, further buttons: the terminal's",
       {"\033[<4;1;1M\033[<32;1;1M\033[<66;1;1M\033[<128;1;1M\033[<0;0;1M"},
       ""},
      {"between keys", {"a\033[<0;2;3Mb"}, "1E61 press 0 1,2 3062"},
      {"old form: press", {old_report(0, 10, 5)}, "press 0 9,4"},
      {"old form: release, wheel",
       {old_report(3, 1, 1) + old_report(65, 2, 2)},
       "release 3 0,0 down 3 1,1"},
      {"old form: column 95 is DEL, column 200 a byte above 7Fh",
       {old_report(0, 95, 2) + old_report(2, 200, 3)},
       "press 0 94,1 press 2 199,2"},
      {"SGR cut in two on its way", {"\033[<0;1", "2;7M"}, "press 0 11,6"},
      {"old form cut after CSI M and after its button", {"\033[M", " ", "+&"}, "press 0 10,5"},
      {"a report cut off for good is dropped, not typed",
       {"\033[<0;1", "", "", "", "", "", "", "", "", "", "q"},
       "1071"},
  };
  key_decoder d;
  for (const mouse_case& c : cases) {
    EXPECT_EQ(decode_events(c.parts, &d), c.expect) << c.what;
    EXPECT_FALSE(key_decode_pending(&d)) << c.what;
  }
}

// Nothing, or one mouse event, and then the key q.
bool one_event_then_q(const std::string& got) {
  // An event prints as three words, such as press 0 9,4, so with q's 1071 there are four. A byte
  // that leaked as a key would add a word, and a q swallowed by the report would be missing from
  // the end.
  std::istringstream in(got);
  std::vector<std::string> t;
  for (std::string w; in >> w;) t.push_back(w);
  if (t.empty() || t.back() != "1071") return false;
  if (t.size() == 1) return true;
  return t.size() == 4 && (t[0] == "press" || t[0] == "release" || t[0] == "up" || t[0] == "down");
}

const char* described_with_mouse(const char* name) {
  // This description spells the first three bytes of an old report as a key; a decoder that
  // stopped there would leave the button, column and row to be typed.
  if (strcmp(name, "kmous") == 0) return "\033[M";
  return described(name);
}

const char* described_with_sgr_mouse(const char* name) {
  if (strcmp(name, "kmous") == 0) return "\033[<";
  return described(name);
}

// No byte of any report becomes a key, whatever its button and cell, with
// and without kmous (\E[M as screen's entry has it, \E[< as xterm's) and
// Backspace in the description.
TEST(KeyDecode, NoReportByteIsAKey) {
  const char* (*const descriptions[])(const char*) = {nullptr, described, described_with_mouse,
                                                      described_with_sgr_mouse};
  key_decoder d;
  for (auto lookup : descriptions) {
    // Buttons and coordinates stop at 223, the most the old form can carry in a byte. The row, 224
    // - x, runs against the column, so that both take low and high values.
    for (int b = 0; b < 224; b++) {
      for (int x : {1, 2, 31, 63, 80, 94, 95, 96, 127, 128, 191, 200, 223}) {
        std::string old = old_report(b, x, 224 - x);
        // Odd buttons end in m, a release, and even ones in M, so both endings are covered.
        std::string sgr = "\033[<" + std::to_string(b) + ";" + std::to_string(x) + ";" +
                          std::to_string(x) + (b & 1 ? "m" : "M");
        for (const std::string& report : {old, sgr}) {
          std::string got = decode_events({report + "q"}, &d, lookup);
          EXPECT_TRUE(one_event_then_q(got)) << "button " << b << " at " << x << ": " << got;
        }
      }
    }
  }
}

// The answer for a name that is no key is 0: F0 and F11 fall outside F1 to F10, and Ctrl+1 has no
// word. Case matters for a letter alone (E is 1245h, e is 1265h) but not in ctrl+m.
TEST(KeyNames, WordsOfTheCommandKeys) {
  struct name_case {
    const char* name;
    uint16_t word;
  };
  // Every letter key of the command loop in both cases, and the named keys.
  const name_case cases[] = {
      {"E", 0x1245},
      {"e", 0x1265},
      {"R", 0x1352},
      {"r", 0x1372},
      {"T", 0x1454},
      {"t", 0x1474},
      {"I", 0x1749},
      {"i", 0x1769},
      {"P", 0x1950},
      {"p", 0x1970},
      {"A", 0x1E41},
      {"a", 0x1E61},
      {"S", 0x1F53},
      {"s", 0x1F73},
      {"D", 0x2044},
      {"d", 0x2064},
      {"F", 0x2146},
      {"f", 0x2166},
      {"K", 0x254B},
      {"k", 0x256B},
      {"Z", 0x2C5A},
      {"z", 0x2C7A},
      {"X", 0x2D58},
      {"x", 0x2D78},
      {"B", 0x3042},
      {"b", 0x3062},
      {"M", 0x324D},
      {"m", 0x326D},
      {"Q", 0x1051},
      {"q", 0x1071},
      {"1", 0x0231},
      {"0", 0x0B30},
      {"-", 0x0C2D},
      {"\\", 0x2B5C},
      {"/", 0x352F},
      {"Space", 0x3920},
      {" ", 0x3920},
      {"Enter", 0x1C0D},
      {"Escape", 0x011B},
      {"Esc", 0x011B},
      {"Backspace", 0x0E08},
      {"Tab", 0x0F09},
      {"Up", 0x4800},
      {"Down", 0x5000},
      {"Left", 0x4B00},
      {"Right", 0x4D00},
      {"PgUp", 0x4900},
      {"PgDn", 0x5100},
      {"Home", 0x4700},
      {"End", 0x4F00},
      {"Ins", 0x5200},
      {"Del", 0x5300},
      {"F1", 0x3B00},
      {"F10", 0x4400},
      {"Ctrl+A", 0x1E01},
      {"Ctrl+C", 0x2E03},
      {"Ctrl+M", 0x320D},
      {"ctrl+m", 0x320D},
      {"Ctrl+Z", 0x2C1A},
      {"F11", 0},
      {"F0", 0},
      {"Ctrl+1", 0},
      {"Bogus", 0},
      {"", 0},
  };
  for (const name_case& c : cases) EXPECT_EQ(key_word_of_name(c.name), c.word) << c.name;

  // A byte alone cannot tell Ctrl+M from Enter, so 0Dh gives Enter's word. DEL (7Fh) gives 0 here,
  // although the decoder turns it into Backspace; 82h, a CP932 lead byte, gives 0 as well.
  EXPECT_EQ(key_word_of_ascii(0x0D), 0x1C0D);
  EXPECT_EQ(key_word_of_ascii(0x1A), 0x2C1A);
  EXPECT_EQ(key_word_of_ascii(0x1B), 0x011B);
  EXPECT_EQ(key_word_of_ascii(0x7F), 0);
  EXPECT_EQ(key_word_of_ascii(0x82), 0);
}

}  // namespace
