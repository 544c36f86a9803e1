// The bank of 128 combis and its file, shared by the working bank defcombi.dcmb and the
// exported .cmb files: 128 records of 128 bytes, 115 of data and 13 of filler, with no header.
// Any thread; no state.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "instruments/KeyboardLayers.h"

inline constexpr size_t kCombis = 128;
inline constexpr size_t kCombiRecordBytes = 128;
inline constexpr size_t kCombiDataBytes = 115;
inline constexpr size_t kCombiBankBytes = kCombis * kCombiRecordBytes;
// A bank whose last record has no filler, which readers take as whole.
inline constexpr size_t kCombiBankBytesUnfilled = kCombiBankBytes - (kCombiRecordBytes - kCombiDataBytes);

using CombiBank = std::array<CombiRecord, kCombis>;

// One record's 128 bytes: the name in Windows-1252 filled with blanks, the filler zeros.
std::string EncodeCombi(const CombiRecord& combi);
// From at least the record's 115 data bytes.
CombiRecord DecodeCombi(std::string_view record);

std::string EncodeCombiBank(const CombiBank& bank);

enum class BankRead { Ok, Unreadable, WrongSize, BadValues };

// Reads a bank file whole into `bank`; anything but Ok leaves `bank` as it was, so a damaged
// file never mixes with the combis in memory.
BankRead ReadCombiBank(const std::string& path, CombiBank& bank);
// The same checks over bytes already read.
BankRead DecodeCombiBank(std::string_view bytes, CombiBank& bank);

// Writes the whole bank or nothing: the old file stays until the new one is complete.
bool WriteCombiBank(const std::string& path, const CombiBank& bank, std::string* error = nullptr);

// 128 fresh combis: what a program folder without a working bank starts from.
CombiBank FreshCombiBank();
