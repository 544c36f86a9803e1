/*
 * Damages copies of seed inputs, hands them one at a time to a reader under test, and stops at the
 * first that fails, runs too long or allocates too much. ForEachFuzzInput drives this: one Mutator
 * makes the inputs, and the three atomics carry the bound to the malloc hook and the largest size
 * back. They are reset before watching is switched on and read after it is switched off.
 * LargestAllocation borrows the same atomics for a single run, so it must not be used inside a
 * visited reader or beside a running loop.
 */
#include "support/FuzzInputs.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace {

// The largest single allocation while an input is read; other threads' allocations count too,
// which only makes the bound stricter.
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};
// The input's bound: the first allocation past it prints where it was made.
std::atomic<size_t> allowed{0};

#if defined(__SANITIZE_ADDRESS__)
void OnMalloc(const volatile void*, size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  size_t seen = largest.load(std::memory_order_relaxed);
  // On failure compare_exchange_weak reloads seen, so the loop ends once size is stored or another
  // thread has stored one at least as large.
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  // seen still holds the maximum from before this allocation, so the report appears at the
  // crossing and not again: with a bound of 1000, sizes 1500 and then 2000 print for 1500 alone.
  if (size > allowed.load(std::memory_order_relaxed) && seen <= allowed.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "allocation of %zu bytes past the fuzz loop's bound:\n", size);
    __sanitizer_print_stack_trace();
  }
}
void OnFree(const volatile void*) {}
#endif

void WatchAllocations() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  (void)installed;
#endif
}

// Arguments in this file are separated by zero bytes, so a one-letter program name ends at 1 and
// the next argument starts at 2. An unreadable file gives an empty string and no count; a value
// that is not a number gives 0, which FuzzInputCount passes over.
std::optional<int> CountFromCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string key = "--fuzz-count=";
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find('\0', at), all.size());
    const std::string arg = all.substr(at, end - at);
    if (arg.rfind(key, 0) == 0) return std::atoi(arg.c_str() + key.size());
    at = end + 1;
  }
  return std::nullopt;
}

std::string Hex(const std::string& bytes, size_t max) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size() && i < max; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(bytes[i]));
    out += buf;
  }
  if (bytes.size() > max) out += "...";
  return out;
}

// Every random choice draws from one generator in call order, so one more or one fewer draw
// changes the inputs that follow for the same seed. The corpus is held by reference and must
// outlive this object.
class Mutator {
 public:
  Mutator(uint32_t seed, const FuzzCorpus& corpus) : rng_(seed), corpus_(corpus) {}

  size_t Pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % static_cast<uint32_t>(n)); }

  std::string RandomBytes(size_t max) {
    std::string out(Pick(max + 1), '\0');
    for (char& c : out) c = static_cast<char>(rng_());
    return out;
  }

  const std::string& AnySeed() { return corpus_.seeds[Pick(corpus_.seeds.size())]; }

  void Mutate(std::string& f, int kind) {
    constexpr char kEdges[] = {0x00, 0x01, 0x7F, char(0x80), char(0x81), char(0xFE), char(0xFF),
                               '\r', '\n', '"',  ',',        '\\',       '{',        '}', '-', '9'};
    switch (kind) {
      case 0:  // cut short
        f.resize(Pick(f.size() + 1));
        break;
      case 1:  // a few bits flipped
        for (int k = 1 + static_cast<int>(Pick(8)); k > 0 && !f.empty(); --k)
          f[Pick(f.size())] ^= static_cast<char>(1 << Pick(8));
        break;
      case 2:  // a few bytes set to values readers treat specially
        for (int k = 1 + static_cast<int>(Pick(4)); k > 0 && !f.empty(); --k)
          f[Pick(f.size())] = kEdges[Pick(sizeof kEdges)];
        break;
      case 3:  // a length field set to an extreme
        // An input without a usable length field is left unchanged by SetLengthField, so kind 2
        // damages it instead.
        if (!SetLengthField(f)) Mutate(f, 2);
        break;
      case 4: {  // the head of one seed on the tail of another
        const std::string& other = AnySeed();
        f = f.substr(0, Pick(f.size() + 1)) + other.substr(Pick(other.size() + 1));
        break;
      }
      case 5: {  // a piece repeated or taken out
        if (f.empty()) break;
        const size_t at = Pick(f.size());
        // at lies inside f, so at least one byte remains: in 10 bytes with at 8, the piece is 1 or
        // 2 bytes long. Repeating inserts two more copies in front of it.
        const size_t len = 1 + Pick(std::min<size_t>(f.size() - at, 64));
        if (rng_() % 2)
          f.insert(at, f.substr(at, len) + f.substr(at, len));
        else
          f.erase(at, len);
        break;
      }
      case 6:  // a word of the format dropped in, or a few random bytes
        if (!corpus_.tokens.empty())
          f.insert(Pick(f.size() + 1), corpus_.tokens[Pick(corpus_.tokens.size())]);
        else
          f.insert(Pick(f.size() + 1), RandomBytes(8));
        break;
      default:  // random bytes, sometimes behind the head of a seed
        f = (rng_() % 2 ? f.substr(0, Pick(f.size() + 1)) : std::string()) + RandomBytes(300);
        break;
    }
  }

 private:
  // Looks the fields up in the text as it is now, since an earlier change may have moved them. The
  // replacement is as wide as the field, so f keeps its size; false means f is untouched.
  bool SetLengthField(std::string& f) {
    if (!corpus_.lengthFields) return false;
    const std::vector<FuzzLengthField> fields = corpus_.lengthFields(f);
    if (fields.empty()) return false;
    const FuzzLengthField field = fields[Pick(fields.size())];
    // FuzzOffsetsAfter can give an offset past the end when a marker stands close to it, and
    // replace would throw there.
    if (field.offset + field.width > f.size()) return false;
    const uint64_t values[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF,
                               f.size(), f.size() + 1, rng_()};
    uint64_t v = values[Pick(std::size(values))];
    std::string out(field.width, '\0');
    switch (field.kind) {
      case FuzzLengthField::Kind::BigEndian:
        // 0x7FFF in four bytes becomes 00 00 7F FF. The i % 8 keeps the shift below 64, as a
        // larger one is undefined.
        for (size_t i = 0; i < field.width; ++i) out[field.width - 1 - i] = static_cast<char>(v >> (8 * (i % 8)));
        break;
      case FuzzLengthField::Kind::LittleEndian:
        for (size_t i = 0; i < field.width; ++i) out[i] = static_cast<char>(v >> (8 * (i % 8)));
        break;
      case FuzzLengthField::Kind::Syncsafe:
        // Half the time the high bits are set as well: a size that lies about its own form.
        for (size_t i = 0; i < field.width; ++i)
          out[field.width - 1 - i] = static_cast<char>((v >> (7 * (i % 8))) & (rng_() % 2 ? 0x7F : 0xFF));
        break;
      case FuzzLengthField::Kind::Decimal: {
        const std::string forms[] = {std::string(field.width, '9'), std::string(field.width, '0'),
                                     "-1", std::string(field.width, ' '), std::to_string(v)};
        out = forms[Pick(std::size(forms))];
        // Forms of another length are fitted to the field: 65535 in three columns becomes 655, and
        // -1 gets one space behind it.
        out.resize(field.width, ' ');
        break;
      }
    }
    f.replace(field.offset, field.width, out);
    return true;
  }

  std::mt19937 rng_;
  const FuzzCorpus& corpus_;
};

}  // namespace

int FuzzInputCount(int defaultCount) {
  // The command line wins over the environment, and a count of zero or less falls through to the
  // next source.
  if (const std::optional<int> n = CountFromCommandLine(); n && *n > 0) return *n;
  if (const char* env = std::getenv("LYRAVOX_FUZZ_COUNT"); env && std::atoi(env) > 0) return std::atoi(env);
#if defined(__SANITIZE_THREAD__)
  // The loops run on one thread: under ThreadSanitizer they only cost time.
  return std::max(1, defaultCount / 10);
#else
  return defaultCount;
#endif
}

void ForEachFuzzInput(uint32_t seed, int count, const FuzzCorpus& corpus,
                      const std::function<void(const std::string&)>& visit) {
  ASSERT_FALSE(corpus.seeds.empty());
  WatchAllocations();
  Mutator m(seed, corpus);
  for (int i = 0; i < count; ++i) {
    std::string input = m.AnySeed();
    // i % 8 walks through kinds 0 to 7 in turn, so eight inputs in a row meet each kind once here,
    // 7 being the default branch.
    m.Mutate(input, i % 8);
    // Every fourth input takes a second, different damage on top.
    if (i % 4 == 3) m.Mutate(input, static_cast<int>(m.Pick(7)));

    const size_t bound = corpus.allocationBound(input.size());
    largest.store(0);
    allowed.store(bound);
    watching.store(true);
    const auto start = std::chrono::steady_clock::now();
    visit(input);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Off before the report is built, so the strings made for it do not count against the reader.
    watching.store(false);

    // HasFailure covers the whole current test, so a check that failed before the loop also ends
    // it after the first input.
    if (ms <= corpus.msPerInput && largest.load() <= bound && !::testing::Test::HasFailure()) continue;
    const std::string what = "input #" + std::to_string(i) + " (" + std::to_string(input.size()) +
                             " bytes): " + Hex(input, 96);
    EXPECT_LE(ms, corpus.msPerInput) << "a reader took too long on " << what;
    EXPECT_LE(largest.load(), bound) << "a reader allocated from an unchecked length on " << what;
    ADD_FAILURE() << "the loop stopped at " << what;
    return;
  }
}

std::optional<size_t> LargestAllocation(const std::function<void()>& run, size_t reportAbove) {
  WatchAllocations();
  largest.store(0);
  allowed.store(reportAbove);
  watching.store(true);
  run();
  watching.store(false);
#if defined(__SANITIZE_ADDRESS__)
  return largest.load();
#else
  return std::nullopt;
#endif
}

std::string SharedTestFile(const std::string& relativePath) {
  std::ifstream in(std::string(SharedTestDataDir()) + "/" + relativePath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<size_t> FuzzOffsetsAfter(const std::string& bytes, const std::string& marker, size_t skip) {
  std::vector<size_t> out;
  // Searching on from p + 1 finds overlapping matches too: aa in aaa gives 0 and 1 before the
  // marker's length and skip are added.
  for (size_t p = bytes.find(marker); p != std::string::npos; p = bytes.find(marker, p + 1))
    out.push_back(p + marker.size() + skip);
  return out;
}

std::vector<FuzzLengthField> FuzzLineNumbers(const std::string& text) {
  std::vector<FuzzLengthField> out;
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    if (end > at) out.push_back({at, end - at, FuzzLengthField::Kind::Decimal});
    const size_t next = text.find('\n', at);
    at = next == std::string::npos ? text.size() : next + 1;
  }
  return out;
}
