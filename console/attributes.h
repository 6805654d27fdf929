// The PC text attributes of the screen, by what they are used for: the low
// four bits are the foreground colour, the high four the background.  A
// highlighted row differs from the normal one in bit 7 only.
#pragma once

#include <cstdint>

enum : uint8_t {
  // The frame and the panes.
  ATTR_FRAME = 0x13,          // the frame, and every blank of the panes and the header
  ATTR_TITLE = 0x91,          // the title on the top border
  ATTR_TITLE_STAR = 0x98,     // its star
  ATTR_VERSION = 0x12,        // the version on the top border
  ATTR_ROW = 0x1B,            // a selector or a drawing
  ATTR_ROW_CURSOR = 0x9B,     // ... under the cursor
  ATTR_INDEX_ROW = 0x1A,      // an index entry or a directory of the tree
  ATTR_INDEX_CURSOR = 0x9A,   // ... under the cursor
  ATTR_MARKED_ROW = 0x1C,     // a directory of the tree that holds matching drawings
  ATTR_MARKED_CURSOR = 0x9C,  // ... under the cursor
  ATTR_LABEL = 0x17,          // the header's labels
  ATTR_NAME = 0x1E,           // the header's selector and directory, names on the bottom border
  ATTR_NOTICE = 0x1C,         // the search pattern, and notices on the file pane's first row
  // The pop-up windows.
  ATTR_WINDOW = 0x7F,           // a window's frame and blanks
  ATTR_INFO_WINDOW = 0x79,      // the frame of the information and progress windows
  ATTR_WINDOW_TITLE = 0x70,     // an input window's title, a help page's first line
  ATTR_WINDOW_TEXT = 0x78,      // the lines of help, progress and information
  ATTR_QUESTION = 0x71,         // a question, an error message
  ATTR_ANSWERS = 0x79,          // "OK > RET  NO >AnyKey"
  ATTR_FIELD = 0x1E,            // the input field
  ATTR_STACK_FULL = 0x1C,       // the full stack's message
  ATTR_MENU_ROW = 0x79,         // a menu entry
  ATTR_MENU_CURSOR = 0x1E,      // ... under the cursor
  ATTR_MENU_APP_ROW = 0x71,     // an application in a menu
  ATTR_MENU_APP_CURSOR = 0x1C,  // ... under the cursor
};
