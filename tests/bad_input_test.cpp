// Files that other programs wrote and users edited by hand, disks that fill
// up, files that go away: each row ends in a clear outcome, and no
// configuration file, index file or drawing is lost or corrupted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "tests/fixtures.h"

namespace {

namespace fs = std::filesystem;

// The files of these rows are not what our own tools would write: dos_lines
// puts the broken bytes of their lines in as they are.
const std::string kb(1000, 'N');

// A drive with two selectors (DATA, WORK), a drawing in each, and whatever
// the row puts on it.  The cursor starts on the drawing in C:\DATA.
struct bad_drive : small_drive {
  bad_drive() : small_drive("") {
    root.write("ZIZ/ZIZ.CFG", dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "WORK", "C:\\WORK\\"}),
               true);
    // Section 0 is the one Enter launches when no other was chosen. The script then begins with a
    // "set zivedo=" line, which gives the %zivedo% of this body its drawing.
    root.write("ZIZ/ROZERE.DAT", dos_lines({"#0% std", "run %zivedo%", "##"}), true);
    write_drawing(root, "DATA/P.RUD", "plan", "one");
    write_drawing(root, "WORK/W.RUD", "work", "");
  }
  std::string file(const std::string& rel) const { return root.read(rel); }
  void put(const std::string& rel, const std::string& bytes) const { root.write(rel, bytes, true); }
  // This looks at the host's disk and not through the program, so the spelling counts where the
  // host tells case apart. fs::exists throws when a directory on the way may not be searched, one
  // more reason to open the drive again before a check.
  bool has(const std::string& rel) const { return fs::exists(root.path + "/" + rel); }
};

// Each burst is a list of key names; the first holds one key.  The screen
// each leaves is called after it: "after Down Del".
scenario with(const bad_drive& d, const std::vector<std::string>& bursts) {
  scenario s = d.run();
  // The name comes from the burst, so a burst given twice leaves two screens of one name. A row
  // may repeat one, as "Escape" in the batch template rows, as long as no check asks for that
  // screen.
  for (const std::string& b : bursts) s.then("after " + b, keys(b));
  return s;
}

// The rows of the panes, from 1.
cells selector_row(int row) { return cells_at(1, row + 2, 11); }
cells index_row(int row) { return cells_at(13, row + 2, 27); }
cells file_row(int row) { return cells_at(41, row + 2, 38); }

// A table row: what is on the disk, the keys, and what must hold after.
struct bad_case {
  const char* what;
  // Runs on a drive already filled by the constructor and before the program starts, so a row
  // writes only what differs. The rows' lambdas may hold the test's strings by reference, since
  // those outlive the call that runs the table.
  std::function<void(bad_drive&)> put;
  std::vector<std::string> bursts;
  std::function<void(const bad_drive&, const run_result&)> check;
  // Last and with a default, so a row that needs no limit leaves it out. The full disk rows give
  // 1000, the largest size in bytes a file may reach while the program runs.
  long fsize_limit = 0;
};

// The asserts return from this function, so a crash or a program still waiting ends the table and
// the rows after it do not run. A failed EXPECT inside a check lets them go on.
void run_cases(const std::vector<bad_case>& cases) {
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new drive for each row: what one row deletes or rewrites never reaches the next.
    bad_drive d;
    c.put(d);
    scenario s = with(d, c.bursts);
    s.fsize_limit = c.fsize_limit;
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    // The last burst of a row has to end the program, with q or with an Enter that launches. A row
    // that stops at an open window or question fails here before its check is called.
    ASSERT_FALSE(r.script_ended) << "the program was still waiting for keys";
    c.check(d, r);
  }
}

// ---------------------------------------------------------------------------

TEST(BadInput, ConfigurationFile) {
  // The length is given because a string made from a plain literal would end at the NUL. The 5
  // bytes are D, A, NUL, T, A; the pane may show two of them, but the file must keep all five.
  const std::string nul = dos_lines({"C:\\ZO_DUV", std::string("DA\0TA", 5), "C:\\DATA\\", "WORK",
                                     "C:\\WORK\\", "TOOLS", "C:\\TOOLS\\"});
  // 0x81 opens a two-byte CP932 character, but 0x20 is below 0x40, where second bytes begin, so
  // the pair is broken. A bell, an escape and 0xFF, which is no CP932 character, follow.
  const std::string odd = dos_lines({"C:\\ZO_DUV", "\x81\x20\x07\x1b\xff", "C:\\DATA\\"});
  const std::string long_name =
      dos_lines({"C:\\ZO_DUV", kb, "C:\\DATA\\", "WORK", "C:\\WORK\\", "TOOLS", "C:\\TOOLS\\"});
  const std::string no_end = "C:\\ZO_DUV\r\nDATA\r\nC:\\DATA\\";
  std::vector<std::string> many = {"C:\\ZO_DUV"};
  // The CAD line and 149 pairs make 299 lines. LAST is the 300th, a name with no path line after
  // it, so the file also ends in the middle of a selector.
  for (int i = 1; i <= 149; i++) {
    many.push_back("S");
    many.back() += std::to_string(i);
    many.push_back(i % 2 ? "C:\\DATA\\" : "C:\\WORK\\");
  }
  many.push_back("LAST");  // 300 lines
  const std::string three_hundred = dos_lines(many);
  // Three lines of 11, 6 and 10 bytes come first, 27 in all, then lines of 100 bytes until the
  // size reaches 10,000,027. Read as selectors, the junk lines pair up as name and path.
  std::string huge = dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\"});
  while (huge.size() < 10'000'000) huge += std::string(98, 'x') + "\r\n";

  // Del on selector 2, then Enter to the question.
  const std::vector<std::string> del_2 = {"Right", "Down Del", "Enter", "q"};
  const std::vector<std::string> ins_new = {"Right", "Ins", "N E W Enter", "q"};
  run_cases({
      {"a NUL byte in a name: the name ends there, the lines after stay in step",
       [&](bad_drive& d) { d.put("ZIZ/ZIZ.CFG", nul); }, del_2,
       [&](const bad_drive& d, const run_result& r) {
         const screen_shot& s = r.screen("after Right");
         EXPECT_SHOWS(s, selector_row(1), "DA");
         EXPECT_SHOWS(s, selector_row(2), "WORK");
         EXPECT_SHOWS(s, selector_row(3), "TOOLS");
         // The first cell of the first file row. P stands for P.RUD in C:\DATA, so the path line
         // after the broken name was still taken as the path; read one line out of step, the list
         // would come from somewhere else.
         EXPECT_SHOWS(r.screen("start"), cells_at(41, 3, 1), "P");
         EXPECT_EQ(d.file("ZIZ/ZIZ.CFG"), dos_lines({"C:\\ZO_DUV", std::string("DA\0TA", 5),
                                                     "C:\\DATA\\", "TOOLS", "C:\\TOOLS\\"}));
       }},
      {"invalid CP932 and control bytes in a name: shown as placeholders, kept as bytes",
       [&](bad_drive& d) { d.put("ZIZ/ZIZ.CFG", odd); }, ins_new,
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_SHOWS(r.screen("start"), cells_at(41, 3, 1), "P");
         EXPECT_EQ(d.file("ZIZ/ZIZ.CFG"), odd + dos_lines({"NEW", "C:\\DATA\\"}));
       }},
      {"a name line of 1 KB: its start is shown, the line is kept whole",
       [&](bad_drive& d) { d.put("ZIZ/ZIZ.CFG", long_name); }, del_2,
       [&](const bad_drive& d, const run_result& r) {
         // The pane is 11 cells wide, so 11 of the 1000 letters show. WORK on row 2 proves that
         // the rest of the long line was not taken for further lines.
         EXPECT_SHOWS(r.screen("after Right"), selector_row(1), kb.substr(0, 11));
         EXPECT_SHOWS(r.screen("after Right"), selector_row(2), "WORK");
         EXPECT_EQ(d.file("ZIZ/ZIZ.CFG"),
                   dos_lines({"C:\\ZO_DUV", kb, "C:\\DATA\\", "TOOLS", "C:\\TOOLS\\"}));
       }},
      {"no line end after the last line: a new selector goes on a line of its own",
       [&](bad_drive& d) { d.put("ZIZ/ZIZ.CFG", no_end); }, ins_new,
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_SHOWS(r.screen("start"), cells_at(41, 3, 1), "P");
         EXPECT_EQ(d.file("ZIZ/ZIZ.CFG"), no_end + "\r\n" + dos_lines({"NEW", "C:\\DATA\\"}));
       }},
      {"300 lines: the pane lists the first 49 selectors, the rest stay in the file",
       [&](bad_drive& d) { d.put("ZIZ/ZIZ.CFG", three_hundred); }, del_2,
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_SHOWS(r.screen("after Right"), selector_row(1), "S1");
         std::vector<std::string> kept = many;
         // Element 0 is the CAD line, 1 and 2 are S1 with its path, and 3 and 4 are S2 with its
         // path, the pair Del took. All the others must still be there, also those beyond the 49
         // the pane lists.
         kept.erase(kept.begin() + 3, kept.begin() + 5);
         EXPECT_EQ(d.file("ZIZ/ZIZ.CFG"), dos_lines(kept));
       }},
      {"10 MB: read to its end, rewritten whole", [&](bad_drive& d) { d.put("ZIZ/ZIZ.CFG", huge); },
       del_2,
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_SHOWS(r.screen("after Right"), selector_row(1), "DATA");
         std::string want = huge;
         // The first x is at offset 27, right after selector 1, and two lines of 100 bytes are
         // 200. Taking them from the expected text leaves just what the rewritten file must hold.
         want.erase(want.find("xxx"), 2 * 100);  // selector 2: two lines of junk
         EXPECT_EQ(d.file("ZIZ/ZIZ.CFG"), want);
       }},
  });
}

TEST(BadInput, IndexFile) {
  // 13 bytes: nine up to the A, the NUL, the B and the line end. Del must take all 13, though the
  // entry it works on ends at the NUL.
  const std::string nul = std::string("C:\\DATA\\A\0B\r\n", 13) + "C:\\DATA\\C\r\n";
  const std::string odd = dos_lines({"C:\\DATA\\\x07\x81", "C:\\DATA\\C"});
  const std::string long_line = dos_lines({"C:\\" + kb, "C:\\DATA\\C"});
  std::string five_thousand;
  for (int i = 1; i <= 5000; i++) five_thousand += "C:\\DATA\\D" + std::to_string(i) + "\r\n";
  std::string huge;
  while (huge.size() < 10'000'000) huge += "C:\\DATA\\" + std::string(80, 'H') + "\r\n";

  // Del on the first entry: a change the quit writes back.
  const std::vector<std::string> del_first = {"Left", "Del", "q"};
  // The file as it was, without its first line: the one entry taken.
  auto first_line_gone = [](const std::string& bytes) {
    // The check holds its own copy of the bytes, so it does not depend on the string it was made
    // from. For the NUL row the find stops at byte 12, and from byte 13 on only the line of
    // C:\DATA\C is left.
    return [bytes](const bad_drive& d, const run_result& r) {
      EXPECT_EQ(r.status, 0);
      // Compared inside EXPECT_TRUE with a short message, because EXPECT_EQ would print both files
      // on a failure, and those can be 10 MB each.
      EXPECT_TRUE(d.file("ZO_DUV/ZE_RADA0.000") == bytes.substr(bytes.find('\n') + 1))
          << "the index file is not the old one less its first line";
    };
  };
  run_cases({
      {"a NUL byte: the entry ends there, the next line is an entry of its own; Del takes the "
       "line whole",
       [&](bad_drive& d) { d.put("ZO_DUV/ZE_RADA0.000", nul); }, del_first,
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_SHOWS(r.screen("after Left"), index_row(1), "C:\\DATA\\A");
         EXPECT_SHOWS(r.screen("after Left"), index_row(2), "C:\\DATA\\C");
         first_line_gone(nul)(d, r);
       }},
      {"control bytes and invalid CP932: shown, and written back as they are",
       [&](bad_drive& d) { d.put("ZO_DUV/ZE_RADA0.000", odd); },
       {"Left", "Down Del", "q"},
       [&](const bad_drive& d, const run_result& r) {
         // Down Del takes the second entry. What stays is the line with the bell and the lone
         // 0x81, so a save that went through the text on the screen would be caught here.
         EXPECT_EQ(d.file("ZO_DUV/ZE_RADA0.000"), dos_lines({"C:\\DATA\\\x07\x81"}));
       }},
      {"a line of 1 KB: no entry, kept as it is when the entries around it change",
       [&](bad_drive& d) { d.put("ZO_DUV/ZE_RADA0.000", long_line); }, del_first,
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_SHOWS(r.screen("start"), index_row(1), "C:\\DATA\\C");
         EXPECT_EQ(d.file("ZO_DUV/ZE_RADA0.000"), dos_lines({"C:\\" + kb}));
       }},
      {"5000 entries: the list shows 999, a change keeps the others",
       [&](bad_drive& d) { d.put("ZO_DUV/ZE_RADA0.000", five_thousand); }, del_first,
       first_line_gone(five_thousand)},
      {"10 MB: the same", [&](bad_drive& d) { d.put("ZO_DUV/ZE_RADA0.000", huge); }, del_first,
       first_line_gone(huge)},
      {"after an index the list cannot hold, E still creates the data directory's index",
       [&](bad_drive& d) { d.put("ZO_DUV/ZE_RADA0.000", five_thousand); },
       {"E", "Enter", "q"},
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_TRUE(d.has("DATA/ZE_RADA0.000"));
         EXPECT_EQ(d.file("DATA/ZE_RADA0.000"), "");
         // E turns to another index, and neither that nor the quit may write the old one back from
         // the list, which holds 999 of the 5000 entries.
         EXPECT_TRUE(d.file("ZO_DUV/ZE_RADA0.000") == five_thousand);
       }},
      {"no line end after the last entry: the line stays as it was",
       [&](bad_drive& d) { d.put("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\A\r\nC:\\DATA\\B"); }, del_first,
       [&](const bad_drive& d, const run_result& r) {
         // Only the line of A goes. The line of B did not change, so no line end is added to it.
         EXPECT_EQ(d.file("ZO_DUV/ZE_RADA0.000"), "C:\\DATA\\B");
       }},
  });
}

TEST(BadInput, BatchTemplate) {
  std::string huge;
  while (huge.size() < 10'000'000) huge += std::string(98, 'b') + "\r\n";
  const std::string set_line = "set zivedo=C:\\DATA\\P.RUD\r\n";
  // Makes the check for a launch: status 1, and a script of the set line followed by exactly this
  // body. Since Enter ends the program, these rows need no q.
  auto script_is = [&](const std::string& body) {
    return [=](const bad_drive& d, const run_result& r) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(d.file("ZIZ/vaduzu.bat"), set_line + body);
    };
  };
  run_cases({
      {"a NUL byte in a body line: copied as it is, the next header still ends the section",
       [](bad_drive& d) {
         // The 7 counts r, u, n, NUL, x and the line end. With a plain literal the body would stop
         // at the NUL, and the row would test nothing.
         d.put("ZIZ/ROZERE.DAT",
               "#0% a\r\n" + std::string("run\0x\r\n", 7) + "#1% b\r\nother\r\n##\r\n");
       },
       {"Enter"},
       script_is(std::string("run\0x\r\n", 7))},
      {"a header line of 1 KB: none of it goes into the script",
       [](bad_drive& d) {
         d.put("ZIZ/ROZERE.DAT", dos_lines({"#0% " + kb, "run", "##"}));
       },
       {"Enter"},
       script_is("run\r\n")},
      {"a body line of 1 KB: copied whole",
       [](bad_drive& d) {
         d.put("ZIZ/ROZERE.DAT", dos_lines({"#0% a", "run " + kb, "##"}));
       },
       {"Enter"},
       script_is("run " + kb + "\r\n")},
      {"control bytes and invalid CP932 in the titles: the menu shows and closes",
       [](bad_drive& d) {
         // Both menus are opened over the broken titles and left with Escape, which chooses
         // nothing. The last Enter therefore still launches section 0, and "run" shows that the
         // menus changed neither the choice nor the template.
         d.put("ZIZ/ROZERE.DAT", dos_lines({"#0%\x07\x1b\x81 t", "run", "#1!\xff\xfe", "x", "##"}));
       },
       {"Ctrl+M", "Escape", "M", "Escape", "Enter"},
       script_is("run\r\n")},
      {"no line end and no end line: the section runs to the end of the file",
       [](bad_drive& d) { d.put("ZIZ/ROZERE.DAT", "#0% a\r\nrun"); },
       {"Enter"},
       script_is("run")},
      {"10 MB before the first section",
       [&](bad_drive& d) {
         d.put("ZIZ/ROZERE.DAT", huge + dos_lines({"#0% a", "run", "##"}));
       },
       {"Enter"},
       script_is("run\r\n")},
  });
}

TEST(BadInput, DrawingHeaders) {
  // The comments of a drawing begin after 40 bytes, as the rows built on this show: comment 1 runs
  // to the first line end and comment 2 to the next. The 5 bytes of B.RUD do not reach that far,
  // so its row is a bare slash.
  const std::string header(40, '\x01');
  std::string huge = header + "big\r\nfile\r\n";
  huge.resize(10'000'000, '\x02');
  run_cases({
      {"NUL, control bytes and invalid CP932 in the comments; drawings too short to hold any",
       [&](bad_drive& d) {
         d.put("DATA/A.RUD", header + std::string("\x07\x1b\x81 c\0hidden\r\nsecond\r\n", 21));
         d.put("DATA/B.RUD", "short");
         d.put("DATA/C.RUD", "");
         d.put("DATA/D.RUD", huge);
         d.put("DATA/E.RUD", header + std::string(100, 'c'));  // no line end at all
       },
       {"A", "P", "Escape", "q"},
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         // Bell and line feed show as blanks, ESC and a broken pair as
         // placeholders; comment 1 of E takes 32 bytes, the pane shows 29.
         const std::string rows[] = {"A         ␛· c/second",
                                     "B        /",
                                     "C        /",
                                     "D        big /file",
                                     "E        " + std::string(29, 'c'),
                                     "P        plan /one"};
         // A sorts the list by name, so row i is known whatever order the directory gave. A name
         // and its blanks take 9 of the 38 cells, which leaves 29 for the comments: E fills them
         // with c and its slash falls outside.
         for (int i = 1; i <= 6; i++) EXPECT_SHOWS(r.screen("after A"), file_row(i), rows[i - 1]);
         EXPECT_TRUE(screen_has(r.screen("after P"), "A.RUD"))  // P on A
             << screen_text(r.screen("after P"));
         EXPECT_EQ(d.file("DATA/D.RUD"), huge);
       }},
  });
}

// ---------------------------------------------------------------------------

TEST(BadInput, LargeAndEndlessDirectories) {
  run_cases({
      {"10000 drawings: the list holds 4000 and stays usable",
       [](bad_drive& d) {
         for (int i = 0; i < 10000; i++) {
           char name[32];
           snprintf(name, sizeof name, "DATA/D%05d.RUD", i);
           d.put(name, "");
         }
       },
       {"A", "R", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         // The list is the first 4000 the directory gives: by name, its first
         // page holds their first names, reversed their last.
         std::vector<std::string> names;
         // The test repeats the program's cut by taking the first 4000 names in the order the
         // directory gives them, before it sorts. It counts on both walks giving the same order.
         // P.RUD lies there too, so it may be among them.
         for (const auto& e : fs::directory_iterator(d.root.path + "/DATA"))
           if (names.size() < 4000) names.push_back(e.path().stem().string());
         std::sort(names.begin(), names.end());
         for (int row = 1; row <= 20; row++) {
           EXPECT_SHOWS(r.screen("after A"), cells_at(41, row + 2, 8), names[row - 1]);
           // Reversed, row 1 holds the last name, names[3999], and row 20 holds names[3980].
           EXPECT_SHOWS(r.screen("after R"), cells_at(41, row + 2, 8), names[4000 - row]);
         }
       }},
      {"a tree deeper than any path can hold: T ends, every entry whole",
       [](bad_drive& d) {
         std::string path = "DATA";
         for (int i = 0; i < 40; i++) path += "/ABCDEFGH";
         d.root.mkdir(path);
       },
       {"T", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         std::istringstream listing(d.file("dd.dd"));
         std::string line;
         int n = 0;
         while (std::getline(listing, line)) {
           if (line.find("name:C:\\") == std::string::npos) continue;  // the parent entry
           n++;
           std::string name = line.substr(line.find("name:") + 5);
           if (!name.empty() && name.back() == '\r') name.pop_back();
           EXPECT_LE(name.size(), 63u) << name;
           EXPECT_EQ(name.back(), '\\') << name;
         }
         // Without this an empty or missing listing would pass, since the loop would have nothing
         // to check.
         EXPECT_GT(n, 3);
       }},
      {"links in a loop and a link back: T ends",
       [](bad_drive& d) {
         d.root.mkdir("DATA/A");
         d.root.mkdir("DATA/B");
         // A link's target is read from the directory the link is in, so A\L leads to B, B\M leads
         // to A, and UP leads from DATA back to the root. Followed blindly, the walk would go
         // A\L\M\L without end.
         fs::create_directory_symlink("../B", d.root.path + "/DATA/A/L");
         fs::create_directory_symlink("../A", d.root.path + "/DATA/B/M");
         fs::create_directory_symlink("..", d.root.path + "/DATA/UP");
       },
       {"T", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         std::string listing = d.file("dd.dd");
         // Each folder at its own place; no way round through the links.
         EXPECT_NE(listing.find("C:\\DATA\\A\\\r\n"), std::string::npos) << listing;
         EXPECT_NE(listing.find("C:\\DATA\\B\\\r\n"), std::string::npos) << listing;
         EXPECT_EQ(listing.find("L\\M\\"), std::string::npos) << listing;
         EXPECT_EQ(listing.find("M\\L\\"), std::string::npos) << listing;
         EXPECT_EQ(listing.find("UP"), std::string::npos) << listing;
       }},
  });
}

// Files and folders that go away or cannot be read or written.  As root the
// program runs as nobody, so that the permissions hold.
TEST(BadInput, FilesThatCannotBeReadWrittenOrAreGone) {
  // These rows have a loop of their own because they run without root's rights and may act on the
  // disk while the program waits, which the common table cannot do.
  struct gone_case {
    const char* what;
    std::function<void(bad_drive&)> put;
    std::vector<std::string> bursts;
    std::function<void(const bad_drive&, const run_result&)> check;
    std::function<void(const bad_drive&)> meanwhile;  // done while the screen is up
    // Has to be "start" or the name of a screen one of the row's bursts leaves. The backup row
    // waits for "after B", so that OLD.BAK is on the list before it goes.
    const char* at = "start";                         // ... at this screen
  };
  auto chmod = [](const bad_drive& d, const std::string& rel, fs::perms p) {
    fs::permissions(d.root.path + "/" + rel, p);
  };
  const gone_case cases[] = {
      {"a drawing removed after the scan: P shows nothing, Enter still names it",
       [](bad_drive&) {},
       {"P", "Enter"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_SAME_SCREEN(r.screen("after P"), r.screen("start"));
         EXPECT_EQ(r.status, 1);
         // The script only names the drawing and Enter does not open it, so the launch goes ahead.
         // A backup is different: it is copied to tmp.rud first, and a missing one stops the
         // launch.
         EXPECT_EQ(d.file("ZIZ/vaduzu.bat"),
                   dos_lines({"set zivedo=C:\\DATA\\P.RUD", "run %zivedo%"}));
       },
       [](const bad_drive& d) { fs::remove(d.root.path + "/DATA/P.RUD"); }},
      {"a drawing removed after the scan: D says so and makes no new file",
       [](bad_drive&) {},
       {"D", "Space", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(shows_failure(r.screen("after D"), "タイムスタンプ設定失敗", "C:\\DATA\\P.RUD",
                                   "（見つかりません）"));
         EXPECT_FALSE(d.has("DATA/P.RUD"));
       },
       [](const bad_drive& d) { fs::remove(d.root.path + "/DATA/P.RUD"); }},
      {"a backup removed after the scan: said, no launch, no copy",
       [](bad_drive& d) { d.put("DATA/OLD.BAK", "old"); },
       {"B", "Enter", "Space", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(shows_failure(r.screen("after Enter"),
                                   "次のファイルを読めないため起動できません。",
                                   "C:\\DATA\\OLD.BAK", "（見つかりません）"));
         EXPECT_FALSE(d.has("ZIZ/vaduzu.bat"));
         EXPECT_FALSE(d.has("ZIZ/tmp.rud"));
       },
       [](const bad_drive& d) { fs::remove(d.root.path + "/DATA/OLD.BAK"); },
       "after B"},
      {"an unreadable drawing: listed without comments",
       [&](bad_drive& d) { chmod(d, "DATA/P.RUD", fs::perms::none); },
       {"q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_SHOWS(r.screen("start"), file_row(1), "P        /");
       },
       nullptr},
      {"an unreadable directory as selector: nothing listed, the program goes on",
       [&](bad_drive& d) { chmod(d, "WORK", fs::perms::none); },
       {"Right", "Down Enter", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         const screen_shot& s = r.screen("after Down Enter");
         // Either answer will do, a directory that cannot be entered or one entered with nothing
         // to list. What the row asks is that the program says something and goes on to the q.
         EXPECT_TRUE(screen_has(s, "該当ファイルなし") || screen_has(s, "ディレクトリ選択失敗"))
             << screen_text(s);
       },
       nullptr},
      {"an unreadable ZIZ.CFG: the message, status 0",
       [&](bad_drive& d) { chmod(d, "ZIZ/ZIZ.CFG", fs::perms::none); },
       {},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(screen_has(r.last, "ziz.cfgの読み込みに失敗しました。"))
             << screen_text(r.last);
       },
       nullptr},
      {"an unreadable batch template: said, no launch, no script",
       [&](bad_drive& d) { chmod(d, "ZIZ/ROZERE.DAT", fs::perms::none); },
       {"Enter", "Space", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(shows_failure(r.screen("after Enter"),
                                   "次のファイルを読めないため起動できません。",
                                   "C:\\ZIZ\\rozere.dat", "（アクセスが許可されていません）"));
         EXPECT_FALSE(d.has("ZIZ/vaduzu.bat"));
         EXPECT_FALSE(d.has("ZIZ/VADUZU.$$$"));
       },
       nullptr},
      {"a read-only start directory: no new launch script can be made, so no launch",
       [&](bad_drive& d) {},
       {"Enter", "Space", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(shows_failure(r.screen("after Enter"), "次のファイルを保存できませんでした。",
                                   "C:\\ZIZ\\vaduzu.bat", "（アクセスが許可されていません）"));
         EXPECT_FALSE(d.has("ZIZ/vaduzu.bat"));
         std::set<std::string> names;
         for (const auto& e : fs::directory_iterator(d.root.path + "/ZIZ"))
           names.insert(e.path().filename());
         // The whole directory is compared and not one name, so a temporary file left behind under
         // any name would show.
         EXPECT_EQ(names, (std::set<std::string>{"ROZERE.DAT", "ZIZ.CFG"}));
       },
       nullptr},
      {"a read-only start directory with a writable launch script: written over in place",
       [&](bad_drive& d) {
         d.put("ZIZ/vaduzu.bat", "old\r\n");
         // The loop opened the drive before this file was written, so the file needs its own
         // rights. Nobody can then write into it although the directory takes no new file, and
         // that leaves only writing in place.
         fs::permissions(d.root.path + "/ZIZ/vaduzu.bat", fs::perms::all);
       },
       {"Enter"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 1);
         EXPECT_EQ(d.file("ZIZ/vaduzu.bat"),
                   dos_lines({"set zivedo=C:\\DATA\\P.RUD", "run %zivedo%"}));
       },
       nullptr},
      {"a read-only start directory with a writable ZIZ.CFG: a new selector is written in place",
       [&](bad_drive& d) {},
       {"Right", "Ins", "N Enter", "q"},
       [](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(d.file("ZIZ/ZIZ.CFG"), dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "N",
                                                     "C:\\DATA\\", "WORK", "C:\\WORK\\"}));
       },
       nullptr},
  };
  for (const gone_case& c : cases) {
    SCOPED_TRACE(c.what);
    bad_drive d;
    // Before the row's own put, so that what a row then closes stays closed. Done after it, this
    // would undo the rights the row is about.
    open_to_all(d.root.path);
    c.put(d);
    // The title is also the switch: a row with "read-only" in its name gets a ZIZ directory that
    // can be read and entered but not written. Rewording a title can change what the row tests.
    bool read_only_start = std::string(c.what).find("read-only") != std::string::npos;
    if (read_only_start)
      chmod(d, "ZIZ",
            fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    scenario s = with(d, c.bursts);
    s.as_nobody = true;
    if (c.meanwhile) {
      // The action is copied, but the drive is passed by pointer. That holds because the program
      // runs and ends within this turn of the loop, before d goes.
      auto act = c.meanwhile;
      const bad_drive* dp = &d;
      s.meanwhile(c.at, [act, dp] { act(*dp); });
    }
    run_result r = run_ziz(s);
    // It stands before the asserts as well, because a failed one leaves the test at once and the
    // drive would then be removed with its rights still closed.
    open_to_all(d.root.path);  // so that the checks and the clean-up can read
    ASSERT_EQ(r.crash, "");
    ASSERT_FALSE(r.script_ended);
    c.check(d, r);
  }
}

// A full disk while a file is rewritten: each file may grow to 1000 bytes
// only, and each new one would be larger.  The old file stays whole.
TEST(BadInput, FullDiskKeepsTheOldFileWhole) {
  std::string index;
  // 9 + 90 + 101 lines of 12, 13 and 14 bytes make 2692 bytes, and 2680 without the first line,
  // well over the 1000 a file may reach. The test writes the old file itself, so the limit does
  // not touch it.
  for (int i = 1; i <= 200; i++) index += "C:\\DATA\\D" + std::to_string(i) + "\r\n";
  std::vector<std::string> cfg = {"C:\\ZO_DUV"};
  // The file comes to 1322 bytes, and 1301 when selector 2 is gone. The rewrite must therefore
  // fail, and shortening the list much would turn the row into an ordinary deletion.
  for (int i = 1; i <= 60; i++) {
    cfg.push_back("SELECTOR" + std::to_string(i));
    cfg.push_back("C:\\DATA\\");
  }
  run_cases({
      {"the index file, saved at the end: said on standard error",
       [&](bad_drive& d) { d.put("ZO_DUV/ZE_RADA0.000", index); },
       {"Left", "Del", "q"},
       [&](const bad_drive& d, const run_result& r) {
         // Quitting still gives 0, as 1 would tell the caller that a launch script is waiting. The
         // failure is told by the message alone.
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(r.err, "ziz: could not save C:\\ZO_DUV\\ZE_RADA0.000: disk full\n");
         EXPECT_EQ(d.file("ZO_DUV/ZE_RADA0.000"), index);
         EXPECT_FALSE(d.has("ZO_DUV/ZE_RADA0.$$$"));
       },
       1000},
      {"the configuration file",
       [&](bad_drive& d) { d.put("ZIZ/ZIZ.CFG", dos_lines(cfg)); },
       {"Right", "Down Del", "Enter", "Space", "q"},
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(d.file("ZIZ/ZIZ.CFG"), dos_lines(cfg));
         EXPECT_FALSE(d.has("ZIZ/ZIZ.$$$"));
         EXPECT_TRUE(shows_failure(r.screen("after Enter"), "次のファイルを保存できませんでした。",
                                   "C:\\ZIZ\\ZIZ.CFG", "（ディスクがいっぱいです）"));
         // The pane follows the file.
         EXPECT_SHOWS(r.screen("after Space"), selector_row(2), "SELECTOR2");
       },
       1000},
      {"the launch script: no launch",
       [&](bad_drive& d) {
         d.put("ZIZ/vaduzu.bat", "old\r\n");
         // The body alone is over the limit. The old script must stay as it was and status 1 must
         // not come, or the caller would run the script of an earlier launch.
         d.put("ZIZ/ROZERE.DAT", dos_lines({"#0% a", std::string(1200, 'r'), "##"}));
       },
       {"Enter", "Space", "q"},
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(shows_failure(r.screen("after Enter"), "次のファイルを保存できませんでした。",
                                   "C:\\ZIZ\\vaduzu.bat", "（ディスクがいっぱいです）"));
         EXPECT_EQ(d.file("ZIZ/vaduzu.bat"), "old\r\n");
         EXPECT_FALSE(d.has("ZIZ/VADUZU.$$$"));
       },
       1000},
      {"the copy of a backup: no launch",
       [&](bad_drive& d) {
         d.put("ZIZ/tmp.rud", "old");
         d.put("DATA/OLD.BAK", std::string(1200, 'b'));
       },
       {"B", "Enter", "Space", "q"},
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(shows_failure(r.screen("after Enter"), "次のファイルを保存できませんでした。",
                                   "C:\\ZIZ\\tmp.rud", "（ディスクがいっぱいです）"));
         EXPECT_EQ(d.file("ZIZ/tmp.rud"), "old");
         // No script may be written when the copy failed, since a launch would open the old
         // tmp.rud in place of the backup chosen.
         EXPECT_FALSE(d.has("ZIZ/vaduzu.bat"));
       },
       1000},
      {"the tree listing",
       [&](bad_drive& d) {
         d.put("DD.DD", "old\r\n");
         // A name line such as "name:C:\DATA\SUB0\" takes 20 bytes with its line end, or 21 with
         // two digits. The 60 folders give 1250 bytes from these lines alone, so the listing
         // cannot fit into 1000.
         for (int i = 0; i < 60; i++) d.root.mkdir("DATA/SUB" + std::to_string(i));
       },
       {"T", "Space", "q"},
       [&](const bad_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(shows_failure(r.screen("after T"), "次のファイルを保存できませんでした。",
                                   "C:\\dd.dd", "（ディスクがいっぱいです）"));
         EXPECT_EQ(d.file("DD.DD"), "old\r\n");
         EXPECT_FALSE(d.has("dd.$$$"));
       },
       1000},
  });
}

}  // namespace
