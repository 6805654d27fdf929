// Random parts of names.

#include "platform/saves/random_name.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

std::string random_hex() {
  uint64_t r = 0;
  if (getrandom(&r, sizeof r, GRND_NONBLOCK) != (ssize_t)sizeof r) {
    // No random source yet (early boot): the clock, the process and a
    // counter still make a name that the next try changes.
    static uint64_t counter = 0;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    r = ((uint64_t)t.tv_nsec << 20) ^ (uint64_t)t.tv_sec ^ ((uint64_t)getpid() << 40) ^
        (++counter * 0x9E3779B97F4A7C15ull);
  }
  char buf[17];
  snprintf(buf, sizeof buf, "%016llx", (unsigned long long)r);
  return buf;
}
