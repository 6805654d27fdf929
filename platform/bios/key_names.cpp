// The US keyboard as the PC BIOS reports it: scan code high, character low.

#include "platform/bios/key_names.h"

#include <strings.h>

#include <cstring>

// Scan codes of the printable ASCII characters 20h-7Eh, in order.
static const uint8_t ascii_scan[0x5F] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 - 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

uint16_t key_word_of_ascii(uint8_t ch) {
  if (ch >= 0x20 && ch <= 0x7E) return (uint16_t)(ascii_scan[ch - 0x20] << 8 | ch);
  switch (ch) {
    case 0x08:
      return KEY_WORD_BACKSPACE;
    case 0x09:
      return KEY_WORD_TAB;
    case 0x0D:
      return KEY_WORD_ENTER;
    case 0x1B:
      return KEY_WORD_ESCAPE;
    default:
      break;
  }
  if (ch >= 0x01 && ch <= 0x1A) return key_word_of_ctrl((char)('a' + ch - 1));
  return 0;
}

uint16_t key_word_of_ctrl(char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = (char)(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z') return 0;
  uint8_t scan = ascii_scan[letter - 0x20];
  return (uint16_t)(scan << 8 | (letter - 'a' + 1));
}

static const named_key_word named_keys[] = {
    {"Enter", KEY_WORD_ENTER}, {"Escape", KEY_WORD_ESCAPE},
    {"Esc", KEY_WORD_ESCAPE},  {"Backspace", KEY_WORD_BACKSPACE},
    {"Tab", KEY_WORD_TAB},     {"Up", KEY_WORD_UP},
    {"Down", KEY_WORD_DOWN},   {"Left", KEY_WORD_LEFT},
    {"Right", KEY_WORD_RIGHT}, {"PgUp", KEY_WORD_PGUP},
    {"PgDn", KEY_WORD_PGDN},   {"Home", KEY_WORD_HOME},
    {"End", KEY_WORD_END},     {"Ins", KEY_WORD_INS},
    {"Del", KEY_WORD_DEL},     {"Space", 0x3920},
};

uint16_t key_word_of_name(const char* name) {
  if (!name || !name[0]) return 0;
  if (!name[1]) {
    uint8_t ch = (uint8_t)name[0];
    return ch >= 0x20 && ch <= 0x7E ? key_word_of_ascii(ch) : 0;
  }
  for (const named_key_word& k : named_keys)
    if (strcasecmp(name, k.name) == 0) return k.word;
  if ((name[0] == 'F' || name[0] == 'f') && name[1] >= '1' && name[1] <= '9') {
    int n = name[1] - '0';
    if (name[2] == '0' && !name[3] && n == 1)
      n = 10;
    else if (name[2])
      return 0;
    return (uint16_t)(KEY_WORD_F1 + ((n - 1) << 8));
  }
  if (strncasecmp(name, "Ctrl+", 5) == 0 && name[5] && !name[6]) return key_word_of_ctrl(name[5]);
  return 0;
}

uint16_t key_word_folded(uint16_t word) {
  uint8_t ch = (uint8_t)(word & 0xFF);
  if (ch < 'a' || ch > 'z' || word != key_word_of_ascii(ch)) return word;
  return key_word_of_ascii((uint8_t)(ch - 'a' + 'A'));
}
