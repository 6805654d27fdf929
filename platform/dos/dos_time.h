// Packed DOS date and time words to and from host times, in local time.
// Used only inside platform/ (dos_getdate and dos_gettime are in platform.h).
#pragma once

#include <cstdint>
#include <ctime>

// Times before 1980 give 1980-01-01 00:00:00, times after 2107 the last
// moment the words can hold; seconds are halved, as DOS keeps them.
void dos_pack_time(time_t t, uint16_t* write_date, uint16_t* write_time);

// -1 when a field is out of its range (month 0, minute 60, ...).
int dos_unpack_time(uint16_t write_date, uint16_t write_time, time_t* t);
