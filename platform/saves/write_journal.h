// Rollback journals for files written over in place.
//
// A file in a folder that takes no new file (a read-only start or CAD
// directory holding a writable ZIZ.CFG or index) cannot be replaced in one
// step: it is written over where it is.  Before the first byte of it
// changes, its old contents, its identity (device and inode) and the new
// contents with their length and CRC are stored in a journal in the user's
// state folder and synced.  A process killed while writing leaves the
// journal behind, and the next one to read the file puts the old contents
// back, so the file is always exactly old or exactly new.  While it is
// written over, the file bears a mark (an extended attribute) that tells
// the launchers of other users, which cannot see the journal, to leave it
// alone until then.  A file that holds
// anything but old bytes, new bytes and the zeros of the reserved length has
// been written since by someone else, and is left alone.  Used only inside
// platform/.
#pragma once

#include <cstdint>
#include <string>

struct write_journal {
  int dir_fd = -1;  // the state folder that holds it
  int fd = -1;      // the journal, locked while its write goes on
  std::string name;
  uint64_t data_start = 0;  // where the new contents begin in it
};

// Starts a journal for the plain file `target` (open and locked), whose real
// path is `target_path`: the new contents are then written into the journal
// from data_start on, through a descriptor of its own.  False, with the DOS
// error DOS_ERR_NO_JOURNAL, when no state folder takes one.
bool journal_start(write_journal* j, int target, const std::string& target_path);

// Writes `target` over with the `new_len` bytes of new contents the journal
// holds: first the old contents go into the journal, which is synced; then
// the new length is reserved, the file overwritten and synced, and the
// journal dropped.  A failure before the overwrite leaves the file as it
// was; one during it is rolled back at once, or, should that fail too, by
// the next recovery.  False with the DOS error set.
bool journal_write_over(write_journal* j, int target, uint64_t new_len);

// Throws the journal away (a rewrite that is not kept).
void journal_drop(write_journal* j);

// Puts back what a killed process left half written in the open, locked
// plain file `target`, from every journal of this user's for it.
void recover_journals_for(int target);
// The same for the file at `host_path`, which it opens and locks itself.
void recover_journals_for_path(const std::string& host_path);
// The same for every journal of this user's whose file lies in a mapped
// folder; journals of files in no mapped folder wait for a run that maps it.
void recover_all_journals();

// The mark another launcher's write over the file left on it, as this run
// takes it.  A mark that no launcher of ours can have written (not in the
// form ziz writes), or one of this user's that no journal of this user's
// stands behind, is stale: the file is used as it is, and the mark goes
// with its next save.  One of another user's (or of this user's with a
// journal still there: a launcher of this user's that is writing it) may
// be real: that launcher may still be writing the file, or was stopped half
// way, and only it can put the file back.  The user answers for it once in
// a run: to go on with the file as it stands (the mark then goes with the
// next save), or to leave it unsaved.
enum mark_state {
  MARK_NONE,        // none, stale, or answered "go on"
  MARK_UNANSWERED,  // another launcher's that may be real
  MARK_LEFT_ALONE,  // the same, answered "leave it": read, never saved
};
struct mark_owner {
  unsigned long uid = 0;
  bool own = false;  // this user's: another launcher of the same user
  std::string host;  // the host, as the mark names it (letters, digits, . _ -)
  long pid = 0;
};
mark_state judge_mark(int target, mark_owner* who);
// The user's answer for the marked open file, for the rest of the run.
void answer_mark(int target, bool go_on);
