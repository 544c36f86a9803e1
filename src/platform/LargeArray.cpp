#include "platform/LargeArray.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {
namespace {

#if defined(__linux__)
constexpr size_t kHugePageBytes = size_t{2} << 20;
constexpr size_t kSmallPageBytes = size_t{4} << 10;
// Smaller reads come from the heap, which serves them from memory it already holds.
constexpr size_t kMappedReadBytes = size_t{128} << 10;

size_t MappedBytes(size_t bytes) { return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1); }
#endif

}  // namespace

void* AllocateLargeArray(size_t bytes) {
#if defined(__linux__)
  if (bytes >= kLargeArrayBytes) {
    // Mapped one huge page longer than needed and trimmed, so that the array starts on a huge
    // page boundary; it then takes huge pages from its first byte.
    const size_t size = MappedBytes(bytes);
    void* mapped = ::mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto base = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (base + kHugePageBytes - 1) & ~uintptr_t{kHugePageBytes - 1};
    if (start > base) ::munmap(mapped, start - base);
    if (const size_t tail = base + kHugePageBytes - start; tail > 0)
      ::munmap(reinterpret_cast<void*>(start + size), tail);
    auto* array = reinterpret_cast<void*>(start);
    ::madvise(array, size, MADV_HUGEPAGE);  // a hint: without huge pages the array still works
    return array;
  }
#endif
  return ::operator new(bytes);
}

void FreeLargeArray(void* p, size_t bytes) noexcept {
#if defined(__linux__)
  if (bytes >= kLargeArrayBytes) {
    ::munmap(p, MappedBytes(bytes));
    return;
  }
#endif
  ::operator delete(p);
}

char* ReadBuffer::Prepare(size_t bytes) {
  if (bytes <= capacity_) return data_;
  Release();
#if defined(__linux__)
  if (bytes >= kMappedReadBytes) {
    const size_t size = (bytes + kSmallPageBytes - 1) & ~(kSmallPageBytes - 1);
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(mapped);
    capacity_ = size;
    return data_;
  }
#endif
  data_ = static_cast<char*>(::operator new(bytes));
  capacity_ = bytes;
  return data_;
}

void ReadBuffer::Release() noexcept {
  if (!data_) return;
#if defined(__linux__)
  if (capacity_ >= kMappedReadBytes) {
    ::munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
#endif
  ::operator delete(data_);
  data_ = nullptr;
  capacity_ = 0;
}

}  // namespace platform
