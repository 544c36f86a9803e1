// The program-wide last-error record: the places that catch a failure and go on leave the
// failure here, and the debug console takes it on its timer. Only the last one is kept.
// Writers may be on any thread (the tick's included): the record is one atomic word, so a
// reader never sees half of one error and half of another, and a write never waits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class LastError {
 public:
  // Error numbers of the kinds of failure a caught exception tells apart.
  static constexpr int32_t kOtherFailure = 1;     // any other std::exception
  static constexpr int32_t kInvalidArgument = 5;  // std::invalid_argument, std::domain_error
  static constexpr int32_t kOverflow = 6;         // std::overflow_error, underflow, range_error
  static constexpr int32_t kOutOfMemory = 7;      // std::bad_alloc
  static constexpr int32_t kOutOfRange = 9;       // std::out_of_range
  static constexpr int32_t kBadCast = 13;         // std::bad_cast
  static constexpr int32_t kUnknown = 51;         // not a std::exception

  struct Entry {
    int32_t number = 0;  // 1 to 65535; 0 never recorded
    std::string source;
    int32_t systemCode = 0;  // errno, or the code of a std::system_error
  };

  // `source` must live for the whole run (a string literal); sources beyond the record's
  // table of names read as "?".
  static void Record(int32_t number, const char* source, int32_t systemCode);
  // Inside a catch block: records the exception being handled, by its kind, with the
  // calling thread's errno (or the system_error's own code).
  static void RecordCaught(const char* source);
  // The error recorded since the last Take, cleared in the same step, so an error recorded
  // meanwhile is never lost between the read and the clear.
  static std::optional<Entry> Take();
};
