// Storage for a song's large working arrays (the parsed events, the sort's work arrays). Any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace platform {

// From kLargeArrayBytes up an array is mapped on its own, aligned to and in transparent huge pages
// where the system offers them: the first load of a process then meets a few faults instead of
// one per 4 kB page, each of which costs microseconds. Smaller arrays come from the heap.
inline constexpr size_t kLargeArrayBytes = size_t{1} << 20;
void* AllocateLargeArray(size_t bytes);
void FreeLargeArray(void* p, size_t bytes) noexcept;

// Storage for a file's bytes while they are read and parsed, kept from one file to the next,
// and never zero-filled, as the read overwrites it. From 128 kB up it is mapped and faulted in
// by one call rather than one fault per 4 kB page as the read first writes it.
class ReadBuffer {
 public:
  ReadBuffer() = default;
  ~ReadBuffer() { Release(); }
  ReadBuffer(ReadBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
  ReadBuffer& operator=(ReadBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  // Room for `bytes`, whose former contents are lost.
  char* Prepare(size_t bytes);
  size_t Capacity() const { return capacity_; }
  void Release() noexcept;

 private:
  char* data_ = nullptr;
  size_t capacity_ = 0;
};

// The allocator over that storage. Growing a container default-initializes its elements: the
// arrays it serves are written whole before they are read, so they are not zero-filled.
template <class T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <class U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLargeArray(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeLargeArray(p, n * sizeof(T)); }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) ::new (static_cast<void*>(p)) U;
    else ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(LargeArrayAllocator, LargeArrayAllocator) noexcept { return true; }
};

}  // namespace platform
