// The system's texts in CP932, made by the compiler: the table it uses holds
// what iconv writes for every character, a text becomes those bytes, and no
// text of the system is left in UTF-8 by a missing suffix.

#include "platform/text/cp932_literal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/cp932.h"
#include "tests/harness.h"

#ifndef ZIZ_SOURCE_DIR
#error "ZIZ_SOURCE_DIR names the source tree"
#endif

namespace fs = std::filesystem;

namespace {

static_assert(sizeof "ｱ"_cp932 == 2 && "ｱ"_cp932[0] == '\xB1');
static_assert(sizeof "\u3000x"_cp932 == 4 && "\u3000x"_cp932[0] == '\x81' &&
              "\u3000x"_cp932[1] == '\x40' && "\u3000x"_cp932[2] == 'x');
static_assert(sizeof "C:\\"_cp932 == 4);

TEST(Cp932Literal, TheTableHoldsWhatIconvWritesForEveryCharacter) {
  size_t next = 0, count = sizeof cp932_code_table / sizeof cp932_code_table[0];
  for (uint32_t cp = 0x80; cp <= 0xFFFF; cp++) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    char u[4];
    std::string want = by_iconv("CP932", "UTF-8", std::string(u, (size_t)utf8_encode(cp, u)));
    if (want == "(fails)") want = "";
    std::string got;
    if (next < count && cp932_code_table[next] >> 16 == cp) {
      uint32_t code = cp932_code_table[next++] & 0xFFFF;
      if (code > 0xFF) got += (char)(code >> 8);
      got += (char)(code & 0xFF);
    }
    ASSERT_EQ(got, want) << std::hex << "U+" << cp;
  }
  EXPECT_EQ(next, count) << "the table is not in ascending order";
}

TEST(Cp932Literal, TextsBecomeTheBytesIconvWrites) {
  struct {
    const char* literal;
    const char* utf8;
  } cases[] = {
      {"該当ファイルなし"_cp932, "該当ファイルなし"},
      {"<E or e>:ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘとkzｶﾚﾝﾄ"_cp932, "<E or e>:ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘとkzｶﾚﾝﾄ"},
      {"\u3000\u3000:セレクタ／ディレクトリ"_cp932, "\u3000\u3000:セレクタ／ディレクトリ"},
      {"NEXT PAGE →<PageDown>"_cp932, "NEXT PAGE →<PageDown>"},
      {"★【】＜＞”‥①髙"_cp932, "★【】＜＞”‥①髙"},
      // Characters CP932 reaches by a substitute, as iconv writes them.
      {"¥∥～"_cp932, "¥∥～"},
  };
  for (const auto& c : cases) {
    char want[256];
    ASSERT_GE(utf8_to_cp932(c.utf8, strlen(c.utf8), want, sizeof want), 0) << c.utf8;
    EXPECT_STREQ(c.literal, want) << c.utf8;
  }
}

// The literals of one source file that hold something beyond ASCII (or a
// \u escape) and do not end in _cp932, with their line numbers.
std::vector<std::string> uncovered_texts(const std::string& src) {
  std::vector<std::string> found;
  int line = 1;
  size_t i = 0, n = src.size();
  auto skip_space = [&] {
    while (i < n && isspace((unsigned char)src[i])) line += src[i++] == '\n';
  };
  while (i < n) {
    char c = src[i];
    if (c == '\n') {
      line++;
      i++;
    } else if (src.compare(i, 2, "//") == 0) {
      while (i < n && src[i] != '\n') i++;
    } else if (src.compare(i, 2, "/*") == 0) {
      for (i += 2; i < n && src.compare(i, 2, "*/") != 0; i++) line += src[i] == '\n';
      i += 2;
    } else if (c == '\'') {
      for (i++; i < n && src[i] != '\''; i++) i += src[i] == '\\';
      i++;
    } else if (c == '"') {
      // A chain of adjacent literals is one text: its suffix is on the last.
      int first = line;
      bool wide = false;
      std::string text;
      while (i < n && src[i] == '"') {
        size_t start = i;
        for (i++; i < n && src[i] != '"'; i++) i += src[i] == '\\';
        i++;
        std::string piece = src.substr(start, i - start);
        for (char b : piece) wide |= (unsigned char)b >= 0x80;
        wide |= piece.find("\\u") != std::string::npos;
        text += piece;
        if (src.compare(i, 6, "_cp932") == 0) break;
        skip_space();
      }
      if (wide && src.compare(i, 6, "_cp932") != 0)
        found.push_back("line " + std::to_string(first) + ": " + text);
    } else {
      i++;
    }
  }
  return found;
}

TEST(Cp932Literal, EveryTextOfTheSystemBeyondAsciiIsConverted) {
  EXPECT_EQ(uncovered_texts("a = \"該当\"_cp932; b = \"x\" \"\\u3000\"_cp932; // \"該当\"\n"
                            "c = '\"'; /* \"該当\" */ d = \"該当\";"),
            std::vector<std::string>{"line 2: \"該当\""});
  int files = 0;
  for (const char* dir : {"console", "files", "panes", "commands", "shell"}) {
    for (const auto& e : fs::directory_iterator(std::string(ZIZ_SOURCE_DIR) + "/" + dir)) {
      std::string ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      files++;
      EXPECT_EQ(uncovered_texts(text.str()), std::vector<std::string>{}) << e.path();
    }
  }
  EXPECT_GT(files, 20);
}

}  // namespace
