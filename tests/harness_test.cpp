// The scenario runner itself: a child that does not end cleanly fails the
// test that ran it, whatever the test checks, and so do keys of the test's
// that the program dropped unread.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/fixtures.h"

namespace {

// Several blocks, so that a stale copy of the last pointer left on the
// stack cannot keep them all reachable.
void leak() {
  for (int i = 0; i < 8; i++) {
    char* volatile p = new char[64];
    p[0] = 1;
  }
}

// Through memset, which the sanitizer checks; the block is read after it, so
// that the write is not dropped as one nobody sees.
void overflow() {
  char* p = new char[4];
  volatile size_t n = 5;
  memset(p, 0, n);
  volatile char seen = p[0];
  (void)seen;
  delete[] p;
}

TEST(Harness, FailedSetUpFailsTheTest) {
  small_drive d(three_selectors);
  scenario s = d.run();
  s.drives = {"C=" + d.root.path + "/none"};
  EXPECT_NONFATAL_FAILURE(run_ziz(s.then(keys("q"))), "child exited 3");
}

TEST(Harness, SanitizerReportOrLeakInTheChildFailsTheTest) {
  if (!harness_checks_leaks()) GTEST_SKIP() << "built without AddressSanitizer";
  struct child_case {
    void (*in_child)();
    const char* failure;
  };
  for (const child_case& c :
       {child_case{leak, "leaked memory"}, child_case{overflow, "heap-buffer-overflow"}}) {
    SCOPED_TRACE(c.failure);
    small_drive d(three_selectors);
    scenario s = d.run();
    s.in_child = c.in_child;
    EXPECT_NONFATAL_FAILURE(run_ziz(s.then(keys("q"))), c.failure);
  }
}

// Keys behind the first of the first burst never reach a command: the test
// that sends them so hears of it, and keys typed before start-up, dropped
// as the program starts, are no fault of the test.
TEST(Harness, KeysTheProgramDropsFailTheTestThatSentThem) {
  small_drive d(three_selectors);
  scenario s = d.run();
  EXPECT_NONFATAL_FAILURE(run_ziz(s.then(keys("Down Down q")).then(keys("q"))),
                          "dropped 2 key(s) of burst 1 (at the screen \"start\")");
  scenario ahead = d.run();
  ahead.ahead = keys("Down Down");
  run_result r = run_ziz(ahead.then(keys("q")));
  EXPECT_EQ(r.status, 0);
}

}  // namespace
