// Cursor movement: between the panes, by a row and by a page.
#pragma once

void feld_left();
void feld_right();
void feld_down();
void feld_up();
void feld_p_down();
void feld_p_up();
