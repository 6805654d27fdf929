// The virtual console's keyboard: scripted bursts of keys.

#include "platform/virtual/virtual_console.h"

#include "platform/bios/key_names.h"

// Plays a key script to the program and photographs the screen whenever the program has used up
// its keys. A key read takes from the current burst; when that is empty it records the screen,
// runs the hook, then loads the next step, and it ends or closes the console when no step is left.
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

enum { BURST_GAP_MS = 1000, KEY_GAP_MS = 40 };

std::vector<uint16_t> scripted_mouse(mouse_action action, mouse_button button, int col, int row) {
  // Column 10, row 5 pack as 0A05h, so each must fit in a byte.
  return {KEY_WORD_MOUSE, (uint16_t)(action << 8 | button), (uint16_t)(col << 8 | row)};
}

void virtual_console::type_ahead(const std::vector<uint16_t>& keys) {
  now_.insert(now_.end(), keys.begin(), keys.end());
}

void virtual_console::then(const std::vector<uint16_t>& keys) { later_.push_back({keys, 0, 0}); }

void virtual_console::then_resize(int cols, int rows) { later_.push_back({{}, cols, rows}); }

// A burst loads just after its wait is recorded, so the newest index is its own.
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
    // Runs before the script is tested for its end, so the hook may still add steps.
    if (at_wait) at_wait((int)waits.size() - 1);
    if (later_.empty() && close_when_done_) {
      closed_ = true;
      return KEY_WORD_ESCAPE;
    }
    if (later_.empty()) throw script_ended();
    step next = later_.front();
    later_.pop_front();
    // A resize carries no keys, so the loop goes round and records the redrawn screen as another
    // wait.
    if (next.cols > 0) console_display_resized(next.cols, next.rows);
    now_.assign(next.keys.begin(), next.keys.end());
    clock_ms_ += BURST_GAP_MS;
  }
  uint16_t key = now_.front();
  now_.pop_front();
  // The first key of the first burst is stamped 1040, the next 1080.
  clock_ms_ += KEY_GAP_MS;
  // An event not taken before the next key is lost.
  have_mouse_ = false;
  if (key == KEY_WORD_MOUSE && now_.size() >= 2) {
    uint16_t what = now_.front();
    now_.pop_front();
    uint16_t where = now_.front();
    now_.pop_front();
    mouse_ = mouse_event{};
    mouse_.action = (mouse_action)(what >> 8);
    mouse_.button = (mouse_button)(what & 0xFF);
    mouse_.col = (uint8_t)(where >> 8);
    mouse_.row = (uint8_t)(where & 0xFF);
    have_mouse_ = true;
  }
  return key;
}

bool virtual_console::mouse_take(mouse_event* e, uint32_t* ms) {
  if (!have_mouse_) return false;
  have_mouse_ = false;
  *e = mouse_;
  *ms = clock_ms_;
  return true;
}
