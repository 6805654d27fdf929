// The directory tree in the index pane: the walk with its marks, the parent
// entry and the root, narrowing, the listing "\dd.dd", the limits, and the
// index list kept through the tree display.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/fixtures.h"

namespace {

const char* const cad_cfg =
    "C:\\ZO_DUV\n"
    "CAD\n"
    "D:\\CAD\\\n"
    "ROOT\n"
    "D:\\\n";

// Drive D: with D:\CAD holding DATA (drawings, and SUB below it) and OLD.
struct cad_drive : small_drive {
  temp_dir d;
  explicit cad_drive(const char* cfg = cad_cfg) : small_drive(cfg) {
    d.mkdir("CAD/DATA/SUB");
    d.mkdir("CAD/OLD");
    write_drawing(d, "CAD/DATA/PLAN.RUD", "plan", "");
  }
  scenario run() const {
    scenario s = small_drive::run();
    s.drives.push_back("D=" + d.path);
    return s;
  }
};

// The index pane's rows from the top while they hold text, trailing blanks
// dropped.
std::vector<std::string> tree_rows(const screen_shot& s) {
  std::vector<std::string> out;
  for (int row = 3; row <= 22; row++) {
    std::string t = text_at(s, 13, row, 27);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.empty()) break;
    out.push_back(t);
  }
  return out;
}

std::string tree_attrs(const screen_shot& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; i++) out += attrs_at(s, 13, 3 + (int)i, 1) + (i + 1 < n ? " " : "");
  return out;
}

// The tree's rows below the first as paths ("CAD", "CAD\\DATA"), from their
// indents of two columns a level, in the order shown.
std::vector<std::string> tree_paths(const screen_shot& s) {
  std::vector<std::string> rows = tree_rows(s), out, way;
  for (size_t i = 1; i < rows.size(); i++) {
    size_t indent = rows[i].find_first_not_of(' ');
    way.resize(std::min(way.size(), indent < 2 ? 0 : indent / 2 - 1));
    way.push_back(rows[i].substr(indent));
    std::string path;
    for (const std::string& w : way) path += (path.empty() ? "" : "\\") + w;
    out.push_back(path);
  }
  return out;
}

// The attribute of each path's row (tree_paths), by path.
std::map<std::string, std::string> tree_marks(const screen_shot& s) {
  std::map<std::string, std::string> out;
  std::vector<std::string> paths = tree_paths(s);
  for (size_t i = 0; i < paths.size(); i++) out[paths[i]] = attrs_at(s, 13, 4 + (int)i, 1);
  return out;
}

// Whether the paths are those of a walk that goes depth first, whatever
// order it takes the folders of a folder in: each path's parent is the path
// before it or on the way to it.
::testing::AssertionResult depth_first(const std::vector<std::string>& paths) {
  for (size_t i = 1; i < paths.size(); i++) {
    size_t cut = paths[i].rfind('\\');
    if (cut == std::string::npos) continue;
    std::string parent = paths[i].substr(0, cut), before = paths[i - 1];
    if (before != parent && before.rfind(parent + "\\", 0) != 0)
      return ::testing::AssertionFailure() << paths[i] << " comes after " << before;
  }
  return ::testing::AssertionSuccess();
}

std::set<std::string> set_of(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

TEST(Tree, ReadsTheWholeTreeDepthFirstWithMarksAndWritesTheListing) {
  cad_drive c;
  run_result r = run_ziz(c.run().then("tree", keys("T")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 2u);
  const screen_shot& s = r.screen("tree");
  EXPECT_SHOWS(s, cells_at(13, 3, 27), "＜親ディレクトリ＞");
  std::vector<std::string> paths = tree_paths(s);
  EXPECT_TRUE(depth_first(paths));
  EXPECT_EQ(set_of(paths),
            (std::set<std::string>{"CAD", "CAD\\DATA", "CAD\\DATA\\SUB", "CAD\\OLD"}));
  // The cursor on the selector's own folder; only DATA holds drawings.
  EXPECT_ATTR(s, cell_at(13, 3), 0x1A);
  EXPECT_EQ(tree_marks(s),
            (std::map<std::string, std::string>{
                {"CAD", "9A"}, {"CAD\\DATA", "1C"}, {"CAD\\DATA\\SUB", "1A"}, {"CAD\\OLD", "1A"}}));
  // The listing in the order of the rows.
  std::vector<std::string> listing = {"no:1 name:＜親ディレクトリ＞"};
  for (const std::string& p : paths)
    listing.push_back("no:" + std::to_string(listing.size() + 1) + " name:D:\\" + p + "\\");
  EXPECT_EQ(c.d.read("dd.dd"), dos_lines(listing));
  // The progress window has gone without a trace.
  EXPECT_SHOWS(s, cells_at(41, 11, 38), std::string(38, ' '));
}

TEST(Tree, MarksFollowThePatternOfBackups) {
  cad_drive c;
  c.d.write("CAD/OLD/PLAN.BAK", "x");
  run_result r = run_ziz(c.run().then(keys("B")).then("tree", keys("T")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  // Only OLD holds a backup now.
  EXPECT_EQ(tree_marks(r.screen("tree")),
            (std::map<std::string, std::string>{
                {"CAD", "9A"}, {"CAD\\DATA", "1A"}, {"CAD\\DATA\\SUB", "1A"}, {"CAD\\OLD", "1C"}}));
}

TEST(Tree, SecondTNarrowsToMarkedDirectoriesAndThirdReadsAgain) {
  cad_drive c;
  run_result r = run_ziz(c.run()
                             .then(keys("T"))
                             .then("narrowed", keys("T"))
                             .then("read again", keys("T"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 4u);
  const screen_shot& narrowed = r.screen("narrowed");
  EXPECT_EQ(tree_rows(narrowed), (std::vector<std::string>{"＜親ディレクトリ＞", "D:\\CAD\\DATA"}));
  EXPECT_EQ(tree_attrs(narrowed, 2), "1A 9C");
  EXPECT_EQ(tree_rows(r.screen("read again")).size(), 5u);
  EXPECT_ATTR(r.screen("read again"), cell_at(13, 4), 0x9A);
}

TEST(Tree, ATreeAtADriveRootHasTheRootAsItsFirstEntry) {
  // The second selector names D:\; the cursor goes there first.
  cad_drive c;
  run_result r = run_ziz(c.run()
                             .then(keys("Right"))
                             .then(keys("Down"))
                             .then(keys("Enter"))
                             .then("tree", keys("T"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 5u);
  const screen_shot& s = r.screen("tree");
  std::vector<std::string> rows = tree_rows(s);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "D:\\");
  EXPECT_EQ(rows[1], "    CAD");
  EXPECT_ATTR(s, cell_at(13, 4), 0x9A);
  std::string listing = c.d.read("dd.dd");
  EXPECT_EQ(listing.substr(0, 32), "no:1 name:D:\\\r\nno:2 name:D:\\CAD\\");
}

TEST(Tree, TheFileListStaysWithTheTreesOwnDirectory) {
  // The walk ends in E:\TOP\SUB; Z then rescans E:\TOP, which has no drawing.
  small_drive d("C:\\ZO_DUV\nE\nE:\\TOP\\\n");
  temp_dir e;
  write_drawing(e, "TOP/SUB/S.RUD", "s", "");
  scenario sc = d.run();
  sc.drives.push_back("E=" + e.path);
  run_result r = run_ziz(sc.then("tree", keys("T")).then("rescanned", keys("Z")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  EXPECT_EQ(tree_attrs(r.screen("tree"), 3), "1A 9A 1C");
  EXPECT_SHOWS(r.screen("rescanned"), cells_at(41, 3, 8), std::string(8, ' '));
}

TEST(Tree, SmallTreesPutTheCursorOnTheirLastRow) {
  // A root without subdirectories: one entry, the cursor on it.  A
  // directory without subdirectories: the parent entry and itself.
  struct {
    const char* selector;
    std::vector<std::string> rows;
    int cursor_row;
  } cases[] = {
      {"E:\\", {"E:\\"}, 3},
      {"E:\\ONLY\\", {"＜親ディレクトリ＞", "  ONLY"}, 4},
  };
  for (const auto& k : cases) {
    small_drive d(std::string("C:\\ZO_DUV\nE\n") + k.selector + "\n");
    temp_dir e;
    if (std::string(k.selector).size() > 3) e.mkdir("ONLY");
    scenario sc = d.run();
    sc.drives.push_back("E=" + e.path);
    run_result r = run_ziz(sc.then("tree", keys("T")).then(keys("q")));
    ASSERT_EQ(r.crash, "") << k.selector;
    ASSERT_EQ(r.waits.size(), 2u);
    EXPECT_EQ(tree_rows(r.screen("tree")), k.rows) << k.selector;
    EXPECT_ATTR(r.screen("tree"), cell_at(13, k.cursor_row), 0x9A) << k.selector;
  }
}

TEST(Tree, TTTKeepsTheIndexCountForTheWayBack) {
  // One index entry goes onto the stack; the tree display must not lose the
  // list's count, so quitting writes the one that is left, and I shows the
  // index again.
  struct {
    const char* after;
    std::string file;
    std::string first_row;
  } cases[] = {
      {"q", "C:\\DATA\\CAD2\n", ""},
      {"I", "C:\\DATA\\CAD1\nC:\\DATA\\CAD2\n", "C:\\DATA\\CAD1"},
  };
  for (const auto& k : cases) {
    cad_drive c;
    c.root.write("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\CAD1\nC:\\DATA\\CAD2\n", true);
    scenario sc = c.run();
    sc.then(keys("Left")).then(keys("Del")).then(keys("T")).then(keys("T")).then(keys("T"));
    if (std::string(k.after) == "I") sc.then("index again", keys("I"));
    run_result r = run_ziz(sc.then(keys("q")));
    ASSERT_EQ(r.crash, "") << k.after;
    if (!k.first_row.empty()) {
      const screen_shot& s = r.screen("index again");
      EXPECT_SHOWS(s, cells_at(13, 3, 12), k.first_row);
      EXPECT_SHOWS(s, cells_at(13, 4, 12), "C:\\DATA\\CAD2");
      // The reloaded list keeps the change flag: quitting writes it as read,
      // which leaves the file as it is.
      EXPECT_EQ(c.root.read("ZO_DUV/ZE_RADA0.000"), "C:\\DATA\\CAD1\nC:\\DATA\\CAD2\n");
    } else {
      EXPECT_EQ(c.root.read("ZO_DUV/ZE_RADA0.000"), k.file);
    }
  }
}

TEST(Tree, PlainFilesAndLinksBackDoNotHideOrRepeatDirectories) {
  // Files mixed among the directories, and a link from deep inside back to
  // the top: every real directory once, the link not at all.  A link to a
  // sibling folder is no way back up the path to it: it is a directory of
  // its own, with the sibling's contents, unless the walk has been in the
  // sibling already.  The link goes each way, so that both happen whatever
  // order the host gives the folders in.
  struct {
    const char* link;    // below D:\CAD
    const char* target;  // its sibling
  } cases[] = {{"OLD\\UP", "DATA"}, {"DATA\\UP", "OLD"}};
  int walked_through_a_link = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.link);
    cad_drive c;
    c.d.mkdir("CAD/OLD/IN");
    for (int i = 0; i < 12; i++) c.d.write("CAD/F" + std::to_string(i) + ".TXT", "x");
    for (const char* n : {"CAD/A1", "CAD/B2", "CAD/C3"}) c.d.mkdir(n);
    ASSERT_EQ(symlink((c.d.path + "/CAD").c_str(), (c.d.path + "/CAD/DATA/SUB/BACK").c_str()), 0);
    std::string link = std::string(k.link).replace(std::string(k.link).find('\\'), 1, "/");
    ASSERT_EQ(symlink((c.d.path + "/CAD/" + k.target).c_str(), (c.d.path + "/CAD/" + link).c_str()),
              0);
    run_result r = run_ziz(c.run().then("tree", keys("T")).then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), 2u);
    std::string listing = c.d.read("dd.dd");
    for (const char* n : {"A1", "B2", "C3", "DATA", "DATA\\SUB", "OLD", "OLD\\IN"})
      EXPECT_NE(listing.find(std::string("D:\\CAD\\") + n + "\\\r\n"), std::string::npos) << n;
    EXPECT_EQ(listing.find("BACK"), std::string::npos);
    std::string cad = "D:\\CAD\\",
                link_dir = std::string(k.link).substr(0, std::string(k.link).find('\\'));
    bool target_first = listing.find(cad + k.target + "\\") < listing.find(cad + link_dir + "\\");
    bool through = listing.find(cad + k.link + "\\") != std::string::npos;
    EXPECT_EQ(through, !target_first) << listing;
    // The parent entry and eight folders, and through the link the sibling
    // and its one folder again.
    std::vector<std::string> paths = tree_paths(r.screen("tree"));
    EXPECT_TRUE(depth_first(paths));
    EXPECT_EQ(paths.size(), through ? 10u : 8u);
    walked_through_a_link += through;
  }
  EXPECT_EQ(walked_through_a_link, 1)
      << "the host gave the two drives' folders in different orders";
}

TEST(Tree, FoldersReachedAgainThroughLinksAreNotWalkedAgain) {
  // Links between sibling folders, each way, and one to a cousin: every
  // folder is walked at its own place, and through a link only when the walk
  // has not been in it yet.
  cad_drive c;
  c.d.mkdir("CAD/A/DEEP");
  c.d.mkdir("CAD/B");
  ASSERT_EQ(symlink((c.d.path + "/CAD/B").c_str(), (c.d.path + "/CAD/A/TOB").c_str()), 0);
  ASSERT_EQ(symlink((c.d.path + "/CAD/A").c_str(), (c.d.path + "/CAD/B/TOA").c_str()), 0);
  ASSERT_EQ(symlink((c.d.path + "/CAD/OLD").c_str(), (c.d.path + "/CAD/A/DEEP/OLD").c_str()), 0);
  run_result r = run_ziz(c.run().then("tree", keys("T")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 2u);
  std::string listing = c.d.read("dd.dd");
  for (const char* n : {"A", "A\\DEEP", "B", "DATA", "DATA\\SUB", "OLD"})
    EXPECT_NE(listing.find(std::string("D:\\CAD\\") + n + "\\\r\n"), std::string::npos) << n;
  EXPECT_EQ(listing.find("TOA\\TOB"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("TOB\\TOA"), std::string::npos) << listing;
  // The parent entry and the seven folders, and at most the way into A or
  // B through the other, with what it holds.
  EXPECT_EQ(listing.find("no:13 "), std::string::npos) << listing;
}

TEST(Tree, FoldersThatCannotBeEnteredAreLeftOut) {
  // SHUT may be read but not entered (no x); as root the program runs as
  // nobody, so that this holds.
  cad_drive c;
  c.d.mkdir("CAD/SHUT/IN");
  open_to_all(c.d.path);
  open_to_all(c.root.path);
  namespace fs = std::filesystem;
  fs::permissions(c.d.path + "/CAD/SHUT",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  scenario sc = c.run().then("tree", keys("T")).then(keys("q"));
  sc.as_nobody = true;
  run_result r = run_ziz(sc);
  fs::permissions(c.d.path + "/CAD/SHUT", fs::perms::all);
  ASSERT_EQ(r.crash, "");
  std::string listing = c.d.read("dd.dd");
  EXPECT_NE(listing.find("D:\\CAD\\OLD\\"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("SHUT"), std::string::npos) << listing;
  EXPECT_EQ(tree_rows(r.screen("tree")).size(), 5u);
}

TEST(Tree, PathsBeyondAnEntryAreLeftOutAndTheWindowKeepsItsBorder) {
  // D:\CAD\ and six names of 8 make 61 bytes; one more level of one
  // letter makes 63, the most an entry holds, and of two letters 64.
  cad_drive c;
  std::string deep = "CAD";
  for (int i = 0; i < 6; i++) deep += "/ABCDEFGH";
  c.d.mkdir(deep + "/X");
  c.d.mkdir(deep + "/YY");
  run_result r = run_ziz(c.run().then("tree", keys("T")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  std::string listing = c.d.read("dd.dd");
  std::string dos = "D:\\CAD";
  for (int i = 0; i < 6; i++) dos += "\\ABCDEFGH";
  EXPECT_NE(listing.find(dos + "\\X\\\r\n"), std::string::npos);
  EXPECT_EQ(listing.find("YY"), std::string::npos);
  // The long names were shown in the window's interior only.
  for (int row = 10; row <= 13; row++)
    EXPECT_SHOWS(r.screen("tree"), cells_at(59, row, 20), std::string(20, ' ')) << row;
}

// A root that takes no new file: T says so the first time for its drive,
// then not again in that run, nor after a launch in the next start that
// the state file leads (ziz-run's); a start without it says it again.  The
// tree works each time.
TEST(Tree, ARootThatTakesNoListingIsSaidOnce) {
  cad_drive c;
  c.root.write("ZIZ/ROZERE.DAT", "#0% std\nrun %zivedo%\n#2! app\nx\n##\n");
  temp_dir state_dir;
  open_to_all(c.root.path);
  open_to_all(c.d.path);
  open_to_all(state_dir.path);
  namespace fs = std::filesystem;
  fs::permissions(c.d.path,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::string failed = "次のファイルを保存できませんでした。";
  auto start = [&](bool with_state) {
    scenario s = c.run();
    s.as_nobody = true;
    if (with_state) s.state_file = state_dir.path + "/state";
    return s;
  };
  run_result r = run_ziz(start(true)
                             .then("first", keys("T"))
                             .then("closed", keys("Space"))
                             .then("again", keys("T"))
                             .then("third", keys("T"))
                             .then(keys("M"))
                             .then(keys("2")));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(r.status, 1) << "the application launched";
  EXPECT_TRUE(
      shows_failure(r.screen("first"), failed, "D:\\dd.dd", "（アクセスが許可されていません）"));
  for (const char* later : {"again", "third"}) {
    EXPECT_FALSE(screen_has(r.screen(later), failed)) << later << "\n"
                                                      << screen_text(r.screen(later));
    EXPECT_EQ(tree_paths(r.screen(later)).empty(), false) << later;
  }
  EXPECT_FALSE(fs::exists(c.d.path + "/dd.dd"));

  // Back in the tree it left, read anew, then read again with T T.
  r = run_ziz(start(true).then(keys("T")).then("tree", keys("T")).then(keys("q")));
  for (const char* s : {"start", "tree"}) {
    EXPECT_FALSE(screen_has(r.screen(s), failed)) << "the next start of the same run\n"
                                                  << screen_text(r.screen(s));
    EXPECT_EQ(tree_paths(r.screen(s)).size(), 4u) << screen_text(r.screen(s));
  }

  r = run_ziz(start(false).then("tree", keys("T")).then(keys("q")));
  EXPECT_TRUE(screen_has(r.screen("tree"), failed)) << "a start of its own";
}

TEST(Tree, TakesAtMost399Entries) {
  cad_drive c;
  for (int i = 0; i < 420; i++) c.d.mkdir("CAD/MANY/D" + std::to_string(i));
  run_result r = run_ziz(c.run().then(keys("T")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  std::string listing = c.d.read("dd.dd");
  EXPECT_NE(listing.find("no:399 name:"), std::string::npos);
  EXPECT_EQ(listing.find("no:400 "), std::string::npos);
}

}  // namespace
