// The keyboard and the text cursor.
#pragma once

#include <cstdint>

// Waits for a key and returns its key word (scan code high, character low).
uint16_t read_key();
// Drops every key typed ahead.
void flush_keys();

void place_text_cursor(int col, int row);
void hide_text_cursor();
// An underline, as the command interpreter has it.
void show_text_cursor();
