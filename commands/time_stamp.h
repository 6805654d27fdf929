// D: the drawing under the file pane's cursor gets the present date and
// time, so that it sorts as the newest.
#pragma once

void stamp_time_now();
