// Telling a double click from two clicks: what the mouse driver adds to the
// events the front end reports.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Whether `e`, which happened at `ms` on the front end's clock, is the second
// press of a double click (mouse_event::double_click).  Every event is to be
// passed, in order: a release or a turn of the wheel between two presses does
// not part them, another button or cell does.
bool is_double_click(const mouse_event& e, uint32_t ms);

// Forgets the last press: the next one is a first click.
void forget_last_click();
