// Seeded mutation loops for the fuzz tests of the readers of outside input: damaged versions of
// a few seed files (cut short, bits flipped, bytes set to edge values, pieces spliced in from
// another seed or repeated, a format's words dropped in, length fields set to extremes) and
// random bytes. Each input is timed and its largest single allocation watched (under
// AddressSanitizer), so that a hang or an allocation from an unchecked length fails the test
// with the input's number. The same seed gives the same inputs.
//
// A developer's longer run: `--fuzz-count=N` on the test program's command line, or the
// environment variable LYRAVOX_FUZZ_COUNT=N, makes every fuzz loop run N inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A length or count field of a seed, which the loop sets to extreme values.
struct FuzzLengthField {
  enum class Kind { BigEndian, LittleEndian, Syncsafe, Decimal };
  size_t offset = 0;
  size_t width = 4;  // bytes, or digits for Decimal
  Kind kind = Kind::BigEndian;
};

struct FuzzCorpus {
  std::vector<std::string> seeds;
  // The length fields of a seed (optional).
  std::function<std::vector<FuzzLengthField>(const std::string&)> lengthFields;
  // Words of the format (markers, control words, keys) dropped in at random places.
  std::vector<std::string> tokens;
  // The largest single allocation a reader may make for an input of this many bytes.
  std::function<size_t(size_t)> allocationBound = [](size_t n) { return (size_t{1} << 20) + 64 * n; };
  // How long one input may take in the sanitizer build.
  int64_t msPerInput = 2000;
};

// The number of inputs a loop runs: `defaultCount`, unless the command line or the
// environment asks for another.
int FuzzInputCount(int defaultCount);

// Calls `visit` with `count` inputs made from the corpus; stops at the first fatal failure.
void ForEachFuzzInput(uint32_t seed, int count, const FuzzCorpus& corpus,
                      const std::function<void(const std::string&)>& visit);

// The largest single allocation `run` makes, printing where the first one above `reportAbove`
// was made; nothing without AddressSanitizer to watch.
std::optional<size_t> LargestAllocation(const std::function<void()>& run, size_t reportAbove);

// A file of the real test data (SharedTestDataDir()), whole; empty when the
// folder is absent, so that a seed list made in the test still runs.
std::string SharedTestFile(const std::string& relativePath);

// The offsets of every occurrence of `marker` in `bytes`, plus `skip`: where a field follows
// each marker.
std::vector<size_t> FuzzOffsetsAfter(const std::string& bytes, const std::string& marker, size_t skip);

// The numbers that start the lines of a text file, as decimal fields.
std::vector<FuzzLengthField> FuzzLineNumbers(const std::string& text);
