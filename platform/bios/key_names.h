// Key words by name: the one table that turns "Down", "Enter", "Ctrl+M" or
// "E" into the PC BIOS key word (scan code high, character low, US layout),
// used by the keyboard decoding, the command loop's key table and the tests.
#pragma once

#include <cstdint>

enum : uint16_t {
  KEY_WORD_ENTER = 0x1C0D,
  KEY_WORD_ESCAPE = 0x011B,
  KEY_WORD_BACKSPACE = 0x0E08,
  KEY_WORD_TAB = 0x0F09,
  KEY_WORD_UP = 0x4800,
  KEY_WORD_DOWN = 0x5000,
  KEY_WORD_LEFT = 0x4B00,
  KEY_WORD_RIGHT = 0x4D00,
  KEY_WORD_PGUP = 0x4900,
  KEY_WORD_PGDN = 0x5100,
  KEY_WORD_HOME = 0x4700,
  KEY_WORD_END = 0x4F00,
  KEY_WORD_INS = 0x5200,
  KEY_WORD_DEL = 0x5300,
  KEY_WORD_F1 = 0x3B00,  // F1 to F10 are 3B00h to 4400h
  KEY_WORD_CTRL_M = 0x320D,
  KEY_WORD_CTRL_Z = 0x2C1A,
  // No key: a mouse event comes next (mouse_read_event, platform/platform.h).
  KEY_WORD_MOUSE = 0xFF00,
};

// A key's name beside its key word, as the tables of names hold them.
struct named_key_word {
  const char* name;
  uint16_t word;
};

// The key word of a printable ASCII character (20h-7Eh) as typed on a US
// keyboard, or of a control character 01h-1Ah as Ctrl+letter (0Dh is Enter,
// 08h Backspace, 09h Tab, 1Bh Escape); 0 for anything else.
uint16_t key_word_of_ascii(uint8_t ch);

// The key word of Ctrl with a letter (either case): Ctrl+M is 320Dh.
uint16_t key_word_of_ctrl(char letter);

// The key word of the same key for a lower-case letter (e gives E's key
// word); any other key word as it is.  Commands are bound to letters in one
// case.
uint16_t key_word_folded(uint16_t word);

// The key word of a name: "Enter", "Escape" ("Esc"), "Backspace", "Tab",
// "Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End", "Ins", "Del",
// "F1".."F10", "Ctrl+A".."Ctrl+Z", "Space", or a single printable character
// ("E", "e", "7", "*").  0 when the name is unknown.
uint16_t key_word_of_name(const char* name);
