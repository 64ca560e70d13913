#pragma once
// One member's data: decompressed, checked against the declared size and CRC-32,
// and passed on in large blocks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/background_writer.h"
#include "common/extract_types.h"
#include "member_cipher.h"
#include "source.h"
#include "zip_directory.h"

namespace zip {

using archiver::BackgroundWriter;

struct MemberResult {
  archiver::MemberStatus status = archiver::MemberStatus::Ok;
  std::string reason;
};

// Encrypted for schemes we cannot open, UnsupportedMethod, or Corrupt for members
// whose data overlaps another's: decided before any output.
std::optional<MemberResult> refusal(const Entry& entry);

// Told how many bytes the member has produced so far, now and then, on the
// caller's thread; false cancels the member.
using MemberProgress = std::function<bool(std::uint64_t produced)>;

// WriteFailed means the sink refused a block; nothing after that block was produced.
// Skipped means progress cancelled it. With a background writer, large deflated
// members are checksummed and written on its thread. An encrypted member needs
// the cipher its password opened; its authentication code is checked too.
MemberResult decodeMember(Source& archive, const Entry& entry, archiver::ByteSink& sink,
                          BackgroundWriter* behind = nullptr, const MemberProgress* progress = nullptr,
                          MemberCipher* cipher = nullptr);

// What decodeMember says when the sink refused a block.
MemberResult outputRefused();
// What a member says when the disk had no room for it.
MemberResult diskFull();

// "Stored", "Deflate", "BZip2", … or "Method 77" for methods without a common name.
std::string methodName(std::uint16_t method);

}  // namespace zip
