// The drive table.

#include "platform/dos/drive_table.h"

struct drive_entry {
  std::string root;  // empty when not mapped
  std::string cwd;
  unsigned long long dev = 0, ino = 0;  // the root's, when it was mapped
};

// One entry more than the drives: never mapped, it is what a drive out of
// range shows (no root, no directory).
static drive_entry drives[DRIVE_COUNT + 1];
static int current_drive = 0;

static bool in_range(int drive) { return drive >= 0 && drive < DRIVE_COUNT; }

void drive_table_clear() {
  for (drive_entry& d : drives) {
    d.root.clear();
    d.cwd.clear();
  }
  current_drive = 0;
}

const char* drive_table_root(int drive) {
  if (!in_range(drive) || drives[drive].root.empty()) return nullptr;
  return drives[drive].root.c_str();
}

void drive_table_set_root(int drive, const std::string& host_root, unsigned long long dev,
                          unsigned long long ino) {
  if (!in_range(drive)) return;
  drives[drive].root = host_root;
  drives[drive].cwd.clear();
  drives[drive].dev = dev;
  drives[drive].ino = ino;
}

bool drive_table_root_id(int drive, unsigned long long* dev, unsigned long long* ino) {
  if (!in_range(drive) || drives[drive].root.empty()) return false;
  *dev = drives[drive].dev;
  *ino = drives[drive].ino;
  return true;
}

const std::string& drive_table_cwd(int drive) {
  return drives[in_range(drive) ? drive : DRIVE_COUNT].cwd;
}

void drive_table_set_cwd(int drive, const std::string& dos_dir) {
  if (in_range(drive)) drives[drive].cwd = dos_dir;
}

int drive_table_current() { return current_drive; }

void drive_table_set_current(int drive) {
  if (drive_table_root(drive) != nullptr) current_drive = drive;
}
