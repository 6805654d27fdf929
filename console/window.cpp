// Pop-up windows and the yes/no question.

#include "console/window.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "console/dosv.h"
#include "console/draw.h"
#include "platform/platform.h"

text_box p_swap_box;
bchar p_swap_buffer[255 * 255];
uint16_t w_cur_x, w_cur_y;

// The open window's outer box, border included.
static uint8_t x1, y1, x2, y2;

static_assert(sizeof(bchar) == 2, "a cell is a character byte and an attribute byte");

void get_text_box(const text_box* box, bchar* buffer) {
  int width = box->bottom.pos.x - box->top.pos.x + 1;
  if (width <= 0) return;
  for (int row = box->top.pos.y; row <= box->bottom.pos.y; row++) {
    bios_read_cells(box->top.pos.x, (uint8_t)row, (uint16_t)width, &buffer->ch);
    buffer += width;
  }
}

void put_text_box(const text_box* box, const bchar* buffer) {
  int width = box->bottom.pos.x - box->top.pos.x + 1;
  if (width <= 0) return;
  for (int row = box->top.pos.y; row <= box->bottom.pos.y; row++) {
    bios_write_cells(box->top.pos.x, (uint8_t)row, (uint16_t)width, &buffer->ch);
    buffer += width;
  }
}

void c_window(int w_hight, int w_width, uint8_t atr) {
  int centre_x = init_v_cols / 2, centre_y = init_v_rows / 2;
  y1 = (uint8_t)(centre_y - w_hight / 2 - 1);
  y2 = (uint8_t)(y1 + w_hight + 1);
  x1 = (uint8_t)(centre_x - w_width / 2 - 1);
  x2 = (uint8_t)(x1 + w_width + 1);

  // Everything from column 0 to one column right of the border is kept, as
  // far as the screen reaches, so the save area always holds it.
  int right = x2 + 1, bottom = y2;
  if (right > init_v_cols - 1) right = init_v_cols - 1;
  if (bottom > init_v_rows - 1) bottom = init_v_rows - 1;
  p_swap_box.top.pos.x = 0;
  p_swap_box.top.pos.y = y1;
  p_swap_box.bottom.pos.x = (uint8_t)right;
  p_swap_box.bottom.pos.y = (uint8_t)bottom;
  get_text_box(&p_swap_box, p_swap_buffer);

  clear_region(x1, y1, x2, y2, atr, 0xFF);
  draw_text_box(x1, y1, x2, y2, atr, 0xFF);
  w_cur_x = (uint16_t)(x1 + 1);
  w_cur_y = (uint16_t)(y1 + 1);
}

void r_c_window() { put_text_box(&p_swap_box, p_swap_buffer); }

int ok_kakunin(const char* text) {
  char question[256];
  snprintf(question, sizeof question, "%s", text);
  int len = (int)strlen(question);
  // A question too long for the screen loses its beginning, so that the
  // window fits and the question itself, at the end, still shows.
  int centre = init_v_cols / 2;
  int max = 2 * (init_v_cols - 2 - centre) - 2;
  if (len > max) {
    int from = 0;
    while (len - from > max) from += (dbcs_is_lead((uint8_t)question[from]) && question[from + 1]) ? 2 : 1;
    memmove(question, question + from, (size_t)(len - from + 1));
    len -= from;
  }
  if (len < 24) len = 24;
  c_window(2, len + 2, 0x7F);
  print((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x71, question, 0xFF);
  print((uint8_t)w_cur_x, (uint8_t)(w_cur_y + 1), 0x79, "    OK > RET  NO >AnyKey", 0xFF);
  uint16_t key = key_sense_read();
  r_c_window();
  return key == 0x1C0D ? 1 : 0;
}

const char* input_line(int w_width, const char* title, int indent, int field, char* buffer,
                       int capacity, input_kind kind) {
  c_window(2, w_width, 0x7F);
  print((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x70, title, 0xFF);
  char blanks[256];
  if (field > (int)sizeof blanks - 1) field = (int)sizeof blanks - 1;
  memset(blanks, ' ', (size_t)field);
  blanks[field] = '\0';
  cur_pos at;
  at.pos.x = (uint8_t)(w_cur_x + indent);
  at.pos.y = (uint8_t)(w_cur_y + 1);
  print(at.pos.x, at.pos.y, 0x1E, blanks, 0xFF);
  set_cur(&at);
  disp_cur();
  buffer[0] = (char)capacity;
  const char* text = kind == INPUT_NAME ? con_gets_name(buffer) : con_gets(buffer);
  kill_cur();
  r_c_window();
  return text;
}
