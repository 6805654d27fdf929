// The search pattern and the patterns it is made of.

#include "panes/file_filter.h"

#include <cstdio>
#include <cstring>

#include "platform/text/double_byte.h"

// Keeps the search pattern, the base it can be rebuilt from, and the mode that picks drawings or
// backups. Building from a name or switching reads that mode for the ending, so pattern and mode
// have to change together. A new base alone leaves the search pattern as it is.
static char pattern[PATTERN_MAX + 1] = "*.rud";
static char base[BASE_PATTERN_MAX + 1] = "*.rud";
static bool backups;
static bool usable = true;

const char* search_pattern() { return pattern; }
const char* base_pattern() { return base; }
void set_base_pattern(const char* p) { snprintf(base, sizeof base, "%s", p); }
bool showing_backups() { return backups; }

bool set_patterns(const char* new_base, const char* search, bool with_backups) {
  if (strlen(new_base) >= sizeof base || strlen(search) >= sizeof pattern) return false;
  snprintf(base, sizeof base, "%s", new_base);
  snprintf(pattern, sizeof pattern, "%s", search);
  backups = with_backups;
  return true;
}

bool file_list_usable() { return usable; }
void set_file_list_usable(bool u) { usable = u; }

void pattern_from_selector_tail(const char* tail) {
  const char* blank = find_last_char(tail, ' ');
  if (blank) tail = blank + 1;
  const char* ending = backups ? "*.bak" : base;
  if (!backups && tail[0] == '\n') tail = "";
  // With *.rud, 12 - 5 leaves 7 bytes, so ABCDEFGHI gives ABCDEFG*.rud; the ending is never cut.
  int room = (int)(sizeof pattern - 1 - strlen(ending));
  int len = whole_chars_length(tail, room);
  snprintf(pattern, sizeof pattern, "%.*s%s", len, tail, ending);
}

void pattern_for_name(const char* name) {
  // At most 8 + 1 + 3 = 12 bytes, just what the buffer holds.
  snprintf(pattern, sizeof pattern, "%.8s.%s", name, backups ? "bak" : "rud");
}

void switch_pattern_extension() {
  int len = (int)strlen(pattern);
  int keep = whole_chars_length(pattern, len >= 3 ? len - 3 : 0);
  char switched[sizeof pattern];
  // Built aside because snprintf must not read the buffer it writes. The extension follows from
  // the mode being left, so the flag flips last: AB*.rud becomes AB*.bak.
  snprintf(switched, sizeof switched, "%.*s%s", keep, pattern, backups ? "rud" : "bak");
  snprintf(pattern, sizeof pattern, "%s", switched);
  backups = !backups;
}

void use_base_pattern() {
  snprintf(pattern, sizeof pattern, "%s", base);
  backups = false;
}
