// CRC-32, reflected, polynomial EDB88320h.

#include "platform/saves/crc32.h"

// Computes the CRC a byte at a time through a 256-entry table, which the first crc32_update call
// builds.
static uint32_t table[256];
static bool table_made = false;

static void make_table() {
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  table_made = true;
}

uint32_t crc32_update(uint32_t crc, const void* data, size_t len) {
  if (!table_made) make_table();
  const unsigned char* p = static_cast<const unsigned char*>(data);
  // Undoes the inversion the previous call returned with, so data fed in pieces gives the CRC of
  // the whole.
  crc = ~crc;
  for (size_t i = 0; i < len; i++) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
