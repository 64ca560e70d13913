#include <iconv.h>

#include <cerrno>

#include "secret.h"
#include "shift_jis.h"

namespace archiver::detail {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::string shiftJisToUtf8(std::string_view raw) {
  thread_local Converter converter("UTF-8", "CP932");
  if (!converter.valid()) {
    std::string out;
    for (char c : raw) out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string(kReplacement);
    return out;
  }
  iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(raw.data());
  std::size_t inLeft = raw.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(converter.get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // An invalid or incomplete sequence: replace one byte and go on.
    out += kReplacement;
    ++in;
    --inLeft;
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::optional<std::string> utf8ToCodePage(std::string_view utf8) {
  thread_local Converter converter("CP932", "UTF-8");
  if (!converter.valid()) return std::nullopt;
  iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  std::string out(utf8.size() * 2, '\0');  // CP932 never needs more bytes than UTF-8 plus one per byte
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  if (iconv(converter.get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    wipe(out);  // the text may be a password
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace archiver::detail
