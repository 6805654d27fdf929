// The machine underneath ziz: the PC video and keyboard BIOS, the DOS/V
// console and the DOS file services, as the rest of the system calls them.
//
// Everything above this header speaks DOS: CP932 bytes, drive letters,
// backslashes, packed time words, (character, attribute) cells.  Nothing
// above it knows about curses, UTF-8, host paths or POSIX calls.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Video BIOS (INT 10h) and the DOS/V video extension.  Columns and rows count
// from 0 at the top-left corner.  A cell is a character byte and an attribute
// byte; runs of cells travel as byte pairs in that order.

// AH=02h / AH=03h: the text cursor's position.
void bios_set_cursor_pos(uint8_t col, uint8_t row);
void bios_get_cursor_pos(uint8_t* col, uint8_t* row);

// AH=01h: the cursor's shape.  Bit 5 of `start` set hides the cursor; any
// other start line shows it (ziz uses 6 to 7, an underline).
void bios_set_cursor_shape(uint8_t start, uint8_t end);

// AX=0600h: blank the window (left, top)-(right, bottom) with spaces in
// `attr`.  Corners beyond the screen are limited to its last column and row.
void bios_blank_window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr);

// AH=09h: write `ch` in `attr` `count` times from the cursor on, without
// moving the cursor.  Every byte is shown as a glyph.
void bios_write_char_attr(uint8_t ch, uint8_t attr, uint16_t count);

// AH=13h AL=01h: write `len` bytes of `text` in `attr` from (col, row) and
// leave the cursor behind the last one.  07h, 08h, 0Ah and 0Dh are acted on as
// bell, backspace, line feed and carriage return; past the last column the
// text goes on at the start of the next row; past the last row the screen
// scrolls up.
void bios_write_string(uint8_t col, uint8_t row, uint8_t attr, const char* text, uint16_t len);

// AH=13h AL=10h / AL=20h (DOS/V): read or write `count` cells of one row from
// (col, row) as (character, attribute) byte pairs.  Cells beyond the screen
// read as blanks in attribute 0 and are not written.
void bios_read_cells(uint8_t col, uint8_t row, uint16_t count, uint8_t* pairs);
void bios_write_cells(uint8_t col, uint8_t row, uint16_t count, const uint8_t* pairs);

// BIOS data area: 0040:004A (columns) and 0040:0084 (rows less one).
uint16_t bios_screen_cols();
uint8_t bios_screen_rows_less_one();

// Not the PC BIOS's: a display whose size can change while the program runs
// (a terminal window made larger or smaller), as a DOS/V display driver that
// offers a text mode for each size.  `handler` hears of each new size, from
// within a key wait; until it sets the new mode, the screen keeps the old one
// and its cells.  Without a handler a new size is not taken up.
void bios_on_display_size(void (*handler)(int cols, int rows));
// AH=00h, a text mode of cols x rows (each 1 to 255): the screen blank in
// attribute 07h, the BIOS data area holding the new size.  The text cursor
// keeps its shape, and its place where that lies on the new screen.
void bios_set_text_mode(int cols, int rows);

// ---------------------------------------------------------------------------
// Keyboard BIOS (INT 16h).  A key word holds the scan code in its high byte
// and the character code in its low byte.

// AH=01h: is a key waiting?  Never waits.
bool bios_key_ready();
// AH=00h: wait for a key and take it.  The screen is brought up to date
// before the wait.
uint16_t bios_key_read();
// INT 21h 0Ch: the keys typed ahead are taken and dropped unread.
void dos_flush_keys();

// ---------------------------------------------------------------------------
// Mouse driver (INT 33h), in the manner of its event handler: the mouse's
// presses, releases and wheel turns come in the keyboard's order.  When the
// next one is due, the keyboard BIOS gives the word KEY_WORD_MOUSE
// (platform/key_names.h) in place of a key; mouse_read_event then takes the
// event it stands for.  A console without a mouse gives none.

enum mouse_action : uint8_t { MOUSE_PRESS = 1, MOUSE_RELEASE, MOUSE_WHEEL_UP, MOUSE_WHEEL_DOWN };
enum mouse_button : uint8_t { MOUSE_LEFT, MOUSE_MIDDLE, MOUSE_RIGHT, MOUSE_NO_BUTTON };

struct mouse_event {
  mouse_action action;
  mouse_button button;  // MOUSE_NO_BUTTON for a wheel, and a release that does not say
  uint8_t col, row;     // the character cell, from 0 at the top-left corner
  // A press of the left button on the same cell as the one before, within
  // MOUSE_DOUBLE_CLICK_MS of it (a third press starts over).
  bool double_click;
};

enum { MOUSE_DOUBLE_CLICK_MS = 400 };

// The event of the KEY_WORD_MOUSE just read; false when there is none.
bool mouse_read_event(mouse_event* e);

// ---------------------------------------------------------------------------
// DOS console.

// INT 21h AX=6300h: the double-byte lead-byte table, pairs of first and last
// lead byte ended by a pair of zero bytes.  Empty ({0, 0}) when there is no
// double-byte console.
const uint8_t* dos_dbcs_lead_table();

// Standard output.  While the screen is up, the text goes to the screen at
// the cursor in teletype fashion, keeping each cell's attribute; ESC "[2J"
// clears the screen and homes the cursor.  Without a screen it goes to the
// process's own standard output.
void con_write(const char* text);

// cgets: line input with echo.  buffer[0] is the capacity; on return buffer[1]
// holds the number of bytes read and the NUL-terminated text starts at
// buffer + 2, which is returned.  The text holds at most capacity - 1 bytes;
// Backspace removes a whole double-byte character; the other control bytes
// are kept as bytes.  Escape cancels: the input ends with an empty text, as
// it does when the console is closing.
char* con_gets(char* buffer);
// As con_gets, for a name or a file-name pattern: a control byte (below 20h)
// is not taken, since a name that holds one cannot be stored or used as it
// was typed.
char* con_gets_name(char* buffer);

// The console is going away (its terminal closed, or the program was asked
// to end): every key read from now on is Escape.
bool con_closing();

// A line for standard error that must outlive the screen (CP932, no line
// end): while the screen is up it is held, and it is written, as the
// terminal's text, once the terminal is given back; without a screen it is
// written at once.
void con_error_line(const char* text);

// ---------------------------------------------------------------------------
// DOS file services.  Paths are CP932: an optional drive letter and colon,
// then backslash-separated names, absolute or relative to that drive's
// current directory.  Results: 0 for success, -1 for failure, unless said.
//
// Nothing outside the mapped folders is changed: a file is written, made,
// removed, renamed or has its time set only in a folder that lies in one of
// them, and a host link is followed for it only to a file that lies in one
// too (DOS_ERR_OUTSIDE_DRIVES otherwise).  Reading follows any link.

// INT 21h 59h: why the last DOS service that failed did so (a service that
// succeeds leaves it as it was).  The codes beyond DOS's own are the host's
// reasons that DOS has no word for.
enum dos_error : uint8_t {
  DOS_ERR_NONE = 0,
  DOS_ERR_NOT_FOUND,       // the file or a folder on its path is not there
  DOS_ERR_ACCESS_DENIED,   // a read-only file, folder or drive
  DOS_ERR_IO,              // the disk failed to read or write
  DOS_ERR_LOCKED,          // lock violation: another launcher holds the file
  DOS_ERR_LOCK_FILE,       // another launcher's lock file (.ziz-lock-NAME) is beside it
  DOS_ERR_DISK_FULL,       // no room on the disk, or past the file size limit
  DOS_ERR_EXISTS,          // the name is taken
  DOS_ERR_BAD_NAME,        // no name DOS can have
  DOS_ERR_NOT_PLAIN,       // a directory, FIFO or device stands at the name
  DOS_ERR_OUTSIDE_DRIVES,  // a host link leads out of the mapped folders
  DOS_ERR_NO_JOURNAL,      // an in-place write with no rollback journal to keep
  DOS_ERR_HARD_LINKED,     // a file to write over in place has other names
  DOS_ERR_TORN,            // another launcher's mark: it may be writing it
  DOS_ERR_NETWORK,         // the network drive does not answer
  DOS_ERR_BUSY,            // in use by the system (a mount point)
  DOS_ERR_GENERAL,
};
dos_error dos_extended_error();
// INT 21h 5D0Ah: sets it, so that a failure stays the one told after the
// clean-up that followed it.
void dos_set_extended_error(dos_error code);

// INT 21h 19h / 0Eh: the current drive, 0 = A:.  Selecting a drive that does
// not exist leaves the current one.
int dos_get_drive();
void dos_set_drive(int drive);

// INT 21h 47h, completed with the drive: "C:\DIR\SUB", or "C:\" at a root.
// Fails when the text does not fit in `size` bytes with its NUL.
int dos_getcwd(char* buf, size_t size);

// INT 21h 3Bh / 39h.  Changing the directory of another drive (a path with a
// drive letter) sets that drive's current directory, as in DOS.
int dos_chdir(const char* path);
int dos_mkdir(const char* path);

// INT 21h 41h / 56h.  dos_rename fails when `to` exists, as in DOS;
// dos_replace puts `from` in the place of `to` in one step, whether or not
// `to` exists.
int dos_remove(const char* path);
int dos_rename(const char* from, const char* to);
int dos_replace(const char* from, const char* to);

// A direct file copy (the file's contents and its time).  No command
// interpreter runs.  The copy is a file of the program's own: a host link at
// `to` is replaced by it (dos_rewrite_begin, DOS_REWRITE_OWN).
int dos_copy(const char* from, const char* to);

// File attributes as the directory search reports them.
enum : uint8_t {
  DOS_A_RDONLY = 0x01,
  DOS_A_HIDDEN = 0x02,
  DOS_A_SYSTEM = 0x04,
  DOS_A_SUBDIR = 0x10,
  DOS_A_ARCH = 0x20,
};

// INT 21h 4Eh / 4Fh.  Search attribute 0 finds ordinary files; DOS_A_SUBDIR
// adds directories ("." and ".." first outside a root).  Each result gives
// the 8.3 name in upper case, the packed time and date of its last write (in
// local time) and its attribute.  Host names that differ only in case are
// one DOS name, listed once, as the file that opening the name opens.  A host
// link that leads back to the searched directory or above it is not shown
// (DOS has no links, and such a link would make the tree endless).  A search
// keeps its own position in its dos_find record while other calls run.  A
// finished search holds nothing.
struct dos_find {
  char name[13];
  uint8_t attrib;
  uint16_t write_time;
  uint16_t write_date;
  uint32_t size;
  // Not DOS's: an identity of a folder, never 0, for a directory that is
  // another way into a folder than the folder's own place (a host link), and
  // for the "." of a search, which has the identity of the folder searched.
  // 0 for a folder's own place, for ".." and for files.  A walk of a tree
  // compares these to go round no folder twice.
  uint64_t folder;
  int search;  // the platform's handle on the search; 0 when none is open
};
// Not DOS's, beside its search attributes: the names alone.  Ordinary files
// and directories come with time and date 0 (a date no file has), size 0
// and no read-only bit, and the host is not asked about each one: for a
// directory of thousands of files of which only a few are shown, and for a
// walk of a tree.
enum : unsigned { DOS_FIND_NAMES_ONLY = 0x100 };
int dos_findfirst(const char* pattern, unsigned attrib, dos_find* f);
// Not DOS's: a search for a list that holds at most `most` entries.  It
// gives, in dos_findfirst's order, the `most` names it would give whose
// first host spelling comes first in the folder, and holds no more than
// those while it runs: a folder of 40,000 drawings costs the memory of the
// list, and a name past the list no more than what telling it from the names
// kept needs (host names that are one DOS name are still listed once, as the
// one an open finds).
int dos_findfirst_bounded(const char* pattern, unsigned attrib, size_t most, dos_find* f);
int dos_findnext(dos_find* f);
// Drops a search that is not run to its end.
void dos_findclose(dos_find* f);
// Whether a search for the wildcard name `pattern` (no directory) would
// find the file `name`.
bool dos_name_matches(const char* pattern, const char* name);

// Text files as the DOS C runtime gives them: in text mode CR LF reads as LF,
// a Ctrl+Z ends the file, and LF is written as CR LF.  Modes "r", "w", "r+"
// and "a", with "b" for binary (no translation).
struct DOSFILE;
DOSFILE* dos_fopen(const char* path, const char* mode);
// INT 21h 3Dh, 3Fh and 3Eh together: the first `size` bytes of the file (fewer
// where it is shorter) into buf, in one open and one read, for a reader that
// needs only a file's start.  The number of bytes read, or -1 with the DOS
// error set.
long dos_read_start(const char* path, void* buf, size_t size);
// Flushes and closes; -1 when anything written could not be stored, or a
// read failed (what was read then ends before the file does).
int dos_fclose(DOSFILE* f);
// -1 when a read or write of the file has failed so far, else 0.
int dos_ferror(DOSFILE* f);
// Reads at most n - 1 bytes, stopping after a line feed; NULL at the end of
// the file with nothing read.
char* dos_fgets(char* buf, int n, DOSFILE* f);
// As dos_fgets, giving the number of bytes read, so that a NUL byte in the
// line is told from its end; -1 where dos_fgets gives NULL.
int dos_fgetl(char* buf, int n, DOSFILE* f);
// Returns -1 on a failed write.
int dos_fputs(const char* s, DOSFILE* f);
// Writes `len` bytes as dos_fputs writes a string, NUL bytes included.
int dos_fwrite(const char* s, size_t len, DOSFILE* f);
// To a byte offset from the start of the file.
int dos_fseek(DOSFILE* f, long offset);
// INT 21h 68h: commit the file's data to the disk.
int dos_fcommit(DOSFILE* f);
// INT 21h 5701h: set the date and time of an open file.
int dos_setftime(DOSFILE* f, uint16_t write_date, uint16_t write_time);

// The packed date and time words of DOS, as the directory search gives a
// file's and dos_setftime takes them: the time holds the hours in bits
// 11-15, the minutes in bits 5-10 and the seconds divided by 2 in bits 0-4;
// the date the years since 1980 in bits 9-15, the month in bits 5-8 and the
// day in bits 0-4.  Packing masks each field to its width.
uint16_t dos_date_word(int year, int month, int day);
uint16_t dos_time_word(int hour, int minute, int second);
void dos_date_fields(uint16_t date, int* year, int* month, int* day);
void dos_time_fields(uint16_t time, int* hour, int* minute, int* second);

// INT 21h 2Ah / 2Ch.
struct dos_date_t {
  uint16_t year;  // 1980 ...
  uint8_t month;  // 1 ... 12
  uint8_t day;    // 1 ... 31
  uint8_t dayofweek;
};
struct dos_time_t {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t hsecond;
};
void dos_getdate(dos_date_t* d);
void dos_gettime(dos_time_t* t);

// ---------------------------------------------------------------------------
// Rewriting a file whole.  The new contents go to a file of their own beside
// the old one, created under a name that nobody can guess and that DOS
// cannot see; it takes the old file's place, with the old file's mode and
// group, in one step once every byte is written and stored.  Until then the
// old file is whole, and a failure leaves nothing behind.  In a folder that
// takes no new file, a writable old file is written over in place, its old
// contents kept in a rollback journal in the user's state folder until the
// new ones are stored: a process killed meanwhile leaves the file to be put
// back by the next one that reads it (dos_recover_file) or starts
// (dos_recover_files).
//
// From begin to end the old file is locked against the rewrites of every
// other process (on network drives too), so that what is read from it in
// between is the file as it is now and no other rewrite comes between.  A
// file that is not there is made empty and locked first.

// Whose the file is.  The program's own output (the launch script, the
// backup's copy, the tree listing): a host link at its name is replaced by
// the new file, never followed.  A file shared with others (ZIZ.CFG, an
// index): a host link at its name is followed, and the file it leads to is
// replaced, when that one lies in a mapped folder.
// The launch script is the program's own output too, and, when a state
// file is in use (below), its new contents are also kept there as the record
// of the launch: a rewrite of it that cannot be recorded fails.
enum dos_rewrite_kind { DOS_REWRITE_OWN, DOS_REWRITE_SHARED, DOS_REWRITE_LAUNCH };

struct dos_rewrite {
  DOSFILE* file;  // the new contents are written through it
  // The old file as it is now, read in binary from its start; nullptr when
  // there was none.  It belongs to the rewrite: dos_rewrite_end closes it
  // (dos_ferror tells a failed read).
  DOSFILE* old;
  int slot;  // the platform's record of the rewrite
};
// `mode` is "w" (text) or "wb".  0, or -1 with the DOS error set when the
// file cannot be rewritten: a directory or something other than a plain
// file is there, a link leads out of the drives, no new file can be made
// (and no journal kept for one written in place), or another process holds
// the lock for more than a few seconds.
int dos_rewrite_begin(const char* path, const char* mode, dos_rewrite_kind kind, dos_rewrite* w);
// With `keep`, the new file takes the old one's place: 0, or -1 with the DOS
// error set when it could not be written or stored whole, the old file then
// left as it was.  Without `keep` the new file is thrown away (0).  Either
// way the lock goes.
int dos_rewrite_end(dos_rewrite* w, bool keep);

// What a process killed while writing a file in place left half done is put
// back: for the file `path`, before it is read; for every file in the
// mapped folders, at start.  0; -1 only when the file cannot be looked at.
//
// A file that another launcher writes over in place bears that launcher's
// mark.  One that may be real (another user's, whose journal only that
// user's launcher can see, or one of this user's with a journal behind it)
// is put to the user the first time a run meets it, through the question
// set below: the file may be half written if that launcher is still
// writing it.  Yes: the file is used as it stands, and the mark goes with
// its next save.  No (and with no question set): it is read but not saved
// in this run, each save refused with DOS_ERR_TORN.  A mark that ziz cannot
// have written, or one of this user's that no journal stands behind, is
// stale: the file is used, and the mark goes with its next save.
int dos_recover_file(const char* path);
void dos_recover_files();

// Who left a mark, for the question.
struct dos_mark_owner {
  char user[64];  // the user's login name, or "uid N"
  char host[64];  // letters, digits, '.', '_' and '-' only
  bool own;       // the user's own launcher (on that host)
};
// The question to put when a run first meets such a mark on the file
// `dos_path`: true to go on with the file as it stands.  nullptr: none.
void dos_set_mark_question(bool (*ask)(const char* dos_path, const dos_mark_owner* who));

// ---------------------------------------------------------------------------
// Not DOS's: the state file that ziz-run gives a launcher (ziz --state FILE),
// in a folder of its own run.  It holds what the launcher leaves for its
// next start; beside it lies the record of a launch, which ziz-run runs in
// place of the files on the drive that another launcher may replace.

// A state file is in use.
bool dos_state_file_in_use();
// Its bytes, NUL-terminated, into buf[size]: their number, or -1 when there
// is none (or no state file is in use).
int dos_read_state(char* buf, size_t size);
// Writes it whole or not at all: 0, or -1 with the DOS error set.  Nothing
// is written (0) when no state file is in use.
int dos_write_state(const char* bytes, size_t len);
// Notes the file `path` as the launch leaves it (its identity, size and
// times), for ziz-run to check before it runs the launch: 0, or -1.
int dos_record_launch_file(const char* path);
