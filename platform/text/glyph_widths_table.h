// Made by tools/glyph_widths.cpp from the C library's wcwidth under C.UTF-8.  Do not edit.
// The cells of each character the screen can show, as runs in code point
// order: first << 8 | cells (as a signed byte), each run up to the next.
#pragma once

#include <cstdint>

inline constexpr uint32_t glyph_width_runs[] = {
    0x002001, 0x300002, 0xe00001, 0xf92902, 0xff6101, 0xffe002,
};
