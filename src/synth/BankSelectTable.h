// The bank selections the bank window forces per channel, read from bank.lbk.
// Written on the user-interface thread; the sequencer tick reads it, so the fields are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct BankSelect {
  std::atomic<int16_t> useMsb{0};  // non-zero: the MSB below is forced
  std::atomic<int16_t> useLsb{0};
  std::atomic<uint8_t> msb{0};
  std::atomic<uint8_t> lsb{0};
};

struct BankSelectTable {
  std::array<BankSelect, 17> channel{};  // 1..16; element 0 unused
};
