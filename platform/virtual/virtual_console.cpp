// The virtual console's keyboard: scripted bursts of keys.

#include "platform/virtual/virtual_console.h"

#include "platform/key_names.h"

screen_shot screen_shot::of(const screen_grid& g) {
  screen_shot s;
  s.cols = g.cols;
  s.rows = g.rows;
  s.cells.resize((size_t)g.cols * g.rows * 2);
  for (int y = 0; y < g.rows; y++)
    for (int x = 0; x < g.cols; x++) {
      s.cells[((size_t)y * g.cols + x) * 2] = g.cells[y][x][0];
      s.cells[((size_t)y * g.cols + x) * 2 + 1] = g.cells[y][x][1];
    }
  s.cursor_col = g.cursor_col;
  s.cursor_row = g.cursor_row;
  s.cursor_visible = g.cursor_visible;
  return s;
}

void virtual_console::type_ahead(const std::vector<uint16_t>& keys) {
  now_.insert(now_.end(), keys.begin(), keys.end());
}

void virtual_console::then(const std::vector<uint16_t>& keys) { later_.push_back({keys, 0, 0}); }

void virtual_console::then_resize(int cols, int rows) { later_.push_back({{}, cols, rows}); }

void virtual_console::keys_dropped(int n) { drops.push_back({(int)waits.size() - 1, n}); }

bool virtual_console::key_ready() { return !now_.empty(); }

uint16_t virtual_console::key_read() {
  while (now_.empty()) {
    // A program that goes on reading a closed console would never end: the
    // run ends instead, as when the script runs out.
    if (closed_) {
      if (++reads_after_close_ > 10000) throw script_ended();
      return KEY_WORD_ESCAPE;
    }
    waits.push_back(screen_shot::of(console_screen()));
    if (at_wait) at_wait((int)waits.size() - 1);
    if (later_.empty() && close_when_done_) {
      closed_ = true;
      return KEY_WORD_ESCAPE;
    }
    if (later_.empty()) throw script_ended();
    step next = later_.front();
    later_.pop_front();
    if (next.cols > 0) console_display_resized(next.cols, next.rows);
    now_.assign(next.keys.begin(), next.keys.end());
  }
  uint16_t key = now_.front();
  now_.pop_front();
  return key;
}
