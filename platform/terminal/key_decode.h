// Turns what a terminal sends into PC BIOS key words: a state machine fed one
// input at a time (a byte, or "the escape delay passed"), with the key words
// queued for the taker.  The keys that the terminal's description names are
// learned first and matched before anything else.  No terminal is needed, so
// it can be tested and fuzzed on its own.
//
// Mouse reports, in the SGR form (CSI < b ; x ; y M or m) and the older one
// (CSI M and three bytes), become the word KEY_WORD_MOUSE in the queue and
// the event beside it; no byte of a report is ever a key.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/terminal/colour_answer.h"

enum {
  KEY_DECODE_QUEUE = 32,
  KEY_DECODE_SEQ_MAX = 32,
  KEY_DECODE_KNOWN = 192,  // keys of the terminal's description held
  KEY_SEQUENCE_MAX = 16,   // the bytes of one; a longer one is not learned
  KEY_DECODE_REPORT_ROWS = 8,
  KEY_DECODE_MOUSE_WAITS = 8,
  KEY_DECODE_OSC_MAX = 48,  // the bytes of an answer kept; a longer one is no answer of ours
};

// A key as the terminal's description spells it, and its key word (0: a key
// the BIOS has not, swallowed whole).
struct key_sequence {
  uint8_t bytes[KEY_SEQUENCE_MAX];
  uint8_t len;
  uint16_t word;
};

struct key_decoder {
  int state;
  uint8_t seq[KEY_DECODE_SEQ_MAX];  // the sequence or UTF-8 bytes held
  int seq_len;
  bool seq_overflow;  // an over-long sequence: swallowed up to its end
  uint16_t queue[KEY_DECODE_QUEUE];
  int head;
  int count;
  // The mouse events of the KEY_WORD_MOUSE words in the queue, in their
  // order, and the one of the word taken last.
  mouse_event mice[KEY_DECODE_QUEUE];
  int mouse_head;
  int mouse_count;
  mouse_event mouse_taken;
  bool have_mouse_taken;
  // Escape delays waited for the rest of a mouse report so far.
  int mouse_waits;
  // The terminal answered the keyboard-protocol query (CSI ? flags u): it
  // offers the CSI-u key reports.  Set by the decoder, cleared by the reader.
  bool csi_u_reply;
  // The cursor position reports on the rows below the first (answers to the
  // front end's questions, no keys): the column of the last one on each row,
  // 0 where none came since the reader cleared it.  Rows past the table are
  // no answer of ours.
  int report_col[KEY_DECODE_REPORT_ROWS];
  // The terminal answered the device attributes question (CSI ? ... c),
  // which every terminal answers after the questions asked before it.
  bool device_reply;
  // The terminal's answers to the colour questions (OSC 4, 10, 11), and the
  // OSC string being received.
  colour_answers colours;
  uint8_t osc[KEY_DECODE_OSC_MAX];
  int osc_len;
  bool osc_overflow;
  // The keys learned, and the bytes held while they may still spell one.
  key_sequence known[KEY_DECODE_KNOWN];
  int known_count;
  // The learned keys' numbers in the order of their bytes (then of their
  // lengths, then as learned), so that those that begin with the bytes held
  // stand together.
  uint8_t by_bytes[KEY_DECODE_KNOWN];
  uint8_t held[KEY_SEQUENCE_MAX];
  int held_len;
};

// Back to the start: nothing half received, no key queued, no key learned.
void key_decode_reset(key_decoder* d);

// Learns the keys of the terminal's description, each asked of `lookup` by
// its terminfo name (kcuu1, kf3, kUP5, ...; nullptr where the terminal has
// none).  kmous, where a mouse report begins, starts one.  From then on
// bytes that spell one of them are that key, whatever
// the rest of the decoder would make of them: while the bytes so far begin
// one, they are held (key_decode_pending); bytes that begin none go on, one
// at a time, to the rest of the decoder.  An ESC before a learned key is Alt,
// dropped.
void key_decode_learn(key_decoder* d, const char* (*lookup)(const char* name));

// One byte from the terminal.
void key_decode_byte(key_decoder* d, uint8_t b);

// Nothing arrived within the escape delay: held bytes that spell a learned
// key are that key, a held Escape is a lone Escape key, a half-received
// sequence or character is dropped.  A mouse report begun is waited for a
// few delays more (KEY_DECODE_MOUSE_WAITS), so that one cut in two on its way
// is still one report and not keys.
void key_decode_timeout(key_decoder* d);

// Bytes came in a read of their own, `next` the first: after a lone ESC
// held from the read before, a byte that goes on no key's sequence (another
// ESC, a letter) means that ESC was Escape itself, since a terminal sends
// an Alt's ESC together with its key: Escape typed just before a key gives
// both.  CSI's `[`, SS3's `O` or the next byte of a described key go on
// with the ESC, as a key split by a slow line does.
void key_decode_gap(key_decoder* d, uint8_t next);

// A sequence or character is half received: the next input should be waited
// for only as long as the escape delay.
bool key_decode_pending(const key_decoder* d);

// Takes the oldest key word decoded; false when there is none.
bool key_decode_take(key_decoder* d, uint16_t* word);

// The mouse event of the KEY_WORD_MOUSE taken last, once; false when there
// is none (double_click is left false).
bool key_decode_take_mouse(key_decoder* d, mouse_event* e);

// Removes every `word` (a key, not KEY_WORD_MOUSE) from the queue, the
// others kept in order; how many there were.
int key_decode_remove(key_decoder* d, uint16_t word);
