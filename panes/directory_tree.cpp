// The directory tree: a depth-first walk and its narrowing.

#include "panes/directory_tree.h"

#include <cstdio>
#include <cstring>

#include "panes/current_directory.h"
#include "panes/file_filter.h"
#include "platform/platform.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

static tree_entry entries[TREE_MAX + 1];  // entry 1 first
static int count;                         // while the walk runs, the number of the entry taken last
static char start_dir[TREE_PATH_SIZE];

int tree_count() { return count; }

const tree_entry& tree_entry_at(int i) {
  static const tree_entry none = {};
  return i >= 1 && i <= count ? entries[i] : none;
}

bool tree_entry_marked(int i) { return tree_entry_at(i).level >= TREE_MARK; }

const char* tree_start() { return start_dir; }

// The folders the walk has been in, by the identity each search gives its
// own "." entry.  A directory that is another way into a folder carries that
// folder's identity, and is not walked when the walk has been there: else a
// host link would lead round and round.
static uint64_t walked[TREE_MAX];
static int walked_count;

static bool walked_before(uint64_t folder) {
  if (folder == 0) return false;  // a folder's own place
  for (int i = 0; i < walked_count; i++)
    if (walked[i] == folder) return true;
  return false;
}

// Told of each directory the walk enters.
static void (*walking)(const char* dir);

// The walk of `dir` and every directory below it; the directory takes entry
// `count`.  A bare drive ("D:") is completed to its root in the buffer, which
// holds TREE_PATH_SIZE bytes.  False when the directory cannot be entered
// (or named), and its entry is left unused.
static bool walk_tree(uint8_t level, char* dir) {
  int e = count;
  if (e < 1 || e > TREE_MAX) return false;
  if (level == 1) walked_count = 0;
  // An entry the walk cannot fill is dropped when the walk is over.
  entries[e].name[0] = '\0';
  char name[TREE_PATH_SIZE];
  if (snprintf(name, sizeof name, "%s\\", dir) >= (int)sizeof name) return false;
  if (strlen(name) > TREE_NAME_MAX) return false;  // never stored cut
  if (strlen(dir) < 3) snprintf(dir, TREE_PATH_SIZE, "%s", name);
  if (dos_chdir(dir) != 0) return false;

  snprintf(entries[e].name, sizeof entries[e].name, "%s", name);
  entries[e].level = level;
  if (walking) walking(name);

  // One read of the directory gives both its subdirectories, walked in its
  // order, and its mark: whether a file in it matches the search pattern.
  // Each level keeps its own search: the walk below moves the current
  // directory, the search keeps its place.  Searches name their directory,
  // which need not lie on the current drive.
  char pattern[TREE_PATH_SIZE + 4];
  snprintf(pattern, sizeof pattern, "%s*", name);
  bool marked = false;
  dos_find ff{};
  for (int r = dos_findfirst(pattern, (unsigned)DOS_A_SUBDIR | DOS_FIND_NAMES_ONLY, &ff); r == 0;
       r = dos_findnext(&ff)) {
    if (!(ff.attrib & DOS_A_SUBDIR)) {
      // A plain file hides nothing that follows it.
      if (!marked && dos_name_matches(search_pattern(), ff.name)) {
        marked = true;
        entries[e].level = (uint8_t)(level + TREE_MARK);
      }
      continue;
    }
    if (strcmp(ff.name, ".") == 0 && walked_count < TREE_MAX) walked[walked_count++] = ff.folder;
    // A full table takes no more directories; the mark is still looked for.
    if (count >= TREE_MAX || ff.name[0] == '.' || walked_before(ff.folder)) continue;
    char child[TREE_PATH_SIZE];
    int len = snprintf(child, sizeof child, "%s%s", name, ff.name);
    if (len + 1 > TREE_NAME_MAX) continue;
    count++;
    if (!walk_tree((uint8_t)(level + 1), child)) count--;
  }
  return true;
}

void read_tree(char* start, int size, void (*each_directory)(const char* dir)) {
  walking = each_directory;
  char from[TREE_PATH_SIZE];
  const char* dir = current_directory();
  if (strlen(dir) > 3) {
    snprintf(entries[1].name, sizeof entries[1].name, "%s", "＜親ディレクトリ＞"_cp932);
    entries[1].level = 0;
    count = 2;
    snprintf(from, sizeof from, "%s", dir);
    // A directory given with its closing "\" would gain a second one.
    const char* last = find_last_char(from, '\\');
    if (last && last[1] == '\0') from[last - from] = '\0';
  } else {
    complete_bare_drive();
    dir = current_directory();
    snprintf(from, sizeof from, "%.*s", (int)strlen(dir) - 1, dir);
    count = 1;
  }
  snprintf(start_dir, sizeof start_dir, "%s\\", from);

  walk_tree(1, from);

  int kept = 0;
  for (int i = 1; i <= count; i++)
    if (entries[i].name[0] != '\0') entries[++kept] = entries[i];
  count = kept;
  snprintf(start, (size_t)size, "%s", from);
}

void narrow_tree() {
  int kept = count >= 1 ? 1 : 0;
  for (int i = 2; i <= count; i++)
    if (entries[i].level >= TREE_MARK) entries[++kept] = entries[i];
  count = kept;
}
