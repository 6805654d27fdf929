// CP932 to and from UTF-8: ASCII and half-width katakana are converted
// byte by byte, the rest by iconv.  Both ways must give what iconv gives.

#include "platform/text/cp932.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness.h"

namespace {

// A negative result becomes "(fails)", the same text the tests compare with by_iconv's, so a
// refusal on both sides counts as agreement. outsize must not exceed the 256 bytes of out.
std::string to_utf8(const std::string& in, size_t outsize = 256) {
  char out[256];
  int n = cp932_to_utf8(in.data(), in.size(), out, outsize);
  return n < 0 ? "(fails)" : std::string(out, (size_t)n);
}

std::string to_cp932(const std::string& in, size_t outsize = 256) {
  char out[256];
  int n = utf8_to_cp932(in.data(), in.size(), out, outsize);
  return n < 0 ? "(fails)" : std::string(out, (size_t)n);
}

TEST(Cp932, EverySingleByteConvertsAsIconvHasIt) {
  for (int b = 1; b < 256; b++) {
    std::string one(1, (char)b);
    std::string want = by_iconv("UTF-8", "CP932", one);
    EXPECT_EQ(to_utf8(one), want) << std::hex << b;
    // Where iconv refuses the byte there is no UTF-8 text to convert back.
    if (want != "(fails)") {
      EXPECT_EQ(to_cp932(want), one) << std::hex << b;
    }
  }
}

// The table made at build time holds every pair as iconv converts it.
TEST(Cp932, EveryPairConvertsAsIconvHasIt) {
  int mapped = 0;
  // For a value that is no lead byte, such as 0xB1, a katakana by itself, the inner loop ends
  // before its first pair.
  for (int lead = 0x81; lead <= 0xFC; lead++)
    for (int trail = 0x40; trail <= 0xFC && cp932_is_lead((uint8_t)lead); trail++) {
      std::string pair = {(char)lead, (char)trail};
      std::string want = by_iconv("UTF-8", "CP932", pair);
      ASSERT_EQ(to_utf8(pair), want) << std::hex << lead << " " << trail;
      // The lookup is also checked directly: it must give 0 exactly where iconv refuses the pair.
      uint32_t cp = cp932_pair_to_ucs((uint8_t)lead, (uint8_t)trail);
      if (want == "(fails)") {
        ASSERT_EQ(cp, 0u) << std::hex << lead << " " << trail;
        continue;
      }
      char u[4];
      ASSERT_EQ(std::string(u, (size_t)utf8_encode(cp, u)), want)
          << std::hex << lead << " " << trail;
      mapped++;
    }
  // Without this count the loop would also pass if both sides refused every pair.
  EXPECT_GT(mapped, 7000) << "CP932 has some 7,900 double-byte characters";
}

TEST(Cp932, MixedTextsAndLimits) {
  struct text_case {
    const char* what;
    std::string cp932;
  };
  const text_case cases[] = {
      {"a name", "PLAN01.RUD"},
      {"katakana names",
       "\xb1\xca\xdf\xb0\xc4"
       "1.RUD"},                                                    // ｱﾊﾟｰﾄ1.RUD
      {"kanji go through iconv", "\x90\x7d\x96\xca/S=1/100 \xb1"},  // 図面
      {"a backslash and a tilde", "C:\\A~1"},
  };
  for (const text_case& c : cases) {
    std::string utf8 = by_iconv("UTF-8", "CP932", c.cp932);
    EXPECT_EQ(to_utf8(c.cp932), utf8) << c.what;
    EXPECT_EQ(to_cp932(utf8), c.cp932) << c.what;
  }
  // Room for the text and its NUL, or an empty text and -1.
  EXPECT_EQ(to_utf8("ABC", 4), "ABC");
  EXPECT_EQ(to_utf8("ABC", 3), "(fails)");
  // One byte in CP932 grows to three in UTF-8, so with the NUL it needs 4.
  EXPECT_EQ(to_utf8("\xb1", 4), "\xef\xbd\xb1");
  EXPECT_EQ(to_utf8("\xb1", 3), "(fails)");
  // The literals are split because A is a hex digit and would be read as part of the escape before
  // it. The result is two bytes and a NUL, so 3 just fits.
  EXPECT_EQ(to_cp932("\xef\xbd\xb1"
                     "A",
                     3),
            "\xb1"
            "A");
  EXPECT_EQ(to_cp932("\xef\xbd\xb1"
                     "A",
                     2),
            "(fails)");
  // These are the first two of the three bytes of ｱ.
  EXPECT_EQ(to_cp932("\xef\xbd"), "(fails)") << "a cut character";
}

}  // namespace
