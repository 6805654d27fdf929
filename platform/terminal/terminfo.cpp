// Reading a compiled terminfo entry, and its parameter language.
//
// The entry: a header of six little-endian 16-bit numbers (the magic, the
// sizes of the names, the flags, the numbers, the string offsets and the
// string table), the names, a byte per flag, an even boundary, the numbers
// (2 bytes each, or 4 in the 32-bit form), a 16-bit offset per string into
// the table (-1 absent, -2 cancelled), the table.  Behind it, at an even
// boundary, the extended capabilities in the same layout, with their names
// after their string values.

#include "platform/terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/decimal.h"

enum {
  MAGIC_LEGACY = 0432,
  MAGIC_32BIT = 01036,
  PATH_MAX_LEN = 1024,
};

static int16_t short_at(const terminfo_entry* e, size_t at) {
  return (int16_t)(e->bytes[at] | (e->bytes[at + 1] << 8));
}

static long number_at(const terminfo_entry* e, const terminfo_part& p, int i) {
  size_t at = p.numbers + (size_t)i * (size_t)p.number_size;
  if (p.number_size == 2) return short_at(e, at);
  return (int32_t)((uint32_t)e->bytes[at] | (uint32_t)e->bytes[at + 1] << 8 |
                   (uint32_t)e->bytes[at + 2] << 16 | (uint32_t)e->bytes[at + 3] << 24);
}

// A NUL-terminated string at `at` within [start, start + size) of the entry;
// nullptr when it does not end there.
static const char* string_in(const terminfo_entry* e, size_t start, size_t size, long at) {
  if (at < 0 || (size_t)at >= size) return nullptr;
  const uint8_t* s = e->bytes + start + at;
  if (!memchr(s, 0, size - (size_t)at)) return nullptr;
  return (const char*)s;
}

// Lays out one part from `at` with its counts; false when it does not fit.
static bool lay_out_part(terminfo_entry* e, size_t at, int flags, int numbers, int strings,
                         size_t table_size, int number_size, terminfo_part* p) {
  if (flags < 0 || numbers < 0 || strings < 0) return false;
  p->flag_count = flags;
  p->number_count = numbers;
  p->string_count = strings;
  p->number_size = number_size;
  p->flags = at;
  at += (size_t)flags;
  if (at % 2) at++;
  p->numbers = at;
  at += (size_t)numbers * (size_t)number_size;
  p->offsets = at;
  at += (size_t)strings * 2;
  p->table = at;
  p->table_size = table_size;
  return at + table_size <= e->len;
}

static const char* ext_name(const terminfo_entry* e, int k);
static void hash_ext_names(terminfo_entry* e);

static bool parse_entry(terminfo_entry* e) {
  if (e->len < 12) return false;
  int magic = short_at(e, 0);
  if (magic != MAGIC_LEGACY && magic != MAGIC_32BIT) return false;
  int number_size = magic == MAGIC_32BIT ? 4 : 2;
  int names = short_at(e, 2);
  if (names < 0) return false;
  if (!lay_out_part(e, 12 + (size_t)names, short_at(e, 4), short_at(e, 6), short_at(e, 8),
                    (size_t)(uint16_t)short_at(e, 10), number_size, &e->base))
    return false;
  // The extended part, when there is one.
  e->has_ext = false;
  size_t at = e->base.table + e->base.table_size;
  if (at % 2) at++;
  if (at + 10 > e->len) return true;
  int flags = short_at(e, at), numbers = short_at(e, at + 2), strings = short_at(e, at + 4);
  size_t table_size = (size_t)(uint16_t)short_at(e, at + 8);
  int name_count = flags + numbers + strings;
  // The string offsets are followed by those of the names.
  if (!lay_out_part(e, at + 10, flags, numbers, strings + name_count, table_size, number_size,
                    &e->ext))
    return true;
  e->ext.string_count = strings;
  e->ext.name_offsets = e->ext.offsets + (size_t)strings * 2;
  // The names begin behind the last string value.
  size_t names_at = 0;
  for (int i = 0; i < strings; i++) {
    long off = short_at(e, e->ext.offsets + (size_t)i * 2);
    const char* s = string_in(e, e->ext.table, e->ext.table_size, off);
    if (s) {
      size_t end = (size_t)off + strlen(s) + 1;
      if (end > names_at) names_at = end;
    }
  }
  e->ext.names = names_at;
  e->has_ext = true;
  hash_ext_names(e);
  return true;
}

// The name of extended capability k (flags, then numbers, then strings).
static const char* ext_name(const terminfo_entry* e, int k) {
  long off = short_at(e, e->ext.name_offsets + (size_t)k * 2);
  if (off < 0 || e->ext.names + (size_t)off >= e->ext.table_size) return nullptr;
  return string_in(e, e->ext.table + e->ext.names, e->ext.table_size - e->ext.names, off);
}

static constexpr unsigned name_hash(const char* s) {
  unsigned h = 2166136261u;  // FNV-1a
  for (; *s; s++) h = (h ^ (unsigned char)*s) * 16777619u;
  return h;
}

enum { EXT_SLOTS = sizeof(terminfo_entry::ext_slot) / sizeof(uint16_t) };

// The slots hold every name in the order of its number, so that along a
// name's probe the same name comes in rising numbers: the first one found
// in range is the one the linear search would find.
static void hash_ext_names(terminfo_entry* e) {
  memset(e->ext_slot, 0, sizeof e->ext_slot);
  int total = e->ext.flag_count + e->ext.number_count + e->ext.string_count;
  e->ext_hashed = total >= 0 && total <= EXT_SLOTS / 2;
  if (!e->ext_hashed) return;
  for (int k = 0; k < total; k++) {
    const char* n = ext_name(e, k);
    if (!n) continue;
    unsigned i = name_hash(n) % EXT_SLOTS;
    while (e->ext_slot[i]) i = (i + 1) % EXT_SLOTS;
    e->ext_slot[i] = (uint16_t)(k + 1);
  }
}

static int ext_index(const terminfo_entry* e, const char* name, int first, int count) {
  if (!e->has_ext) return -1;
  if (e->ext_hashed) {
    for (unsigned i = name_hash(name) % EXT_SLOTS; e->ext_slot[i]; i = (i + 1) % EXT_SLOTS) {
      int k = e->ext_slot[i] - 1;
      if (k < first || k >= first + count) continue;
      const char* n = ext_name(e, k);
      if (n && strcmp(n, name) == 0) return k - first;
    }
    return -1;
  }
  for (int i = 0; i < count; i++) {
    const char* n = ext_name(e, first + i);
    if (n && strcmp(n, name) == 0) return i;
  }
  return -1;
}

static bool read_file(terminfo_entry* e, const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  size_t len = 0;
  bool whole = false;
  for (;;) {
    ssize_t n = read(fd, e->bytes + len, sizeof e->bytes - len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    len += (size_t)n;
    if (len == sizeof e->bytes) break;
    // An entry whose extended part, its last, is all there: what follows
    // it is never read, so no read is made only to find the file's end.
    e->len = len;
    if (parse_entry(e) && e->has_ext) {
      whole = true;
      break;
    }
  }
  close(fd);
  if (whole) return true;
  e->len = len;
  return parse_entry(e);
}

// The entry in one folder of the database.
static bool read_from(terminfo_entry* e, const char* dir, const char* term) {
  if (!dir || !*dir) return false;
  char path[PATH_MAX_LEN];
  if (snprintf(path, sizeof path, "%s/%c/%s", dir, term[0], term) < (int)sizeof path &&
      read_file(e, path))
    return true;
  return snprintf(path, sizeof path, "%s/%02x/%s", dir, (unsigned char)term[0], term) <
             (int)sizeof path &&
         read_file(e, path);
}

bool terminfo_load(terminfo_entry* e, const char* term) {
  e->loaded = false;
  memset(e->static_vars, 0, sizeof e->static_vars);
  // A name that could step out of the database is none.
  if (!term || !*term || strchr(term, '/') || strcmp(term, ".") == 0 || strcmp(term, "..") == 0)
    return false;
  if (read_from(e, getenv("TERMINFO"), term)) return e->loaded = true;
  if (const char* home = getenv("HOME")) {
    // Seldom there: one look at the folder answers for both forms of it.
    char dir[PATH_MAX_LEN];
    struct stat st;
    if (snprintf(dir, sizeof dir, "%s/.terminfo", home) < (int)sizeof dir &&
        (stat(dir, &st) == 0 || errno != ENOENT) && read_from(e, dir, term))
      return e->loaded = true;
  }
  if (const char* dirs = getenv("TERMINFO_DIRS")) {
    char list[PATH_MAX_LEN * 4];
    snprintf(list, sizeof list, "%s", dirs);
    for (char *p = list, *colon; p; p = colon ? colon + 1 : nullptr) {
      colon = strchr(p, ':');
      if (colon) *colon = '\0';
      // An empty folder is the system's, looked at below in any case.
      if (*p && read_from(e, p, term)) return e->loaded = true;
    }
  }
  static const char* const system_dirs[] = {"/etc/terminfo", "/lib/terminfo",
                                            "/usr/share/terminfo"};
  for (const char* dir : system_dirs)
    if (read_from(e, dir, term)) return e->loaded = true;
  return false;
}

// A standard capability at its place in the base part (-1: the entry is too
// short to hold it), else an extended one by its name.
static int place_in(const terminfo_entry* e, int standard, int count, int place, const char* name,
                    int ext_first, int ext_count, const terminfo_part** p) {
  *p = &e->base;
  if (place < standard) return place < count ? place : -1;
  *p = &e->ext;
  return ext_index(e, name, ext_first, ext_count);
}

const char* terminfo_get_string(const terminfo_entry* e, string_cap c) {
  if (!e->loaded) return nullptr;
  const terminfo_part* p;
  int i = place_in(e, string_cap_standard, e->base.string_count, (int)c, string_cap_names[(int)c],
                   e->ext.flag_count + e->ext.number_count, e->ext.string_count, &p);
  if (i < 0) return nullptr;
  return string_in(e, p->table, p->table_size, short_at(e, p->offsets + (size_t)i * 2));
}

int terminfo_get_number(const terminfo_entry* e, number_cap c) {
  if (!e->loaded) return -1;
  const terminfo_part* p;
  int i = place_in(e, number_cap_standard, e->base.number_count, (int)c, number_cap_names[(int)c],
                   e->ext.flag_count, e->ext.number_count, &p);
  if (i < 0) return -1;
  long n = number_at(e, *p, i);
  return n < 0 ? -1 : (int)n;
}

bool terminfo_get_flag(const terminfo_entry* e, flag_cap c) {
  if (!e->loaded) return false;
  const terminfo_part* p;
  int i = place_in(e, flag_cap_standard, e->base.flag_count, (int)c, flag_cap_names[(int)c], 0,
                   e->ext.flag_count, &p);
  if (i < 0) return false;
  return e->bytes[p->flags + (size_t)i] == 1;
}

// The capability names by a hash of the name, made when the program is
// built: each slot the place of a name (-1 for none), a name's place in the
// first free slot from its hash on.  Looking a name up costs a hash and a
// comparison or two, where a search of the sorted names made ten; the key
// decoder looks up some 450 names at every start.
template <int SLOTS>
struct name_slots {
  short slot[SLOTS];
};

template <int SLOTS, class table>
static constexpr name_slots<SLOTS> hash_names(const table& names, int count) {
  static_assert((SLOTS & (SLOTS - 1)) == 0, "a power of two");
  name_slots<SLOTS> t{};
  for (short& s : t.slot) s = -1;
  for (int i = 0; i < count; i++) {
    unsigned h = name_hash(names[i]) & (SLOTS - 1);
    while (t.slot[h] >= 0) h = (h + 1) & (SLOTS - 1);
    t.slot[h] = (short)i;
  }
  return t;
}

static constexpr auto flag_slots = hash_names<128>(flag_cap_names, flag_cap_count);
static constexpr auto number_slots = hash_names<128>(number_cap_names, number_cap_count);
static constexpr auto string_slots = hash_names<1024>(string_cap_names, string_cap_count);
static_assert(flag_cap_count * 2 <= 128 && number_cap_count * 2 <= 128 &&
              string_cap_count * 3 / 2 <= 1024);

// The place of `name` among the names hashed into `t`; -1 for none.
template <int SLOTS, class table>
static int named(const char* name, const table& names, const name_slots<SLOTS>& t) {
  for (unsigned h = name_hash(name) & (SLOTS - 1);; h = (h + 1) & (SLOTS - 1)) {
    int i = t.slot[h];
    if (i < 0) return -1;
    if (names[i][0] == name[0] && strcmp(names[i], name) == 0) return i;
  }
}

bool terminfo_flag_named(const char* name, flag_cap* c) {
  int i = named(name, flag_cap_names, flag_slots);
  if (i >= 0) *c = (flag_cap)i;
  return i >= 0;
}

bool terminfo_number_named(const char* name, number_cap* c) {
  int i = named(name, number_cap_names, number_slots);
  if (i >= 0) *c = (number_cap)i;
  return i >= 0;
}

bool terminfo_string_named(const char* name, string_cap* c) {
  int i = named(name, string_cap_names, string_slots);
  if (i >= 0) *c = (string_cap)i;
  return i >= 0;
}

const char* terminfo_string_by_name(const terminfo_entry* e, const char* name) {
  string_cap c;
  if (terminfo_string_named(name, &c)) return terminfo_get_string(e, c);
  if (!e->loaded) return nullptr;
  int i = ext_index(e, name, e->ext.flag_count + e->ext.number_count, e->ext.string_count);
  return i < 0 ? nullptr
               : string_in(e, e->ext.table, e->ext.table_size,
                           short_at(e, e->ext.offsets + (size_t)i * 2));
}

// ---------------------------------------------------------------------------
// The parameter language.

namespace {

enum { STACK_MAX = 32 };

struct formatter {
  char* out;
  size_t size, len;
  bool overflow;
  int stack[STACK_MAX];
  int depth;

  void put(const char* s, size_t n) {
    if (len + n >= size) {
      overflow = true;
      return;
    }
    memcpy(out + len, s, n);
    len += n;
  }
  void push(int v) {
    if (depth < STACK_MAX) stack[depth++] = v;
  }
  int pop() { return depth > 0 ? stack[--depth] : 0; }
};

}  // namespace

static int wrap(unsigned v) { return (int)v; }

// Past the %? part that a false condition skips: to just behind the %e
// that belongs to it (else_too) or its %;, whichever comes first.
static const char* skip_part(const char* s, bool else_too) {
  int level = 0;
  while (*s) {
    if (*s++ != '%' || !*s) continue;
    char c = *s++;
    if (c == '?') {
      level++;
    } else if (c == ';') {
      if (level == 0) return s;
      level--;
    } else if (c == 'e' && level == 0 && else_too) {
      return s;
    }
  }
  return s;
}

// The digits at *s as a number, no more than `most`; *s moves past them all.
static int bounded_number(const char** s, int most) {
  int v = 0;
  while (**s >= '0' && **s <= '9') {
    v = v > most ? most + 1 : v * 10 + (**s - '0');
    (*s)++;
  }
  return v > most ? most + 1 : v;
}

// A printf conversion: %[flags][width][.precision] and d, o, x, X or s.  A
// width or precision that cannot fit in what is left of the output makes
// the output not fit at once: it is never padded out first, however large
// the entry makes it.
static const char* conversion(formatter* f, const char* s) {
  char printf_format[32] = "%";
  size_t n = 1;
  if (*s == ':') s++;
  // The flags, a leading 0 of the width among them.
  while (*s && strchr("-+# 0", *s)) {
    if (n < 8) printf_format[n++] = *s;
    s++;
  }
  int room = f->size - f->len > (size_t)INT_MAX ? INT_MAX : (int)(f->size - f->len);
  int width = bounded_number(&s, room), precision = 0;
  bool has_precision = *s == '.';
  if (has_precision) {
    s++;
    precision = bounded_number(&s, room);
  }
  char kind = *s ? *s++ : 'd';
  if (!strchr("doxXs", kind)) return s;
  int value = f->pop();
  if (width >= room || precision >= room) {
    f->overflow = true;
    return s;
  }
  // Numbers are printed as ints, as the terminal library does; there are no
  // string parameters here, so a number stands in for one.
  if (n == 1 && !width && !has_precision && (kind == 'd' || kind == 's')) {
    // A plain %d, the commonest by far: the digits written here.
    char digits[DECIMAL_MAX];
    int len = write_decimal(value, digits);
    if (len >= room) {
      f->overflow = true;
      return s;
    }
    memcpy(f->out + f->len, digits, (size_t)len);
    f->len += (size_t)len;
    f->out[f->len] = '\0';
    return s;
  }
  if (width) n += (size_t)snprintf(printf_format + n, sizeof printf_format - n, "%d", width);
  if (has_precision)
    n += (size_t)snprintf(printf_format + n, sizeof printf_format - n, ".%d", precision);
  printf_format[n++] = kind == 's' ? 'd' : kind;
  printf_format[n] = '\0';
  int w = snprintf(f->out + f->len, (size_t)room, printf_format, value);
  if (w < 0 || w >= room) {
    f->overflow = true;
    return s;
  }
  f->len += (size_t)w;
  return s;
}

size_t terminfo_format(const char* s, const long* params, int count, char* out, size_t size,
                       int* static_vars) {
  if (size == 0) return 0;
  out[0] = '\0';
  if (!s) return 0;
  // Numbers are ints, as in the terminal library, and wrap rather than
  // overflow.
  int p[9] = {0};
  for (int i = 0; i < count && i < 9; i++) p[i] = (int)params[i];
  int dynamic_vars[26] = {0};
  int own_static_vars[26] = {0};
  if (!static_vars) static_vars = own_static_vars;
  bool counted_from_one = false;
  formatter f{out, size, 0, false, {}, 0};
  while (*s && !f.overflow) {
    if (*s != '%') {
      f.put(s++, 1);
      continue;
    }
    s++;
    char c = *s ? *s++ : '\0';
    switch (c) {
      case '%':
        f.put("%", 1);
        break;
      case 'c': {
        char ch = (char)f.pop();
        if (ch == 0) ch = (char)0x80;  // a NUL would end the string: sent as 0x80
        f.put(&ch, 1);
        break;
      }
      case 'p':
        if (*s >= '1' && *s <= '9') f.push(p[*s++ - '1']);
        break;
      case 'P':
        if (*s >= 'a' && *s <= 'z')
          dynamic_vars[*s++ - 'a'] = f.pop();
        else if (*s >= 'A' && *s <= 'Z')
          static_vars[*s++ - 'A'] = f.pop();
        break;
      case 'g':
        if (*s >= 'a' && *s <= 'z')
          f.push(dynamic_vars[*s++ - 'a']);
        else if (*s >= 'A' && *s <= 'Z')
          f.push(static_vars[*s++ - 'A']);
        break;
      case '\'':
        if (*s) {
          f.push((unsigned char)*s++);
          if (*s == '\'') s++;
        }
        break;
      case '{': {
        int v = 0;
        while (*s >= '0' && *s <= '9') v = wrap((unsigned)v * 10u + (unsigned)(*s++ - '0'));
        if (*s == '}') s++;
        f.push(v);
        break;
      }
      case 'l':
        f.pop();
        f.push(0);  // the length of a string: there are none here
        break;
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '>':
      case '<':
      case 'A':
      case 'O': {
        int b = f.pop(), a = f.pop();
        int r = 0;
        bool divides = b != 0 && !(a == INT_MIN && b == -1);
        switch (c) {
          case '+':
            r = wrap((unsigned)a + (unsigned)b);
            break;
          case '-':
            r = wrap((unsigned)a - (unsigned)b);
            break;
          case '*':
            r = wrap((unsigned)a * (unsigned)b);
            break;
          case '/':
            r = divides ? a / b : 0;
            break;
          case 'm':
            r = divides ? a % b : 0;
            break;
          case '&':
            r = a & b;
            break;
          case '|':
            r = a | b;
            break;
          case '^':
            r = a ^ b;
            break;
          case '=':
            r = a == b;
            break;
          case '>':
            r = a > b;
            break;
          case '<':
            r = a < b;
            break;
          case 'A':
            r = a && b;
            break;
          case 'O':
            r = a || b;
            break;
        }
        f.push(r);
        break;
      }
      case '!':
        f.push(!f.pop());
        break;
      case '~':
        f.push(~f.pop());
        break;
      case 'i':
        // Once only, as the terminal library does (an entry or two says it
        // twice).
        if (!counted_from_one) {
          counted_from_one = true;
          p[0] = wrap((unsigned)p[0] + 1u);
          p[1] = wrap((unsigned)p[1] + 1u);
        }
        break;
      case '?':
        break;
      case 't':
        if (!f.pop()) s = skip_part(s, true);
        break;
      case 'e':
        s = skip_part(s, false);  // the part before it was taken
        break;
      case ';':
        break;
      default:
        s = conversion(&f, s - 1);
        break;
    }
  }
  if (f.overflow) {
    out[0] = '\0';
    return 0;
  }
  out[f.len] = '\0';
  return f.len;
}
