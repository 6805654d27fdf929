// The virtual console: the DOS/V screen and keyboard for the tests.  Keys
// come from a script of bursts; each burst arrives at once, at the moment the
// program waits for a key and none is left, and the screen is recorded at
// that moment, as a person would see it.  Mouse events travel in the same
// script (scripted_mouse); on the console's clock a burst comes a second
// after the one before, and each key or event in it 40 ms after the last.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/console.h"

// What the screen showed at one moment.
struct screen_shot {
  int cols = 0;
  int rows = 0;
  std::vector<uint8_t> cells;  // rows x cols (character, attribute) pairs
  int cursor_col = 0;
  int cursor_row = 0;
  bool cursor_visible = false;

  static screen_shot of(const screen_grid& g);
  uint8_t ch(int col, int row) const { return cells[((size_t)row * cols + col) * 2]; }
  uint8_t attr(int col, int row) const { return cells[((size_t)row * cols + col) * 2 + 1]; }
};

// Thrown from a key read when the script has run out.
struct script_ended : std::runtime_error {
  script_ended() : std::runtime_error("the key script has run out") {}
};

// A mouse event as words of a key script: KEY_WORD_MOUSE, then two words
// that hold the event.  The three are one read of the keyboard, as the
// program sees them, and count as one key typed.
std::vector<uint16_t> scripted_mouse(mouse_action action, mouse_button button, int col, int row);

class virtual_console : public console_frontend {
 public:
  // Keys waiting before the program starts (typed ahead).
  void type_ahead(const std::vector<uint16_t>& keys);
  // A burst of keys that arrives together, after the ones before it.
  void then(const std::vector<uint16_t>& keys);
  // In place of a burst, the display takes the size cols x rows, as a
  // terminal window is made larger or smaller; the screen the program then
  // shows is recorded at the next wait.
  void then_resize(int cols, int rows);

  // When the script has run out, the console closes, as a terminal that is
  // hung up does, instead of ending the run: every later read is Escape.
  void close_when_done() { close_when_done_ = true; }

  bool key_ready() override;
  uint16_t key_read() override;
  void bell() override { bells++; }
  bool closing() override { return closed_; }
  void keys_dropped(int n) override;
  bool mouse_take(mouse_event* e, uint32_t* ms) override;

  // Runs at each wait for a key that found no key left, with the wait's
  // number from 0, after the screen is recorded and before the next burst
  // arrives: what happens in the world while the person looks.
  std::function<void(int)> at_wait;

  // The screen at each wait for a key that found no key left, in order.
  std::vector<screen_shot> waits;
  int bells = 0;
  // Keys of the script that the program dropped unread: how many, and the
  // wait at which their burst arrived (-1: typed ahead of the start).
  struct drop {
    int wait;
    int keys;
  };
  std::vector<drop> drops;

 private:
  // A step of the script: a burst of keys, or a new size of the display
  // (cols > 0).
  struct step {
    std::vector<uint16_t> keys;
    int cols = 0, rows = 0;
  };
  std::deque<uint16_t> now_;
  std::deque<step> later_;
  bool close_when_done_ = false;
  bool closed_ = false;
  int reads_after_close_ = 0;
  uint32_t clock_ms_ = 0;
  mouse_event mouse_{};  // the event of the KEY_WORD_MOUSE read last
  bool have_mouse_ = false;
};
