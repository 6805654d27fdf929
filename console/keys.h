// The keyboard and the text cursor.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Waits for a key and returns its key word (scan code high, character low).
// The mouse's events meanwhile are passed over.
uint16_t read_key();
// Waits for a key or a mouse event: the key's word, or KEY_WORD_MOUSE with
// the event in *e.
uint16_t read_key_or_mouse(mouse_event* e);
// Drops every key typed ahead.
void flush_keys();

void place_text_cursor(int col, int row);
void hide_text_cursor();
// An underline, as the command interpreter has it.
void show_text_cursor();
