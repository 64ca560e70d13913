#pragma once
// Passwords live in memory only while a run needs them: wiped, not just freed.
#include <string>
#include <vector>

namespace archiver {

// Overwrites the whole buffer, spare capacity too, then empties it.
inline void wipe(std::string& text) {
  text.resize(text.capacity());
  volatile char* bytes = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
  text.clear();
}

// Zeroes an object of plain bytes (keys, key streams) in a way the compiler keeps.
template <typename Plain>
void wipeBytes(Plain& object) {
  volatile unsigned char* bytes = reinterpret_cast<unsigned char*>(&object);
  for (std::size_t i = 0; i < sizeof object; ++i) bytes[i] = 0;
}

template <typename Byte>
void wipe(std::vector<Byte>& bytes) {
  volatile Byte* data = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) data[i] = 0;
  bytes.clear();
}

// A text wiped when it goes.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string text) : text_(std::move(text)) {}
  ~Secret() { wipe(text_); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  Secret(Secret&& other) noexcept : text_(std::move(other.text_)) { wipe(other.text_); }
  Secret& operator=(Secret&& other) noexcept {
    wipe(text_);
    text_ = std::move(other.text_);
    wipe(other.text_);
    return *this;
  }

  std::string& text() { return text_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace archiver
