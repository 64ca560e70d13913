#pragma once
// Little-endian field access over a byte span. Every read is bounds-checked by
// the caller through fits(); the loads themselves never touch memory outside.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace zip {

using Bytes = std::span<const std::uint8_t>;

inline bool fits(Bytes data, std::uint64_t offset, std::uint64_t length) {
  return offset <= data.size() && length <= data.size() - offset;
}

inline std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline std::uint32_t le32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // the targets are little-endian (x86-64, both native and Windows)
}

inline std::uint64_t le64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Walks a record field by field; reading past the end yields zeros and sets failed.
class FieldReader {
 public:
  explicit FieldReader(Bytes data) : data_(data) {}
  std::uint16_t u16() { return take(2) ? le16(data_.data() + pos_ - 2) : 0; }
  std::uint32_t u32() { return take(4) ? le32(data_.data() + pos_ - 4) : 0; }
  std::uint64_t u64() { return take(8) ? le64(data_.data() + pos_ - 8) : 0; }
  std::uint8_t u8() { return take(1) ? data_[pos_ - 1] : 0; }
  void skip(std::size_t n) { take(n); }
  std::size_t left() const { return data_.size() - pos_; }
  bool failed() const { return failed_; }

 private:
  bool take(std::size_t n) {
    if (n > left()) {
      failed_ = true;
      pos_ = data_.size();
      return false;
    }
    pos_ += n;
    return true;
  }
  Bytes data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace zip
