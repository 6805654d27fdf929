// The launch script that ziz writes, run by DOSBox's COMMAND.COM as the
// calling batch file would run it: the drawing's path reaches the command.

#include "tests/dosbox.h"

#include <gtest/gtest.h>

#include "tests/fixtures.h"

namespace {

// A name with % is not among them: DOSBox 0.74's SET expands %NAME% in its
// value once more after the batch file has, so that the % the batch file
// made of %% is taken away again ("50%%OFF.RUD" sets "50OFF.RUD").
TEST(DosBox, LaunchScriptGivesTheCommandTheDrawingsPath) {
  // ソ ends in 5Ch, the backslash.
  for (const std::string name : {"PLAN01.RUD", "ソフト.RUD"}) {
    SCOPED_TRACE(name);
    small_drive d(one_selector);
    d.root.write("ZIZ/ROZERE.DAT", "#0% 起動\necho %zivedo%> C:\\OUT.TXT\n##\n");
    write_drawing(d.root, "DATA/" + name, "", "");
    ASSERT_EQ(run_ziz(d.run().then(keys("Enter"))).status, 1);

    dosbox_result r = run_in_dosbox({{'C', d.root.path}}, {"C:", "CD \\ZIZ", "CALL VADUZU.BAT"});
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(d.root.read("OUT.TXT"), dos_lines({"C:\\DATA\\" + name})) << r.log;
  }
}

TEST(DosBox, ACommandThatWaitsForAKeyIsEndedByTheTimeLimit) {
  temp_dir c;
  dosbox_result r = run_in_dosbox({{'C', c.path}}, {"PAUSE"}, 3);
  EXPECT_EQ(r.status, 124) << r.log;
}

}  // namespace
