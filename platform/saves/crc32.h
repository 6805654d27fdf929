// CRC-32 (the polynomial of zip and Ethernet), to tell whole data from torn
// or changed data.  Used only inside platform/.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC of `len` bytes at `data`, going on from `crc` (0 to begin).
uint32_t crc32_update(uint32_t crc, const void* data, size_t len);
