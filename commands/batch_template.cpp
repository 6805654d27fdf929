// Reading the batch template: the menus' entries and a section's body lines.

#include "commands/batch_template.h"

#include <cstdio>
#include <cstring>

#include "files/start_directory.h"
#include "platform/platform.h"

enum {
  PIECE_SIZE = 256,  // a read takes at most 254 bytes
};

// A line longer than a read arrives in pieces.  Only the piece that begins
// a line is told by its first bytes; the rest of the line is its body, so a
// "#" in the middle of a long line never starts or ends a section.
struct template_reader {
  DOSFILE* f;
  bool at_line_start;
};

enum line_kind { LINE_BODY, LINE_HEADER, LINE_END };

bool template_file_name(char* name, size_t size) {
  return start_directory_file("rozere.dat", name, size);
}

static DOSFILE* open_template() {
  char name[START_DIR_MAX + 16];
  if (!template_file_name(name, sizeof name)) return nullptr;
  return dos_fopen(name, "r");
}

// The next piece into `piece` and its length (a NUL byte is part of it);
// false at the end of the file, which ends the template as the end line
// would.
static bool next_piece(template_reader* r, char* piece, size_t* len, line_kind* kind) {
  int got = dos_fgetl(piece, PIECE_SIZE - 1, r->f);
  if (got < 0) return false;
  *len = (size_t)got;
  if (!r->at_line_start || piece[0] != '#')
    *kind = LINE_BODY;
  else
    *kind = piece[1] == '#' ? LINE_END : LINE_HEADER;
  r->at_line_start = *len > 0 && piece[*len - 1] == '\n';
  return true;
}

int copy_section(DOSFILE* out, int8_t number) {
  template_reader r{open_template(), true};
  if (r.f == nullptr) return NO_TEMPLATE;
  char piece[PIECE_SIZE];
  size_t len;
  line_kind kind;
  bool found = false, ok = true;
  bool in_header = false;  // the found header line goes on in further pieces
  while (ok && next_piece(&r, piece, &len, &kind)) {
    if (!found) {
      // The first header with the number wins, whatever its kind.
      if (kind == LINE_HEADER && (int8_t)piece[1] == number) {
        found = true;
        in_header = !r.at_line_start;
      } else if (kind == LINE_END) {
        break;
      }
    } else if (in_header) {
      in_header = !r.at_line_start;
    } else {
      if (kind != LINE_BODY) break;
      if (dos_fwrite(piece, len, out) < 0) ok = false;
    }
  }
  if (!ok) {
    dos_error why = dos_extended_error();
    dos_fclose(r.f);
    dos_set_extended_error(why);
    return SECTION_NOT_WRITTEN;
  }
  // A failed read would leave the section cut short.
  if (dos_fclose(r.f) != 0) return TEMPLATE_UNREADABLE;
  return SECTION_COPIED;
}

// Byte `i` of a line of `len` bytes; 0 past its end.
static char byte_at(const char* line, size_t len, size_t i) { return i < len ? line[i] : '\0'; }

// Three extension bytes stand in bytes 3 to 5, before the line's end.
static bool has_extension(const char* line, size_t len) {
  if (byte_at(line, len, 2) != '%' || byte_at(line, len, 3) == ' ') return false;
  for (size_t i = 3; i < 6; i++)
    if ((unsigned char)byte_at(line, len, i) < 0x20) return false;
  return true;
}

void read_menu_entries(bool applications_only, menu_list* list) {
  list->count = 0;
  list->hot_keys[0] = '\0';
  list->default_entry = 0;
  template_reader r{open_template(), true};
  if (r.f == nullptr) return;
  char line[PIECE_SIZE];
  size_t len;
  line_kind kind;
  int c = 0;
  while (next_piece(&r, line, &len, &kind) && kind != LINE_END) {
    if (kind != LINE_HEADER) continue;
    // Also when the line is not listed.
    if (line[1] == '0') list->default_entry = c;
    if (c >= MENU_MAX) continue;
    if (applications_only && byte_at(line, len, 2) != APPLICATION) continue;
    menu_entry* e = &list->entries[c];
    size_t title = 3;
    if (has_extension(line, len)) {
      memcpy(e->pattern, "*.", 2);
      memcpy(e->pattern + 2, line + 3, 3);
      title = 6;
    } else {
      memset(e->pattern, 0, 3);
    }
    if (title > len) title = len;
    e->number = (int8_t)line[1];
    e->kind = (int8_t)byte_at(line, len, 2);
    snprintf(e->title, sizeof e->title, "%.*s", (int)MENU_TITLE_LEN, line + title);
    list->hot_keys[c] = line[1];
    list->hot_keys[c + 1] = '\0';
    c++;
  }
  list->count = c;
  dos_fclose(r.f);
}
