#pragma once
// Reads the fuzzer's bytes as a script: settings and chunk sizes come from the front of the
// input, the payload from the rest, so one input explores chunk borders, models, addresses
// and protocol changes together.

#include <cstddef>
#include <cstdint>

namespace orvane::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  /// Up to `n` bytes of payload; returns how many were taken.
  std::size_t Take(std::size_t n, const std::uint8_t** out) {
    if (n > size_ - at_) n = size_ - at_;
    *out = data_ + at_;
    at_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace orvane::fuzz
