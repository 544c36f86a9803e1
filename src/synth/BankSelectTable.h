// The bank selections the bank window forces per channel, read from bank.lbk.
// User-interface thread; the sequencer tick reads it.
#pragma once

#include <array>
#include <cstdint>

struct BankSelect {
  int16_t useMsb = 0;  // non-zero: the MSB below is forced
  int16_t useLsb = 0;
  uint8_t msb = 0;
  uint8_t lsb = 0;
};

struct BankSelectTable {
  std::array<BankSelect, 17> channel{};  // 1..16; element 0 unused
};
