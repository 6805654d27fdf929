// F: the file list narrowed to the drawings whose comment line holds a text.
// It works on the list in memory and reads no file; a rescan of the
// directory brings the other drawings back.
#pragma once

int search_comments();
