#pragma once
// Decoding members of archives held in strings, for the engine's tests.
#include <string>

#include "support/string_sink.h"
#include "zip/member_data.h"
#include "zip/zip_directory.h"

namespace zip_testing {

inline zip::Bytes bytesOf(const std::string& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

struct Decoded {
  archiver::MemberStatus status;
  std::string output;
};

// The one member of an archive, decoded.
inline Decoded decodeOnly(const std::string& archive, zip::BackgroundWriter* behind = nullptr) {
  const auto entries = zip::readDirectory(bytesOf(archive)).entries;
  if (entries.size() != 1) return {archiver::MemberStatus::Corrupt, "<" + std::to_string(entries.size()) + " entries>"};
  testing_support::StringSink sink;
  zip::MemorySource source(bytesOf(archive));
  const auto status = zip::decodeMember(source, entries[0], sink, behind).status;
  return {status, sink.text};
}

}  // namespace zip_testing
