// DOS 8.3 names in CP932.

#include "platform/dos/dos_name.h"

#include <cstring>

#include "platform/text/cp932.h"

// Asked only about single bytes: dos_name_valid takes double-byte characters and the dot before it
// gets here, so the dot is missing from the list and a backslash as a second byte passes.
static bool forbidden(unsigned char b) {
  if (b <= 0x20 || b == 0x7F) return true;          // control bytes and the blank
  if (b >= 0x80 && !cp932_is_kana(b)) return true;  // no single-byte character there
  switch (b) {
    case '"':
    case '*':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '|':
      return true;
    default:
      return false;
  }
}

bool dos_name_valid(const char* name) {
  size_t base = 0, ext = 0;
  bool dot = false;
  for (size_t i = 0; name[i] != '\0';) {
    unsigned char b = (unsigned char)name[i];
    size_t len = 1;
    if (cp932_is_lead(b)) {
      // A lead byte at the very end fails here too, as the terminating NUL is no trail byte, so
      // the step of two never passes the end.
      if (!cp932_is_trail((unsigned char)name[i + 1])) return false;
      len = 2;
    } else if (b == '.') {
      if (dot) return false;
      dot = true;
      i++;
      continue;
    } else if (forbidden(b)) {
      return false;
    }
    (dot ? ext : base) += len;
    i += len;
  }
  // "ABCDEFGH.TXT" counts 8 and 3 and passes; "A." fails with ext 0, and "." and ".." fail as
  // well. The longest valid name is 8 + 1 + 3 = 12 bytes, which callers' fixed buffers rely on.
  return base >= 1 && base <= 8 && (!dot || (ext >= 1 && ext <= 3));
}

void dos_upper(char* s) {
  for (size_t i = 0; s[i] != '\0';) {
    size_t len = dos_char_len(s + i);
    if (len == 1 && s[i] >= 'a' && s[i] <= 'z') s[i] = (char)(s[i] - 'a' + 'A');
    i += len;
  }
}

bool dos_name_equal(const char* a, const char* b) {
  size_t i = 0;
  for (;;) {
    // Equal only when both end together; a name that is the start of the other is not.
    if (a[i] == '\0' || b[i] == '\0') return a[i] == b[i];
    size_t la = dos_char_len(a + i), lb = dos_char_len(b + i);
    if (la != lb) return false;
    if (la == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else {
      char ca = a[i], cb = b[i];
      if (ca >= 'a' && ca <= 'z') ca = (char)(ca - 'a' + 'A');
      if (cb >= 'a' && cb <= 'z') cb = (char)(cb - 'a' + 'A');
      if (ca != cb) return false;
    }
    i += la;
  }
}

bool dos_name_of_host(const char* host_name, char* out, size_t outsize) {
  // Room for any name that could still turn out to be 8.3.
  char buf[64];
  if (utf8_to_cp932(host_name, std::strlen(host_name), buf, sizeof buf) < 0) return false;
  if (!dos_name_valid(buf)) return false;
  size_t len = std::strlen(buf);
  // The NUL counts: 12 bytes need 13. `out` is written only on success.
  if (len + 1 > outsize) return false;
  std::memcpy(out, buf, len + 1);
  return true;
}
