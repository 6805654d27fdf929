// D: the drawing under the file pane's cursor gets the present date and
// time, so that it sorts as the newest.  Outside the file pane D does
// nothing.
#pragma once

int stamp_time_now();
