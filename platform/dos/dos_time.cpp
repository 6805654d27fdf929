// DOS dates and times.

#include "platform/dos/dos_time.h"

#include "platform/platform.h"

// Worked out as the program is built, so that the bounds below are constants
// and not set as the program starts.
static constexpr uint16_t date_word(int year, int month, int day) {
  // The masks cut each field to its bits without checking it: 2108 would wrap to 1980, so
  // dos_pack_time clamps the year first. 1980-01-01 packs to 0x0021.
  return (uint16_t)((((year - 1980) & 0x7F) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
}

static constexpr uint16_t time_word(int hour, int minute, int second) {
  // Seconds take five bits in steps of two, so an odd second is rounded down: 23:59:59 and
  // 23:59:58 both give 0xBF7D.
  return (uint16_t)(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
}

uint16_t dos_date_word(int year, int month, int day) { return date_word(year, month, day); }

uint16_t dos_time_word(int hour, int minute, int second) { return time_word(hour, minute, second); }

// Undoes the packing with no range check: a month of 0 or 15 comes out as it is, and
// dos_unpack_time has to refuse it.
void dos_date_fields(uint16_t date, int* year, int* month, int* day) {
  *year = 1980 + (date >> 9);
  *month = (date >> 5) & 0x0F;
  *day = date & 0x1F;
}

void dos_time_fields(uint16_t time, int* hour, int* minute, int* second) {
  *hour = time >> 11;
  *minute = (time >> 5) & 0x3F;
  *second = (time & 0x1F) * 2;
}

static constexpr uint16_t FIRST_DATE = date_word(1980, 1, 1);
static constexpr uint16_t LAST_DATE = date_word(2107, 12, 31);
static constexpr uint16_t LAST_TIME = time_word(23, 59, 58);

void dos_pack_time(time_t t, uint16_t* write_date, uint16_t* write_time) {
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) {  // beyond what the host calendar holds
    *write_date = t < 0 ? FIRST_DATE : LAST_DATE;
    *write_time = t < 0 ? 0 : LAST_TIME;
    return;
  }
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    *write_date = FIRST_DATE;
    *write_time = 0;
  } else if (year > 2107) {
    *write_date = LAST_DATE;
    *write_time = LAST_TIME;
  } else {
    *write_date = dos_date_word(year, tm.tm_mon + 1, tm.tm_mday);
    // A leap second (60) would not fit the field.
    *write_time = dos_time_word(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec);
  }
}

int dos_unpack_time(uint16_t write_date, uint16_t write_time, time_t* t) {
  struct tm tm = {};
  int year, month;
  dos_date_fields(write_date, &year, &month, &tm.tm_mday);
  dos_time_fields(write_time, &tm.tm_hour, &tm.tm_min, &tm.tm_sec);
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  // The bit fields hold more than a calendar does (hour 31, minute 63, second 62), and mktime
  // would carry such values over into the next unit instead of failing.
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 59)
    return -1;
  // Lets mktime work out whether summer time applies; the 0 left by the initializer would declare
  // standard time and shift summer dates by an hour.
  tm.tm_isdst = -1;
  time_t r = mktime(&tm);
  // No date from 1980 on converts to -1, so here it can only mean failure; `*t` is then left
  // untouched.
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
  // Nanoseconds to hundredths: 999999999 gives 99, so the result stays within 0 to 99.
  t->hsecond = (uint8_t)(ns / 10000000);
}
