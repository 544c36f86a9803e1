// The last-error record: one 64-bit atomic word (number, source, system code) and a table of
// source names that only grows. Any thread; nothing here takes a lock or allocates on write.
#include "app/LastError.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

namespace {

// Bits 0-15 the number, 16-31 the source's place in the table (0: unnamed), 32-63 the
// system code. A word of 0 holds no error.
std::atomic<uint64_t> g_word{0};
static_assert(std::atomic<uint64_t>::is_always_lock_free);

constexpr size_t kMaxSources = 1024;
// A name, once in its place, never moves or changes: a reader may hold it without a lock.
std::array<std::atomic<const char*>, kMaxSources> g_sources{};

uint16_t SourceId(const char* source) {
  if (!source) return 0;
  for (size_t i = 0; i < kMaxSources; ++i) {
    const char* held = g_sources[i].load(std::memory_order_acquire);
    if (!held && g_sources[i].compare_exchange_strong(held, source, std::memory_order_acq_rel)) return uint16_t(i + 1);
    // Another writer may have taken the place first: it may hold this very name.
    if (held == source || std::strcmp(held, source) == 0) return uint16_t(i + 1);
  }
  return 0;
}

int32_t NumberOf(const std::exception_ptr& caught, int32_t& systemCode) {
  try {
    std::rethrow_exception(caught);
  } catch (const std::system_error& e) {
    systemCode = e.code().value();
    return LastError::kOtherFailure;
  } catch (const std::bad_alloc&) {
    return LastError::kOutOfMemory;
  } catch (const std::out_of_range&) {
    return LastError::kOutOfRange;
  } catch (const std::invalid_argument&) {
    return LastError::kInvalidArgument;
  } catch (const std::domain_error&) {
    return LastError::kInvalidArgument;
  } catch (const std::overflow_error&) {
    return LastError::kOverflow;
  } catch (const std::underflow_error&) {
    return LastError::kOverflow;
  } catch (const std::range_error&) {
    return LastError::kOverflow;
  } catch (const std::bad_cast&) {
    return LastError::kBadCast;
  } catch (const std::exception&) {
    return LastError::kOtherFailure;
  } catch (...) {
    return LastError::kUnknown;
  }
}

}  // namespace

void LastError::Record(int32_t number, const char* source, int32_t systemCode) {
  if (number <= 0 || number > 0xFFFF) number = kOtherFailure;
  const uint64_t word = uint64_t(uint16_t(number)) | uint64_t(SourceId(source)) << 16 |
                        uint64_t(uint32_t(systemCode)) << 32;
  g_word.store(word, std::memory_order_release);
}

void LastError::RecordCaught(const char* source) {
  int32_t systemCode = errno;
  const std::exception_ptr caught = std::current_exception();
  const int32_t number = caught ? NumberOf(caught, systemCode) : kUnknown;
  Record(number, source, systemCode);
}

std::optional<LastError::Entry> LastError::Take() {
  const uint64_t word = g_word.exchange(0, std::memory_order_acq_rel);
  if (word == 0) return std::nullopt;
  Entry entry;
  entry.number = int32_t(word & 0xFFFF);
  const size_t id = size_t(word >> 16 & 0xFFFF);
  const char* name = id > 0 && id <= kMaxSources ? g_sources[id - 1].load(std::memory_order_acquire) : nullptr;
  entry.source = name ? name : "?";
  entry.systemCode = int32_t(uint32_t(word >> 32));
  return entry;
}
