// Directory search, text files and the whole-file services of the DOS file
// services.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

#include "platform/text/cp932.h"
#include "tests/dos_fixture.h"

static time_t local_time(int y, int mo, int d, int h, int mi, int s) {
  struct tm tm = {};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

static void set_mtime(const std::string& path, time_t t) {
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

static constexpr uint16_t dos_date(int y, int mo, int d) {
  return (uint16_t)((y - 1980) << 9 | mo << 5 | d);
}
static constexpr uint16_t dos_time(int h, int mi, int s) {
  return (uint16_t)(h << 11 | mi << 5 | s / 2);
}

using DosFind = DosFixture;

TEST_F(DosFind, ReportsFilesDirectoriesAndDotEntries) {
  put("a.rud", "12345");
  put("Sub/x.rud", "");
  ASSERT_EQ(symlink("Sub", host("LINKDIR").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", host("BROKEN.RUD").c_str()), 0);
  ASSERT_EQ(mkfifo(host("PIPE.RUD").c_str(), 0600), 0);
  map('C');

  dos_find f{};
  ASSERT_EQ(dos_findfirst("*.*", 0, &f), 0);
  EXPECT_STREQ(f.name, "A.RUD");
  EXPECT_EQ(f.attrib, DOS_A_ARCH);
  EXPECT_EQ(f.size, 5u);
  EXPECT_EQ(dos_findnext(&f), -1);
  EXPECT_EQ(f.search, 0);

  // No "." or ".." in a root; a link to a directory is a directory.
  EXPECT_EQ(find_set("*.*", DOS_A_SUBDIR), (std::set<std::string>{"A.RUD", "SUB", "LINKDIR"}));
  ASSERT_EQ(dos_findfirst("LINKDIR", DOS_A_SUBDIR, &f), 0);
  EXPECT_EQ(f.attrib, DOS_A_SUBDIR);
  dos_findclose(&f);
  EXPECT_EQ(f.search, 0);

  // Links that lead back to the directory searched or above it are not
  // shown: the tree below a directory stays finite.
  ASSERT_EQ(symlink("..", host("Sub/UP").c_str()), 0);
  ASSERT_EQ(symlink(".", host("Sub/SELF").c_str()), 0);
  ASSERT_EQ(dos_chdir("SUB"), 0);
  EXPECT_EQ(find_all("*", DOS_A_SUBDIR), (std::vector<std::string>{".", "..", "X.RUD"}));
  EXPECT_EQ(find_all("*.*", 0), (std::vector<std::string>{"X.RUD"}));
  EXPECT_EQ(find_all("C:\\*.RUD", 0), (std::vector<std::string>{"A.RUD"}));

  EXPECT_EQ(dos_findfirst("*.XYZ", 0, &f), -1);
  EXPECT_EQ(f.search, 0);
  EXPECT_EQ(dos_findfirst("C:\\MISSING\\*.*", 0, &f), -1);
  EXPECT_EQ(dos_findfirst("C:\\A.RUD\\*.*", 0, &f), -1);

  if (geteuid() != 0) {  // root may write anything
    ASSERT_EQ(chmod(host("a.rud").c_str(), 0444), 0);
    ASSERT_EQ(dos_findfirst("C:\\A.RUD", 0, &f), 0);
    EXPECT_EQ(f.attrib, DOS_A_ARCH | DOS_A_RDONLY);
    dos_findclose(&f);
  }
}

TEST_F(DosFind, PacksTheModificationTime) {
  struct {
    time_t t;
    uint16_t date, time;
  } cases[] = {
      {local_time(1995, 3, 1, 10, 0, 7), dos_date(1995, 3, 1), dos_time(10, 0, 6)},
      {local_time(2023, 12, 31, 23, 59, 59), dos_date(2023, 12, 31), dos_time(23, 59, 58)},
      {local_time(1975, 6, 1, 12, 0, 0), dos_date(1980, 1, 1), 0},  // before DOS time
      {local_time(2150, 1, 1, 0, 0, 0), dos_date(2107, 12, 31), dos_time(23, 59, 58)},
  };
  put("T.RUD", "");
  map('C');
  for (const auto& c : cases) {
    set_mtime(host("T.RUD"), c.t);
    dos_find f{};
    ASSERT_EQ(dos_findfirst("T.RUD", 0, &f), 0);
    EXPECT_EQ(f.write_date, c.date) << c.t;
    EXPECT_EQ(f.write_time, c.time) << c.t;
    dos_findclose(&f);
  }
}

TEST_F(DosFind, KeepsItsPositionWhileOtherCallsRun) {
  for (const char* n : {"A1", "A2", "A3", "A4", "A5"}) put(std::string("a/") + n, "line\r\n");
  for (const char* n : {"B1", "B2", "B3"}) put(std::string("b/") + n, "");
  map('C');

  dos_find fa{};
  std::set<std::string> seen;
  ASSERT_EQ(dos_findfirst("C:\\A\\*.*", 0, &fa), 0);
  seen.insert(fa.name);
  EXPECT_EQ(find_set("C:\\B\\*", 0), (std::set<std::string>{"B1", "B2", "B3"}));
  EXPECT_EQ(read_dos("C:\\A\\A3"), "line\n");
  ASSERT_EQ(dos_chdir("B"), 0);
  while (dos_findnext(&fa) == 0) seen.insert(fa.name);
  EXPECT_EQ(seen, (std::set<std::string>{"A1", "A2", "A3", "A4", "A5"}));
}

// A depth-first walk as the directory tree does it: one open search a level,
// the current directory moving under it.
static int walk(const std::string& dir, int* deepest, int depth) {
  if (dos_chdir(dir.c_str()) != 0) return 0;
  if (depth > *deepest) *deepest = depth;
  int count = 1;
  dos_find f{};
  for (int r = dos_findfirst("*", DOS_A_SUBDIR, &f); r == 0; r = dos_findnext(&f)) {
    if (f.name[0] == '.') continue;
    count += walk(dir + "\\" + f.name, deepest, depth + 1);
  }
  return count;
}

TEST_F(DosFind, WalksADeepTreeAndBoundsItsTable) {
  std::string chain;
  for (int level = 0; level < 33; level++) {
    dir(chain + "S");
    chain += "N/";
    dir(chain);
  }
  put("files/F1", "");
  put("files/F2", "");
  map('C');

  int deepest = 0;
  EXPECT_EQ(walk("C:", &deepest, 0), 1 + 2 * 33 + 1);  // root, 33 N and 33 S, FILES
  EXPECT_EQ(deepest, 33);

  // A record searched again closes its old search, so these take one slot
  // and the 32 open searches beside them stay alive.
  dos_find open[32] = {};
  for (dos_find& f : open) ASSERT_EQ(dos_findfirst("C:\\FILES\\*", 0, &f), 0);
  dos_find again{};
  for (int i = 0; i < 100; i++) ASSERT_EQ(dos_findfirst("C:\\FILES\\*", 0, &again), 0);
  for (dos_find& f : open) EXPECT_EQ(dos_findnext(&f), 0);

  // More open searches than the table holds: the oldest are dropped, and a
  // dropped one reports its end instead of another search's names.
  dos_find many[100] = {};
  for (dos_find& f : many) ASSERT_EQ(dos_findfirst("C:\\FILES\\*", 0, &f), 0);
  EXPECT_EQ(dos_findnext(&many[0]), -1);
  EXPECT_EQ(many[0].search, 0);
  EXPECT_EQ(dos_findnext(&many[99]), 0);
  EXPECT_EQ(dos_findnext(&many[99]), -1);
  for (dos_find& f : many) dos_findclose(&f);
  for (dos_find& f : open) dos_findclose(&f);
  dos_findclose(&again);
}

// Host names that differ in case only are one DOS name: every kind of
// search lists it once, and as the host file that opening the name opens
// (the name spelt as given first, else the folder's first of them).
TEST_F(DosFind, ListsEachDosNameOnceAsTheFileItOpens) {
  put("LOW.RUD", "upper!");
  put("low.rud", "lower");
  put("Mix.rud", "one");  // neither is spelt as the search gives the name
  put("mIX.RUD", "four");
  put("Sub/A", "");
  put("sUB/B", "");
  set_mtime(host("Sub"), local_time(1995, 3, 1, 10, 0, 0));
  set_mtime(host("sUB"), local_time(1996, 3, 1, 10, 0, 0));
  map('C');

  for (unsigned attrib : {0u, (unsigned)DOS_A_SUBDIR, (unsigned)DOS_FIND_NAMES_ONLY,
                          (unsigned)DOS_A_SUBDIR | DOS_FIND_NAMES_ONLY}) {
    SCOPED_TRACE(attrib);
    std::vector<std::string> names = find_all("*", attrib);
    std::sort(names.begin(), names.end());
    if (attrib & DOS_A_SUBDIR)
      EXPECT_EQ(names, (std::vector<std::string>{"LOW.RUD", "MIX.RUD", "SUB"}));
    else
      EXPECT_EQ(names, (std::vector<std::string>{"LOW.RUD", "MIX.RUD"}));
  }
  // Sizes and folders tell which host entry a result is.
  dos_find f{};
  for (int r = dos_findfirst("*", DOS_A_SUBDIR, &f); r == 0; r = dos_findnext(&f)) {
    if (f.attrib & DOS_A_SUBDIR) {
      bool sub = find_all("SUB\\*", 0) == std::vector<std::string>{"A"};  // the folder entered
      EXPECT_EQ(f.write_date, sub ? dos_date(1995, 3, 1) : dos_date(1996, 3, 1));
    } else {
      EXPECT_EQ(f.size, read_dos(f.name, "rb").size()) << f.name;
    }
  }
  // A search for one name, in any spelling.
  for (const char* name : {"LOW.RUD", "low.rud", "MIX.RUD", "mix.rud", "Mix.rud"}) {
    ASSERT_EQ(dos_findfirst(name, 0, &f), 0) << name;
    EXPECT_EQ(f.size, read_dos(name, "rb").size()) << name;
    EXPECT_EQ(dos_findnext(&f), -1) << name;
  }
}

// A search bounded to the room of a list: no more names than it has room
// for, each once and as the file an open finds, all of them ones the whole
// search gives; with room for all, the whole search.
TEST_F(DosFind, ABoundedSearchKeepsToItsRoom) {
  for (int i = 0; i < 40; i++) {
    char upper[16], lower[16];
    snprintf(upper, sizeof upper, "D%02d.RUD", i);
    snprintf(lower, sizeof lower, "d%02d.rud", i);
    put(upper, "upper spelling");
    put(lower, "lower");
    snprintf(upper, sizeof upper, "S%02d.RUD", i);
    put(upper, "single");
  }
  put("X.TXT", "");
  dir("DIR.RUD");
  map('C');
  std::vector<std::string> whole = find_all("*.RUD", 0);
  ASSERT_EQ(whole.size(), 80u);
  for (size_t most : {1u, 25u, 79u, 80u, 500u}) {
    SCOPED_TRACE(most);
    std::vector<std::string> got;
    dos_find f{};
    for (int r = dos_findfirst_bounded("*.RUD", 0, most, &f); r == 0; r = dos_findnext(&f)) {
      got.push_back(f.name);
      EXPECT_EQ(f.size, read_dos(f.name, "rb").size()) << f.name;
      EXPECT_EQ(f.size, f.name[0] == 'D' ? 14u : 6u) << f.name;
    }
    if (most >= whole.size()) {
      EXPECT_EQ(got, whole);
      continue;
    }
    EXPECT_EQ(got.size(), most);
    std::set<std::string> once(got.begin(), got.end());
    EXPECT_EQ(once.size(), got.size());
    for (const std::string& name : got)
      EXPECT_NE(std::find(whole.begin(), whole.end(), name), whole.end()) << name;
  }
}

// Past the room of a bounded search, a second host spelling of a name held is
// still that name, whichever spelling the folder gives first: the search
// gives the name once, as the file an open of it finds.  Spellings that
// differ in case, and in characters that CP932 writes alike.
TEST_F(DosFind, ASecondSpellingPastTheRoomIsStillTheName) {
  const struct {
    const char* what;
    const char *one, *other;  // host spellings around the variant's letter
  } twins[] = {
      {"case", "x", "X"},
      {"wave dash", "\u301c", "\uff5e"},
      {"cent sign", "\u00a2", "\uffe0"},
      {"overline", "\u203e", "~"},
      {"minus", "\u2212", "\uff0d"},
  };
  map('C');
  for (size_t t = 0; t < std::size(twins); t++) {
    SCOPED_TRACE(twins[t].what);
    std::string folder = "T" + std::to_string(t);
    // Variants A to P, made in both orders: the folder gives some of them
    // with the spelling an open does not find first.
    const int variants = 16;
    auto spelt = [&](const char* s, int v) { return s + std::string(1, (char)('A' + v)) + ".RUD"; };
    for (int v = 0; v < variants; v++) {
      std::string one = spelt(twins[t].one, v), other = spelt(twins[t].other, v);
      put(folder + "/" + (v % 2 ? other : one), v % 2 ? "other" : "one");
      put(folder + "/" + (v % 2 ? one : other), v % 2 ? "one" : "other");
    }
    std::vector<std::string> order;  // the host names as the folder gives them
    DIR* d = opendir(host(folder).c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d))
      if (e->d_name[0] != '.') order.push_back(e->d_name);
    closedir(d);
    int told = 0;  // variants whose first spelling is not the one an open finds
    for (int v = 0; v < variants; v++) {
      SCOPED_TRACE(v);
      // Room for the names up to this variant's first spelling: the other
      // comes when the search is full.
      std::set<int> seen;
      std::string first;
      for (const std::string& name : order) {
        int of = -1;
        for (int w = 0; w < variants && of < 0; w++)
          if (name == spelt(twins[t].one, w) || name == spelt(twins[t].other, w)) of = w;
        ASSERT_GE(of, 0) << name;
        seen.insert(of);
        if (of == v) {
          first = name;
          break;
        }
      }
      char dos[16];
      std::string any = spelt(twins[t].other, v);
      ASSERT_GT(utf8_to_cp932(any.c_str(), any.size(), dos, sizeof dos), 0);
      std::string path = folder + "\\" + dos;
      std::string opened = read_dos(path.c_str());
      told += get(folder + "/" + first) != opened;
      int given = 0;
      dos_find f{};
      std::string pattern = folder + "\\*.RUD";
      for (int r = dos_findfirst_bounded(pattern.c_str(), 0, seen.size(), &f); r == 0;
           r = dos_findnext(&f))
        if (dos_name_matches(dos, f.name)) {
          given++;
          EXPECT_EQ(f.size, opened.size());
        }
      EXPECT_EQ(given, 1);
    }
    EXPECT_GT(told, 0) << "no variant came with the spelling an open does not find first";
  }
}

// A way into a folder other than its own place (a host link) carries the
// identity that the folder's own "." has; a folder's own place and files
// carry none.
TEST_F(DosFind, LinksCarryTheIdentityOfTheFolderTheyLeadTo) {
  put("A/IN.RUD", "");
  dir("C");
  ASSERT_EQ(symlink("A", host("B").c_str()), 0);
  ASSERT_EQ(symlink("C", host("D").c_str()), 0);
  map('C');
  for (unsigned attrib : {(unsigned)DOS_A_SUBDIR, (unsigned)DOS_A_SUBDIR | DOS_FIND_NAMES_ONLY}) {
    SCOPED_TRACE(attrib);
    std::map<std::string, uint64_t> id;
    dos_find f{};
    for (int r = dos_findfirst("*", attrib, &f); r == 0; r = dos_findnext(&f))
      id[f.name] = f.folder;
    EXPECT_EQ(
        id, (std::map<std::string, uint64_t>{{"A", 0}, {"B", id["B"]}, {"C", 0}, {"D", id["D"]}}));
    EXPECT_NE(id["B"], 0u);
    EXPECT_NE(id["D"], 0u);
    EXPECT_NE(id["B"], id["D"]);
    ASSERT_EQ(dos_findfirst("B", attrib, &f), 0);  // a search for the one name
    EXPECT_EQ(f.folder, id["B"]);
    for (const char* path : {"A\\*", "B\\*"}) {
      ASSERT_EQ(dos_findfirst(path, attrib, &f), 0);
      EXPECT_STREQ(f.name, ".");
      EXPECT_EQ(f.folder, id["B"]) << path;
      while (dos_findnext(&f) == 0) {
        if (f.name[0] != '.') {
          EXPECT_EQ(f.folder, 0u) << f.name;
        }
      }
    }
  }
}

using DosFile = DosFixture;

TEST_F(DosFile, TextModeTranslatesLineEndsAndStopsAtCtrlZ) {
  map('C');
  DOSFILE* f = dos_fopen("OUT.TXT", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fputs("A\nB\n", f), 0);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(get("OUT.TXT"), "A\r\nB\r\n");
  f = dos_fopen("BIN.TXT", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fputs("A\n", f), 0);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(get("BIN.TXT"), "A\n");

  put("IN.TXT",
      "X\rY\r\nZ\r\n\x1A"
      "after\r\n");
  EXPECT_EQ(read_dos("IN.TXT"), "X\rY\nZ\n");
  EXPECT_EQ(read_dos("IN.TXT", "rb"),
            "X\rY\r\nZ\r\n\x1A"
            "after\r\n");
  put("CR.TXT", "A\r");
  EXPECT_EQ(read_dos("CR.TXT"), "A\r");

  // The byte limit, a CR LF split by it, and seeking to a raw byte offset.
  put("LIM.TXT", "ABCDE\r\nF\x1AG");
  f = dos_fopen("LIM.TXT", "r");
  ASSERT_NE(f, nullptr);
  char buf[8];
  std::vector<std::string> reads;
  while (dos_fgets(buf, 3, f) != nullptr) reads.push_back(buf);
  EXPECT_EQ(reads, (std::vector<std::string>{"AB", "CD", "E\n", "F"}));
  EXPECT_EQ(dos_fgets(buf, 3, f), nullptr);
  ASSERT_EQ(dos_fseek(f, 5), 0);
  ASSERT_NE(dos_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "\n");
  ASSERT_EQ(dos_fseek(f, 9), 0);  // past the Ctrl+Z
  ASSERT_NE(dos_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "G");
  EXPECT_EQ(dos_fclose(f), 0);
}

TEST_F(DosFile, OpensInEachMode) {
  put("OLD.TXT", "old");
  put("UPD.TXT", "ABCDEF");
  dir("ADIR");
  map('C');

  for (const char* bad : {"x", "rw", ""}) EXPECT_EQ(dos_fopen("OLD.TXT", bad), nullptr) << bad;
  EXPECT_EQ(dos_fopen("MISSING.TXT", "r"), nullptr);
  EXPECT_EQ(dos_fopen("MISSING.TXT", "r+"), nullptr);
  EXPECT_EQ(dos_fopen("ADIR", "r"), nullptr);
  EXPECT_EQ(dos_fopen("ADIR", "w"), nullptr);
  EXPECT_EQ(dos_fopen("NODIR\\NEW.TXT", "w"), nullptr);

  DOSFILE* f = dos_fopen("OLD.TXT", "w");  // emptied
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(get("OLD.TXT"), "");
  f = dos_fopen("OLD.TXT", "a");
  ASSERT_NE(f, nullptr);
  dos_fputs("1\n", f);
  dos_fclose(f);
  f = dos_fopen("OLD.TXT", "a");
  ASSERT_NE(f, nullptr);
  dos_fputs("2\n", f);
  dos_fclose(f);
  EXPECT_EQ(get("OLD.TXT"), "1\r\n2\r\n");

  // Update mode: a read, then a write in its place.
  f = dos_fopen("UPD.TXT", "r+");
  ASSERT_NE(f, nullptr);
  char buf[8];
  ASSERT_NE(dos_fgets(buf, 3, f), nullptr);
  EXPECT_EQ(dos_fputs("x", f), 0);
  ASSERT_NE(dos_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "DEF");
  EXPECT_EQ(dos_fcommit(f), 0);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(get("UPD.TXT"), "ABxDEF");
}

TEST_F(DosFile, CloseReportsDataThatCouldNotBeStored) {
  map('C');
  // A file may grow to 4 bytes only, as on a disk that is full.
  std::string failures = in_child(30, [] {
    std::string out;
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = 4;
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return std::string("setrlimit failed");
    DOSFILE* f = dos_fopen("FULL.TXT", "w");
    if (f == nullptr) return std::string("not opened");
    if (dos_fputs("held in the buffer\n", f) != 0) out += "the buffered write failed\n";
    if (dos_fclose(f) != -1) out += "the close told no failure\n";

    f = dos_fopen("FULL.TXT", "w");
    if (f == nullptr) return out + "not opened again";
    std::string big(1 << 20, 'x');  // more than a buffer: the write itself fails
    if (dos_fputs(big.c_str(), f) != -1) out += "the big write told no failure\n";
    if (dos_fcommit(f) != -1) out += "the commit told no failure\n";
    if (dos_fclose(f) != -1) out += "the second close told no failure\n";
    return out;
  });
  EXPECT_EQ(failures, "");
}

// A FIFO, a device or a folder where a file is looked for: neither opened
// nor copied, and never waited for (a FIFO with no writer would block the
// open, /dev/zero an endless read).
TEST_F(DosFile, OnlyPlainFilesAreOpenedAndNothingBlocks) {
  put("PLAIN.RUD", "plain");
  ASSERT_EQ(mkfifo(host("PIPE.RUD").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", host("ZERO.RUD").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", host("NULL.RUD").c_str()), 0);
  ASSERT_EQ(symlink("PIPE.RUD", host("TOPIPE.RUD").c_str()), 0);
  dir("FOLDER.RUD");
  map('C');
  std::string failures = in_child(10, [] {
    std::string out;
    for (const char* name : {"PIPE.RUD", "TOPIPE.RUD", "ZERO.RUD", "NULL.RUD", "FOLDER.RUD"}) {
      for (const char* mode : {"r", "rb", "r+", "w", "w+", "a", "a+"}) {
        if (DOSFILE* f = dos_fopen(name, mode)) {
          out += std::string(name) + " opened in mode " + mode + "\n";
          dos_fclose(f);
        }
      }
      if (dos_copy(name, "COPY.BAK") == 0) out += std::string(name) + " copied\n";
    }
    return out;
  });
  EXPECT_EQ(failures, "");
  EXPECT_EQ(read_dos("PLAIN.RUD"), "plain");
  EXPECT_FALSE(exists("COPY.BAK"));
  struct stat st;
  ASSERT_EQ(lstat(host("PIPE.RUD").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(host("ZERO.RUD").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A drawing that the folder's read found a plain file, made a FIFO or a
// folder since: the start of it is read with no look at its type, yet
// nothing is taken from the FIFO (its writer's bytes stay in it) nor waited
// for, and it reads as a file that is not plain.
TEST_F(DosFile, AFileReplacedSinceItsFolderWasReadIsNotReadAsOne) {
  put("A.RUD", "a");
  put("B.RUD", "b");
  put("C.RUD", "c");
  map('C');
  std::string failures = in_child(10, [this] {
    std::string out;
    dos_find f{};
    int found = 0;
    for (int r = dos_findfirst("*.RUD", 0, &f); r == 0; r = dos_findnext(&f)) found++;
    if (found != 3) return std::string("the search found ") + std::to_string(found);
    if (unlink(host("A.RUD").c_str()) != 0 || mkfifo(host("A.RUD").c_str(), 0600) != 0 ||
        unlink(host("B.RUD").c_str()) != 0 || mkdir(host("B.RUD").c_str(), 0700) != 0)
      return std::string("set-up failed");
    int writer = open(host("A.RUD").c_str(), O_RDWR | O_NONBLOCK);
    if (writer < 0 || write(writer, "xyz", 3) != 3) return std::string("no writer");
    char buf[16];
    for (const char* name : {"A.RUD", "B.RUD"}) {
      if (dos_read_start(name, buf, sizeof buf) != -1)
        out += std::string(name) + " was read\n";
      else if (dos_extended_error() != DOS_ERR_NOT_PLAIN)
        out += std::string(name) + ": not told as no plain file\n";
    }
    if (read(writer, buf, sizeof buf) != 3) out += "the FIFO's bytes were taken\n";
    close(writer);
    if (dos_read_start("C.RUD", buf, sizeof buf) != 1 || buf[0] != 'c') out += "C.RUD unread\n";
    return out;
  });
  EXPECT_EQ(failures, "");
}

// Drawings read one after another from two folders, as the rows of two
// lists are: each read is of its own folder, and once the folders have
// traded places (after a key, or with all that was seen forgotten) of the
// folder that has the name now.
TEST_F(DosFile, EachReadOfADrawingIsOfTheFolderNamedNow) {
  put("A/X.RUD", "a");
  put("B/X.RUD", "b");
  map('C');
  std::string failures = in_child(10, [this] {
    std::string out;
    auto check = [&out](const char* when, const char* a, const char* b) {
      dos_find f{};
      for (const char* pattern : {"C:\\A\\*.RUD", "C:\\B\\*.RUD"})
        for (int r = dos_findfirst(pattern, 0, &f); r == 0; r = dos_findnext(&f)) {
        }
      for (const char* want : {a, b, a, b}) {
        const char* path = want == a ? "C:\\A\\X.RUD" : "C:\\B\\X.RUD";
        char buf[4] = {};
        if (dos_read_start(path, buf, sizeof buf) != 1 || std::string(buf) != want)
          out += std::string(when) + ": " + path + " read \"" + buf + "\"\n";
      }
    };
    auto swap = [this] {
      return rename(host("A").c_str(), host("T").c_str()) == 0 &&
             rename(host("B").c_str(), host("A").c_str()) == 0 &&
             rename(host("T").c_str(), host("B").c_str()) == 0;
    };
    check("first", "a", "b");
    if (!swap()) return std::string("set-up failed");
    dos_path_key_read();
    check("after a key", "b", "a");
    if (!swap()) return std::string("set-up failed");
    dos_path_forget();
    check("forgotten", "a", "b");
    return out;
  });
  EXPECT_EQ(failures, "");
}

TEST_F(DosFile, SetTimeOutlastsTheClose) {
  put("READ.RUD", "r");
  map('C');
  const uint16_t date = dos_date(1995, 3, 1), time = dos_time(14, 37, 44);
  DOSFILE* f = dos_fopen("NEW.RUD", "w");
  ASSERT_NE(f, nullptr);
  dos_fputs("before\n", f);
  EXPECT_EQ(dos_setftime(f, date, time), 0);
  dos_fputs("after\n", f);  // still buffered: written at the close
  EXPECT_EQ(dos_fclose(f), 0);
  f = dos_fopen("READ.RUD", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_setftime(f, date, time), 0);
  EXPECT_EQ(dos_setftime(f, dos_date(1995, 13, 1), time), -1);
  EXPECT_EQ(dos_fclose(f), 0);

  for (const char* name : {"NEW.RUD", "READ.RUD"}) {
    dos_find found{};
    ASSERT_EQ(dos_findfirst(name, 0, &found), 0);
    EXPECT_EQ(found.write_date, date) << name;
    EXPECT_EQ(found.write_time, time) << name;
    dos_findclose(&found);
  }
  EXPECT_EQ(get("NEW.RUD"), "before\r\nafter\r\n");
}

using DosFs = DosFixture;

TEST_F(DosFs, RenameRefusesATakenNameReplaceDoesNot) {
  put("A.TXT", "a");
  put("b.txt", "b");
  dir("SUB");
  map('C');

  EXPECT_EQ(dos_rename("A.TXT", "B.TXT"), -1);  // taken, in other letters
  EXPECT_EQ(get("A.TXT"), "a");
  EXPECT_EQ(get("b.txt"), "b");
  EXPECT_EQ(dos_replace("a.txt", "B.TXT"), 0);
  EXPECT_FALSE(exists("A.TXT"));
  EXPECT_FALSE(exists("B.TXT"));  // the existing host name is reused
  EXPECT_EQ(get("b.txt"), "a");
  EXPECT_EQ(dos_rename("B.TXT", "SUB\\c.txt"), 0);
  EXPECT_EQ(get("SUB/c.txt"), "a");
  EXPECT_EQ(dos_rename("MISSING", "D.TXT"), -1);
  EXPECT_EQ(dos_replace("MISSING", "SUB\\C.TXT"), -1);

  EXPECT_EQ(dos_remove("SUB\\C.TXT"), 0);
  EXPECT_EQ(dos_remove("SUB\\C.TXT"), -1);
  EXPECT_EQ(dos_remove("SUB"), -1);

  EXPECT_EQ(dos_mkdir("NewDir"), 0);
  struct stat st;
  EXPECT_EQ(stat(host("NewDir").c_str(), &st), 0);
  EXPECT_EQ(dos_mkdir("NEWDIR"), -1);
  EXPECT_EQ(dos_mkdir("MISSING\\X"), -1);
}

TEST_F(DosFs, CopyReplacesTheTargetWholeWithItsTime) {
  std::string bytes;
  for (int i = 0; i < 100000; i++) bytes += (char)(i * 7);
  put("src.rud", bytes);
  put("dst.rud", std::string(200000, 'o'));
  dir("d");
  set_mtime(host("src.rud"), local_time(1995, 3, 1, 10, 0, 6));
  map('D', "d");
  map('C');

  EXPECT_EQ(dos_copy("SRC.RUD", "DST.RUD"), 0);
  EXPECT_EQ(get("dst.rud"), bytes);
  EXPECT_EQ(dos_copy("C:\\SRC.RUD", "D:\\tmp.rud"), 0);
  EXPECT_EQ(get("d/tmp.rud"), bytes);
  dos_find f{};
  ASSERT_EQ(dos_findfirst("D:\\TMP.RUD", 0, &f), 0);
  EXPECT_EQ(f.write_date, dos_date(1995, 3, 1));
  EXPECT_EQ(f.write_time, dos_time(10, 0, 6));
  dos_findclose(&f);

  EXPECT_EQ(dos_copy("MISSING.RUD", "NEW.RUD"), -1);
  EXPECT_EQ(dos_copy("SRC.RUD", "D"), -1);  // a directory
  EXPECT_EQ(dos_copy("SRC.RUD", "NODIR\\NEW.RUD"), -1);
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(root))
    left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"src.rud", "dst.rud", "d"}));  // nothing half made
}
