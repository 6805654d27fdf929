// The directory tree: a depth-first walk below the current data directory,
// its narrowing to the directories that hold matching files, and the plain
// listing "\dd.dd" written at every read.

#include "commands/tree.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "console/draw.h"
#include "console/window.h"
#include "files/index_file.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

sub_dir_form sub_dir[SUB_DIR_MAX + 1];
int sub_dir_count;
char tree_start[TREE_PATH_SIZE];

// The folders the walk has been in, by the identity each search gives its
// own "." entry.  A directory that is another way into a folder carries that
// folder's identity, and is not walked when the walk has been there: else a
// host link would lead round and round.
static uint64_t walked[SUB_DIR_MAX];
static int walked_count;

static bool walked_before(uint64_t folder) {
  if (folder == 0) return false;  // a folder's own place
  for (int i = 0; i < walked_count; i++)
    if (walked[i] == folder) return true;
  return false;
}

void loop_read_sub(uint8_t level, char* dir) {
  int e = sub_dir_count;
  if (e < 1 || e > SUB_DIR_MAX) return;
  if (level == 1) walked_count = 0;
  // An entry the walk cannot fill is dropped when the walk is over.
  sub_dir[e].name[0] = '\0';
  char name[TREE_PATH_SIZE];
  if (snprintf(name, sizeof name, "%s\\", dir) >= (int)sizeof name) return;
  if (strlen(name) > SUB_DIR_NAME_MAX) return;  // never stored cut
  if (strlen(dir) < 3) snprintf(dir, TREE_PATH_SIZE, "%s", name);
  if (dos_chdir(dir) != 0) return;

  snprintf(sub_dir[e].name, sizeof sub_dir[e].name, "%s", name);
  sub_dir[e].sou = level;
  // The window's interior ends 34 cells on; nothing may stay behind it.
  print_field((uint8_t)(w_cur_x + 1), (uint8_t)(w_cur_y + 1), 0x78, name, 34);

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
      if (!marked && dos_name_matches(file_exp, ff.name)) {
        marked = true;
        sub_dir[e].sou = (uint8_t)(level + 100);
      }
      continue;
    }
    if (strcmp(ff.name, ".") == 0 && walked_count < SUB_DIR_MAX) walked[walked_count++] = ff.folder;
    // A full table takes no more directories; the mark is still looked for.
    if (sub_dir_count >= SUB_DIR_MAX || ff.name[0] == '.' || walked_before(ff.folder)) continue;
    char child[TREE_PATH_SIZE];
    int len = snprintf(child, sizeof child, "%s%s", name, ff.name);
    if (len + 1 > SUB_DIR_NAME_MAX) continue;
    if (dos_chdir(child) != 0) continue;
    sub_dir_count++;
    loop_read_sub((uint8_t)(level + 1), child);
  }
}

static void blank_index_pane() {
  clear_region(13, 3, 39, (uint8_t)(last_line - 1), 0x13, 0xFF);
}

static void draw_tree_rows() {
  for (int i = 1; i <= sub_dir_count && i + 2 < last_line; i++) type_file(0x1a, (uint8_t)i, i);
}

// The plain listing, one line per entry; nothing reads it back.  A drive that
// takes no file gets none, and the old listing stays whole on a full disk.
static void write_listing() {
  dos_rewrite w;
  if (dos_rewrite_begin("\\dd.dd", "w", &w) != 0) return;
  bool ok = true;
  for (int i = 1; i <= sub_dir_count; i++) {
    char line[32 + sizeof sub_dir[i].name];
    snprintf(line, sizeof line, "no:%d name:%s\n", i, sub_dir[i].name);
    if (dos_fputs(line, w.file) < 0) ok = false;
  }
  dos_rewrite_end(&w, ok);
}

void read_sub() {
  c_window(2, 35, 0x79);
  print((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x78, "  　【サブディレクトリ調査中】"_cp932, 0xFF);

  char start[TREE_PATH_SIZE];
  size_t len = strlen(c_dir);
  if (len > 3) {
    snprintf(sub_dir[1].name, sizeof sub_dir[1].name, "%s", "＜親ディレクトリ＞"_cp932);
    sub_dir[1].sou = 0;
    sub_dir_count = 2;
    snprintf(start, sizeof start, "%s", c_dir);
    // A directory given with its closing "\" would gain a second one.
    const char* last = dbcs_strrchr(start, '\\');
    if (last && last[1] == '\0') start[last - start] = '\0';
  } else {
    if (len <= 2) snprintf(c_dir + len, sizeof c_dir - len, "\\");
    snprintf(start, sizeof start, "%.*s", (int)strlen(c_dir) - 1, c_dir);
    sub_dir_count = 1;
  }
  snprintf(tree_start, sizeof tree_start, "%s\\", start);

  loop_read_sub(1, start);
  r_c_window();
  blank_index_pane();

  int kept = 0;
  for (int i = 1; i <= sub_dir_count; i++)
    if (sub_dir[i].name[0] != '\0') sub_dir[++kept] = sub_dir[i];
  sub_dir_count = kept;

  if (dir_index_flag == 0) index_max = g_f_max[2];
  g_f_max[2] = sub_dir_count;
  start_point[2] = 0;
  dir_index_flag = 1;
  cur_x = 2;
  cur_y = 2;

  write_listing();
  draw_tree_rows();
  type_file(0x9a, 2, 2);
  dos_chdir(start);
}

void tt_mode() {
  int kept = sub_dir_count >= 1 ? 1 : 0;
  for (int i = 2; i <= sub_dir_count; i++)
    if (sub_dir[i].sou >= 100) sub_dir[++kept] = sub_dir[i];
  sub_dir_count = kept;
  g_f_max[2] = kept;
  blank_index_pane();
  start_point[2] = 0;
  cur_x = 2;
  cur_y = 2;
  draw_tree_rows();
}
