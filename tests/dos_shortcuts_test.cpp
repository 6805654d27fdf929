// The short ways of the DOS file services (names-only searches, directories
// remembered from earlier lookups) give what the long ways give, and a
// remembered directory that has gone from the host is not trusted past a key.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/dos_fixture.h"

namespace {

class DosShortcuts : public DosFixture {};

TEST_F(DosShortcuts, NamesOnlySearchFindsWhatTheFullSearchFinds) {
  map('C');
  put("DATA/a.rud", "x");
  put("DATA/B.RUD", "x");
  put("DATA/notes.txt", "x");
  put("DATA/ｱﾊﾟｰﾄ.RUD", "x");
  put("DATA/file.rud.long", "x");
  dir("DATA/SUB.RUD");
  dir("DATA/LOW");
  ASSERT_EQ(symlink("a.rud", host("DATA/LINK.RUD").c_str()), 0);
  ASSERT_EQ(symlink("gone", host("DATA/BROKEN.RUD").c_str()), 0);
  ASSERT_EQ(symlink(".", host("DATA/SELF").c_str()), 0);
  struct search_case {
    const char* pattern;
    unsigned attrib;
  };
  const search_case cases[] = {
      {"C:\\DATA\\*.RUD", 0},
      {"C:\\DATA\\*.*", 0},
      {"C:\\DATA\\*", DOS_A_SUBDIR},
      {"C:\\DATA\\S*.*", DOS_A_SUBDIR},
  };
  for (const search_case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(find_set(c.pattern, c.attrib | DOS_FIND_NAMES_ONLY), find_set(c.pattern, c.attrib));
    dos_find f{};
    ASSERT_EQ(dos_findfirst(c.pattern, c.attrib | DOS_FIND_NAMES_ONLY, &f), 0);
    EXPECT_EQ(f.write_date, 0) << "no date was looked up";
    dos_findclose(&f);
  }
  // Directories keep their attribute; "." and ".." still come first.
  std::vector<std::string> all =
      find_all("C:\\DATA\\*", (unsigned)DOS_A_SUBDIR | DOS_FIND_NAMES_ONLY);
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0], ".");
  EXPECT_EQ(all[1], "..");
  dos_find f{};
  ASSERT_EQ(dos_findfirst("C:\\DATA\\LOW", (unsigned)DOS_A_SUBDIR | DOS_FIND_NAMES_ONLY, &f), 0);
  EXPECT_EQ(f.attrib, DOS_A_SUBDIR);
}

TEST_F(DosShortcuts, NameMatchesAsTheSearchDoes) {
  struct match_case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Names and patterns in CP932, as the system has them.
  const match_case cases[] = {
      {"*.rud", "PLAN.RUD", true},  {"*.rud", "PLAN.BAK", false},
      {"AB*.rud", "ABC.RUD", true}, {"AB*.rud", "A.RUD", false},
      {"*.RU?", "X.RUD", true},     {"*", "README", true},
      {"*.*", "README", true},      {"\xb1*.rud", "\xb1\xca\xdf\xb0\xc4.RUD", true},
      {"", "X.RUD", false},
  };
  for (const match_case& c : cases)
    EXPECT_EQ(dos_name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// A directory looked up since the last key is taken as it was; after a key
// the host is asked again, and a name below a remembered directory that
// went away is looked up afresh at once.
TEST_F(DosShortcuts, RemovedOrRenamedDirectoriesAreSeen) {
  map('C');
  put("DATA/X.RUD", "old");
  dir("GONE");
  ASSERT_EQ(dos_chdir("C:\\GONE"), 0);
  ASSERT_EQ(dos_chdir("C:\\DATA"), 0);
  EXPECT_EQ(read_dos("C:\\DATA\\X.RUD"), "old");

  // DATA becomes data2, and a new data (another spelling) holds X.RUD.
  std::filesystem::rename(host("DATA"), host("data2"));
  put("data/X.RUD", "new");
  EXPECT_EQ(read_dos("C:\\DATA\\X.RUD"), "new");

  // Gone while the screen waited for a key.
  std::filesystem::remove(host("GONE"));
  bios_key_read();
  EXPECT_EQ(dos_chdir("C:\\GONE"), -1);
  dos_find f{};
  EXPECT_EQ(dos_findfirst("C:\\GONE\\*.*", 0, &f), -1);
}

}  // namespace
