// Turns what a terminal sends into PC BIOS key words: a state machine fed one
// input at a time (a byte, a key the terminal library already recognised, or
// "the escape delay passed"), with the key words queued for the taker.  No
// terminal is needed, so it can be tested and fuzzed on its own.
#pragma once

#include <cstdint>

enum { KEY_DECODE_QUEUE = 32, KEY_DECODE_SEQ_MAX = 32 };

struct key_decoder {
  int state;
  uint8_t seq[KEY_DECODE_SEQ_MAX];  // the sequence or UTF-8 bytes held
  int seq_len;
  bool seq_overflow;  // an over-long sequence: swallowed up to its end
  uint16_t queue[KEY_DECODE_QUEUE];
  int head;
  int count;
  // The terminal answered the keyboard-protocol query (CSI ? flags u): it
  // offers the CSI-u key reports.  Set by the decoder, cleared by the reader.
  bool csi_u_reply;
  // The last cursor position report on a row below the first (an answer to
  // a question of the front end's, no key): its row and column, 0 when none
  // came since the reader cleared it.
  int report_row, report_col;
};

void key_decode_reset(key_decoder* d);

// One byte from the terminal.
void key_decode_byte(key_decoder* d, uint8_t b);

// A key the terminal library decoded itself, by its curses name: "KEY_UP",
// "KEY_F(3)", "KEY_ENTER", or an extended one such as "kUP5" (Ctrl+Up).
// Unknown names give nothing.
void key_decode_name(key_decoder* d, const char* name);

// Nothing arrived within the escape delay: a held Escape is a lone Escape
// key, a half-received sequence or character is dropped.
void key_decode_timeout(key_decoder* d);

// A sequence or character is half received: the next input should be waited
// for only as long as the escape delay.
bool key_decode_pending(const key_decoder* d);

// Takes the oldest key word decoded; false when there is none.
bool key_decode_take(key_decoder* d, uint16_t* word);

// Removes every `word` from the queue, the others kept in order; how many
// there were.
int key_decode_remove(key_decoder* d, uint16_t word);
