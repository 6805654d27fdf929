// DOS dates and times.

#include "platform/dos_time.h"

#include "platform/platform.h"

// Converts between time_t and DOS's packed local date and time words, and reads the clock for the
// DOS date and time calls. Packing clamps a time outside 1980 to 2107 to the nearer end, while
// unpacking refuses fields out of range. Both clock getters take a fresh reading through
// now_local.
enum : uint16_t {
  FIRST_DATE = (0 << 9) | (1 << 5) | 1,     // 1980-01-01
  LAST_DATE = (127 << 9) | (12 << 5) | 31,  // 2107-12-31
  LAST_TIME = (23 << 11) | (59 << 5) | 29,  // 23:59:58
};

void dos_pack_time(time_t t, uint16_t* wr_date, uint16_t* wr_time) {
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) {  // beyond what the host calendar holds
    *wr_date = t < 0 ? FIRST_DATE : LAST_DATE;
    *wr_time = t < 0 ? 0 : LAST_TIME;
    return;
  }
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    *wr_date = FIRST_DATE;
    *wr_time = 0;
  } else if (year > 2107) {
    *wr_date = LAST_DATE;
    *wr_time = LAST_TIME;
  } else {
    *wr_date = (uint16_t)(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    // A leap second (60) would not fit the field.
    int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    *wr_time = (uint16_t)((tm.tm_hour << 11) | (tm.tm_min << 5) | (sec / 2));
  }
}

int dos_unpack_time(uint16_t wr_date, uint16_t wr_time, time_t* t) {
  struct tm tm = {};
  // tm_year counts from 1900, DOS from 1980: date 58A3h gives 44 + 80 = 124, which is 2024.
  tm.tm_year = (wr_date >> 9) + 80;
  tm.tm_mon = ((wr_date >> 5) & 0x0F) - 1;
  tm.tm_mday = wr_date & 0x1F;
  tm.tm_hour = wr_time >> 11;
  tm.tm_min = (wr_time >> 5) & 0x3F;
  tm.tm_sec = (wr_time & 0x1F) * 2;
  // The bit fields hold more than a calendar does: date 0 gives month -1, and a seconds field of
  // 30 gives 60.
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 59)
    return -1;
  // Negative makes mktime work out whether summer time applied; 0 would assert standard time.
  tm.tm_isdst = -1;
  time_t r = mktime(&tm);
  if (r == (time_t)-1) return -1;
  *t = r;
  return 0;
}

static void now_local(struct tm* tm, long* nsec) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  localtime_r(&ts.tv_sec, tm);
  *nsec = ts.tv_nsec;
}

void dos_getdate(dos_date_t* d) {
  struct tm tm;
  long ns;
  now_local(&tm, &ns);
  d->year = (uint16_t)(tm.tm_year + 1900);
  d->month = (uint8_t)(tm.tm_mon + 1);
  d->day = (uint8_t)tm.tm_mday;
  d->dayofweek = (uint8_t)tm.tm_wday;
}

void dos_gettime(dos_time_t* t) {
  struct tm tm;
  long ns;
  now_local(&tm, &ns);
  t->hour = (uint8_t)tm.tm_hour;
  t->minute = (uint8_t)tm.tm_min;
  t->second = (uint8_t)(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  // A hundredth is 10,000,000 ns, so 999,999,999 ns gives 99.
  t->hsecond = (uint8_t)(ns / 10000000);
}
