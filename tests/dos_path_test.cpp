// Drives, paths, name lookup and wildcards of the DOS file services.

#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_wildcard.h"
#include "tests/dos_fixture.h"

// CP932 bytes of the names used below.  ヂ is 83h 61h and ア 83h 41h: the
// second bytes are the letters a and A.  表 is 95h 5Ch: a backslash.
#define ZUMEN "\x90\x7d\x96\xca"  // 図面
#define DI "\x83\x61"             // ヂ
#define A_KATA "\x83\x41"         // ア
#define HYOU "\x95\x5c"           // 表
#define KANA_AIU "\xb1\xb2\xb3"   // ｱｲｳ

using DosDrives = DosFixture;

TEST_F(DosDrives, MapAndStartFindTheClosestDrive) {
  dir("c/other");
  dir("c/cad/data");
  ASSERT_EQ(symlink(host("c/cad").c_str(), host("link").c_str()), 0);
  char err[256];
  ASSERT_EQ(drive_map('c', host("c").c_str(), err, sizeof err), 0);
  ASSERT_EQ(drive_map('D', host("link").c_str(), err, sizeof err), 0);  // resolved to c/cad
  EXPECT_TRUE(drive_is_mapped('C'));
  EXPECT_TRUE(drive_is_mapped('d'));
  EXPECT_FALSE(drive_is_mapped('E'));

  ASSERT_EQ(drive_start(host("link/data").c_str(), err, sizeof err), 0) << err;
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(cwd(), "D:\\DATA");
  ASSERT_EQ(drive_start(host("c/other").c_str(), err, sizeof err), 0) << err;
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(cwd(), "C:\\OTHER");
  ASSERT_EQ(drive_start(host("c").c_str(), err, sizeof err), 0) << err;
  EXPECT_EQ(cwd(), "C:\\");

  err[0] = '\0';
  EXPECT_EQ(drive_start(root.c_str(), err, sizeof err), -1);
  EXPECT_NE(std::string(err).find("no drive holds"), std::string::npos) << err;
  dir("c/a folder");
  EXPECT_EQ(drive_start(host("c/a folder").c_str(), err, sizeof err), -1);
  EXPECT_NE(std::string(err).find("a folder"), std::string::npos) << err;
  EXPECT_EQ(drive_map('1', host("c").c_str(), err, sizeof err), -1);
  EXPECT_EQ(drive_map('E', host("missing").c_str(), err, sizeof err), -1);
  EXPECT_NE(std::string(err).find("missing"), std::string::npos) << err;

  char small[3];
  EXPECT_EQ(dos_getcwd(small, sizeof small), -1);  // "C:\" needs 4 bytes
}

// A drive folder named as the start of the working directory's name (as
// getcwd gives it, through no link) is taken as it is spelt; any other
// spelling of it is named by the kernel, as every drive is.
TEST_F(DosDrives, ADriveNamedAsThePathOfTheWorkingDirectoryIsItsRealFolder) {
  dir("c/cad/data");
  dir("c/other");
  ASSERT_EQ(symlink(host("c/cad").c_str(), host("link").c_str()), 0);
  // Spelt as the start of "c/cad", but a link elsewhere.
  ASSERT_EQ(symlink(host("c/other").c_str(), host("c/ca").c_str()), 0);
  auto real = [this](const std::string& rel) {
    char buf[PATH_MAX];
    return std::string(realpath(host(rel).c_str(), buf) ? buf : "");
  };
  const std::string c = real("c"), cwd = real("c/cad/data");
  const struct {
    std::string given, root;
  } cases[] = {
      {c, c},
      {c + "/", c},
      {c + "/cad/data//", cwd},
      {c + "/./cad", real("c/cad")},
      {c + "/other/../cad", real("c/cad")},
      {c + "//cad", real("c/cad")},
      {c + "/ca", real("c/other")},
      {real("") + "/link", real("c/cad")},
      {"/", "/"},
  };
  char err[256];
  for (const auto& k : cases) {
    ASSERT_EQ(drive_map_near('X', k.given.c_str(), cwd.c_str(), err, sizeof err), 0)
        << k.given << ": " << err;
    EXPECT_STREQ(drive_host_folder('X'), k.root.c_str()) << k.given;
  }
  EXPECT_EQ(drive_map_near('X', (c + "/cad/data/none").c_str(), cwd.c_str(), err, sizeof err), -1);
}

TEST_F(DosDrives, EachDriveKeepsItsCurrentDirectory) {
  dir("c/A/B");
  put("c/A/FILE.TXT", "x");
  dir("d/X");
  map('D', "d");
  map('C', "c");

  EXPECT_EQ(dos_chdir("D:\\X"), 0);
  EXPECT_EQ(cwd(), "C:\\");        // the current drive is not changed
  EXPECT_EQ(dos_chdir("C:A"), 0);  // relative to C:'s own directory
  dos_set_drive(3);
  EXPECT_EQ(cwd(), "D:\\X");
  dos_set_drive(7);  // H: is not mapped
  EXPECT_EQ(dos_get_drive(), 3);
  dos_set_drive(2);
  EXPECT_EQ(cwd(), "C:\\A");
  EXPECT_EQ(dos_chdir("b"), 0);
  EXPECT_EQ(cwd(), "C:\\A\\B");
  EXPECT_EQ(dos_chdir(".."), 0);
  EXPECT_EQ(cwd(), "C:\\A");

  for (const char* bad : {"FILE.TXT", "MISSING", "", "E:\\", "\\A\\B\\C"}) {
    EXPECT_EQ(dos_chdir(bad), -1) << bad;
    EXPECT_EQ(cwd(), "C:\\A") << bad;
  }
}

using DosPaths = DosFixture;

TEST_F(DosPaths, DotDotNeverLeavesTheDrive) {
  put("outside.txt", "secret");
  dir("c/A/B");
  map('C', "c");

  EXPECT_EQ(dos_chdir("\\..\\..\\.."), 0);
  EXPECT_EQ(cwd(), "C:\\");
  EXPECT_EQ(dos_fopen("C:\\..\\OUTSIDE.TXT", "r"), nullptr);
  EXPECT_EQ(dos_fopen("A\\..\\..\\..\\OUTSIDE.TXT", "r"), nullptr);
  char out[512];
  ASSERT_EQ(dos_to_host_path("C:\\..\\..\\NEW.TXT", out, sizeof out), 0);
  EXPECT_EQ(std::string(out), host("c/NEW.TXT"));

  // Repeated backslashes count as one; "." is the directory itself.
  EXPECT_EQ(dos_chdir("C:\\\\A\\\\\\.\\B\\"), 0);
  EXPECT_EQ(cwd(), "C:\\A\\B");
  EXPECT_EQ(dos_chdir("..\\..\\A"), 0);
  EXPECT_EQ(cwd(), "C:\\A");
}

TEST_F(DosPaths, NamesAreFoundWhateverTheirCase) {
  put("MixCase.Rud", "mixed");
  put("abc.txt", "lower");
  put("ABC.TXT", "upper");
  put("Cad/Data/x", "");
  map('C');

  EXPECT_EQ(read_dos("mixcase.rud"), "mixed");
  EXPECT_EQ(read_dos("C:\\MIXCASE.RUD"), "mixed");
  EXPECT_EQ(read_dos("ABC.TXT"), "upper");  // an exact match comes first
  EXPECT_EQ(read_dos("abc.txt"), "lower");
  EXPECT_EQ(dos_chdir("CAD\\DATA"), 0);
  EXPECT_EQ(cwd(), "C:\\CAD\\DATA");

  char out[512];
  ASSERT_EQ(dos_to_host_path("C:\\cad\\data\\New.Txt", out, sizeof out), 0);
  EXPECT_EQ(std::string(out), host("Cad/Data/New.Txt"));

  // A new name keeps the spelling given; the next open in other letters
  // finds it instead of making a second file.
  DOSFILE* f = dos_fopen("\\new.txt", "w");
  ASSERT_NE(f, nullptr);
  dos_fputs("one", f);
  EXPECT_EQ(dos_fclose(f), 0);
  f = dos_fopen("\\NEW.TXT", "a");
  ASSERT_NE(f, nullptr);
  dos_fputs("two", f);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(get("new.txt"), "onetwo");
  EXPECT_FALSE(exists("NEW.TXT"));
}

// A name that the last read of its folder found is found again at once,
// whatever its case on the host: the folder is not read again for it.  The
// proof: once read, the folder is made unreadable (it can still be entered),
// and every service still finds every drawing the read listed.
TEST_F(DosPaths, NamesFromTheLastReadOfAFolderAreFoundWithoutReadingItAgain) {
  for (int i = 0; i < 30; i++) put("data/p" + std::to_string(10000 + i) + ".rud", "drawing");
  put("data/UPPER.RUD", "drawing");
  map('C');
  std::string failures = in_child(
      30,
      [this] {
        std::string out;
        std::vector<std::string> names;
        dos_find f{};
        for (int r = dos_findfirst("\\DATA\\*.RUD", DOS_FIND_NAMES_ONLY, &f); r == 0;
             r = dos_findnext(&f))
          names.push_back(std::string("\\DATA\\") + f.name);
        if (names.size() != 31) return "the read listed " + std::to_string(names.size());
        if (chmod(host("data").c_str(), 0300) != 0) return std::string("chmod failed");
        for (const std::string& n : names) {
          if (read_dos(n.c_str()) != "drawing") out += n + ": not read\n";
          if (dos_findfirst(n.c_str(), 0, &f) != 0 || f.size != 7) out += n + ": not found\n";
          DOSFILE* file = dos_fopen(n.c_str(), "r");
          if (file == nullptr || dos_setftime(file, 0x2021, 0) != 0) out += n + ": no time set\n";
          if (file != nullptr) dos_fclose(file);
          if (dos_copy(n.c_str(), "\\COPY.RUD") != 0) out += n + ": not copied\n";
        }
        if (dos_fopen("\\DATA\\NEW.RUD", "r") != nullptr) out += "a name never read was found\n";
        chmod(host("data").c_str(), 0700);
        return out;
      },
      true);
  EXPECT_EQ(failures, "");
}

TEST_F(DosPaths, DoubleByteNamesAreNotFolded) {
  put("ア.TXT", "a-kata");
  put("表/表.RUD", "hyou");
  map('C');

  EXPECT_EQ(read_dos(A_KATA ".txt"), "a-kata");
  // ヂ upper-cased bytewise would read as ア.
  EXPECT_EQ(dos_fopen(DI ".TXT", "r"), nullptr);
  // The backslash inside 表 does not split the name.
  EXPECT_EQ(read_dos("\\" HYOU "\\" HYOU ".rud"), "hyou");
  EXPECT_EQ(dos_chdir(HYOU), 0);
  EXPECT_EQ(cwd(), "C:\\" HYOU);
}

using DosNames = DosFixture;

TEST_F(DosNames, OnlyDos83NamesInCp932AreSeen) {
  for (const char* name :
       {"GOOD.RUD", "NOEXT", "図面.RUD", "ｱｲｳ.RUD", "ヂ.txt",                         // seen
        "has blank.rud", "LONGNAME1.RUD", "A.RUDX", "A.B.C", "plus+.rud", ".hidden",  // not 8.3
        "\xff\xfe.rud", "😀.rud", "é.rud",                                             // no CP932
        "図面図面図.RUD"})                                                            // 10 bytes
    put(name, "x");
  map('C');

  EXPECT_EQ(find_set("*.*", 0),
            (std::set<std::string>{"GOOD.RUD", "NOEXT", ZUMEN ".RUD", KANA_AIU ".RUD", DI ".TXT"}));
  EXPECT_EQ(read_dos(ZUMEN ".rud"), "x");
  EXPECT_EQ(dos_fopen("LONGNAME1.RUD", "r"), nullptr);
  EXPECT_EQ(dos_fopen("A.RUDX", "r"), nullptr);
  // Nor can the system make a name it would not see.
  EXPECT_EQ(dos_fopen("TOOLONGNAME.TXT", "w"), nullptr);
  EXPECT_EQ(dos_mkdir("TWO DIRS"), -1);
}

TEST(DosWildcard, MatchesAsDos) {
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "A.RUD", true},
      {"*.*", "NOEXT", true},
      {"*", "A.RUD", true},
      {"*", "NOEXT", true},
      {"*.", "NOEXT", true},
      {"*.", "A.RUD", false},
      {"*.rud", "a.RUD", true},
      {"A?.RUD", "ab.rud", true},               // a name's letters fold as a pattern's do
      {"\x83\x41.RUD", "\x83\x61.RUD", false},  // a second byte in a-z is no letter
      {"\x83\x61.RUD", "\x83\x61.rud", true},
      {"*.RUD", "A.BAK", false},
      {"ab*.rud", "AB1.RUD", true},
      {"AB*.RUD", "AB.RUD", true},
      {"AB*.RUD", "B.RUD", false},
      {"A*B.RUD", "AXYZ.RUD", true},  // '*' takes the rest of its part
      {"?.RUD", "A.RUD", true},
      {"?.RUD", "AB.RUD", false},
      {"??.RUD", "A.RUD", true},  // '?' also matches the end of a part
      {"A?B.RUD", "AB.RUD", false},
      {"*.R?D", "X.RUD", true},
      {"*.R*", "X.R", true},
      {"*.?", "X.RU", false},
      {"ABCDEFGHIJ.RUD", "ABCDEFGH.RUD", true},  // DOS drops what does not fit
      {DI "*.*", DI ".TXT", true},
      {A_KATA "*.*", DI ".TXT", false},
      {"*.*", ".", true},
      {"*", "..", true},
      {"*.RUD", "..", false},
  };
  for (const auto& c : cases) {
    dos_pattern p;
    ASSERT_TRUE(dos_pattern_make(c.pattern, &p)) << c.pattern;
    EXPECT_EQ(dos_pattern_match(&p, c.name), c.match) << c.pattern << " ~ " << c.name;
  }
  dos_pattern p;
  EXPECT_FALSE(dos_pattern_make("", &p));
}
