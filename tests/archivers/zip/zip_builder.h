/*
 * Writes ZIP archives into a std::string field by field, every integer little-endian through
 * put16, put32 and put64. Each Member becomes a local header, its packed data, an optional data
 * descriptor and its padding, while the matching central header is built at the same time into a
 * side string. Once all members are written, the central directory goes out, then an optional
 * ZIP64 end record with its locator, then the end record and the trailing bytes. Every recorded
 * offset counts from the end of Options::prefix, so a prefix moves the whole archive without
 * changing any offset. The crc, declaredSize and packed overrides let a header disagree with the
 * data it describes.
 */
#pragma once
// Builds small ZIP archives byte by byte, so that tests can shape every field,
// including the ones real archivers never get wrong.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zip_testing {

// Only the low 16 bits of v are written, low byte first; any higher bits are dropped.
inline void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, so 0x11223344 is written as the bytes 44 33 22 11.
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Two 32-bit words, low word first.
inline void put64(std::string& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}

// The CRC-32 that ZIP headers store, from zlib's crc32 started at 0 over the whole string in one
// call.
inline std::uint32_t crcOf(const std::string& data) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Window bits of -15 select a raw deflate stream with no zlib header or trailer, at level 9 with
// memory level 8. The buffer is sized by deflateBound, so a single Z_FINISH call ends the stream;
// the string is then cut to total_out.
inline std::string rawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// An extra field block: id, size, data.
inline std::string extraBlock(std::uint16_t id, const std::string& data) {
  std::string out;
  put16(out, id);
  put16(out, static_cast<std::uint32_t>(data.size()));
  // The size field counts only the data, not the four bytes of id and size in front of it.
  return out + data;
}

// None writes no descriptor; the Signed forms put the descriptor signature in front and the Wide
// forms write 64-bit sizes. Any form but None sets flag value 8 and writes zero CRC and sizes in
// the local header.
enum class Descriptor { None, Signed, Unsigned, SignedWide, UnsignedWide };

// An empty optional field takes its value from content, so a test only sets the fields it wants to
// disagree.
struct Member {
  std::string name{};
  std::string content{};
  std::uint16_t method = 0;  // 8: the builder deflates the content
  std::uint16_t flags = 0;
  std::optional<std::uint32_t> crc{};          // default: the content's
  std::optional<std::uint64_t> declaredSize{};  // default: the content's length
  std::string localExtra{};
  std::string centralExtra{};
  Descriptor descriptor = Descriptor::None;
  bool zip64 = false;  // sizes and offset only in ZIP64 extra fields
  std::uint16_t madeBy = 20;
  std::uint32_t externalAttributes = 0;
  std::uint16_t dosTime = 0x6E4F;  // 13:50:30
  std::uint16_t dosDate = 0x2E7F;  // 2003-03-31
  std::optional<std::string> packed{};  // raw data instead of the content's encoding
  std::string padding{};                // bytes after the data (and descriptor), before what follows
};

struct Options {
  std::string prefix{};  // bytes in front, as a self-extracting program would have
  std::string comment{};
  std::string trailing{};  // bytes after the end record
  bool zip64End = false;
  bool central = true;  // false: local headers only
};

class Builder {
 public:
  // Local data goes into out as it is made; the central headers wait in central and are appended
  // only after the last member.
  std::string build(const std::vector<Member>& members, const Options& options = {}) {
    std::string out = options.prefix;
    std::string central;
    for (const Member& m : members) {
      // The local header's offset from the end of the prefix: with a 10-byte prefix, the first
      // member is still at 0.
      const std::uint64_t offset = out.size() - options.prefix.size();
      // Explicit packed bytes win even when method is 8; otherwise method 8 deflates the content
      // and any other method stores it unchanged.
      const std::string packed = m.packed ? *m.packed : m.method == 8 ? rawDeflate(m.content) : m.content;
      const std::uint32_t crc = m.crc ? *m.crc : crcOf(m.content);
      // declaredSize changes only the recorded uncompressed size, never the bytes that are
      // written.
      const std::uint64_t size = m.declaredSize ? *m.declaredSize : m.content.size();
      out += localHeader(m, crc, packed.size(), size);
      out += packed;
      out += descriptor(m, crc, packed.size(), size);
      out += m.padding;
      central += centralHeader(m, crc, packed.size(), size, offset);
    }
    // Without a central directory there is no end record either, but the trailing bytes are still
    // added.
    if (!options.central) return out + options.trailing;
    const std::uint64_t directoryOffset = out.size() - options.prefix.size();
    out += central;
    // The last argument is where the ZIP64 record itself begins, after the central directory; the
    // locator stores it.
    if (options.zip64End) out += zip64End(members.size(), central.size(), directoryOffset, out.size() - options.prefix.size());
    // With a ZIP64 end record, the classic record holds 0xFFFF entries and a 0xFFFFFFFF offset, so
    // readers must take these values from the ZIP64 record.
    out += endRecord(options.zip64End ? 0xFFFF : members.size(), central.size(),
                     options.zip64End ? 0xFFFFFFFF : directoryOffset, options.comment);
    return out + options.trailing;
  }

 private:
  static std::string localHeader(const Member& m, std::uint32_t crc, std::uint64_t packed, std::uint64_t size) {
    // When a descriptor follows the data, the local header carries zero CRC and zero sizes and
    // sets flag value 8.
    const bool later = m.descriptor != Descriptor::None;
    std::string extra = m.localExtra;
    // The ZIP64 extra field puts the uncompressed size before the packed size, both zero when a
    // descriptor follows; the 32-bit fields hold 0xFFFFFFFF in either case.
    if (m.zip64) {
      std::string sizes;
      put64(sizes, later ? 0 : size);
      put64(sizes, later ? 0 : packed);
      extra += extraBlock(1, sizes);
    }
    std::string out;
    put32(out, 0x04034b50);
    put16(out, m.zip64 ? 45 : 20);
    put16(out, m.flags | (later ? 8 : 0));
    put16(out, m.method);
    put16(out, m.dosTime);
    put16(out, m.dosDate);
    put32(out, later ? 0 : crc);
    put32(out, m.zip64 ? 0xFFFFFFFF : later ? 0 : static_cast<std::uint32_t>(packed));
    put32(out, m.zip64 ? 0xFFFFFFFF : later ? 0 : static_cast<std::uint32_t>(size));
    put16(out, static_cast<std::uint32_t>(m.name.size()));
    put16(out, static_cast<std::uint32_t>(extra.size()));
    return out + m.name + extra;
  }

  static std::string descriptor(const Member& m, std::uint32_t crc, std::uint64_t packed, std::uint64_t size) {
    std::string out;
    const bool wide = m.descriptor == Descriptor::SignedWide || m.descriptor == Descriptor::UnsignedWide;
    switch (m.descriptor) {
      case Descriptor::None: return out;
      case Descriptor::Signed:
      case Descriptor::SignedWide: put32(out, 0x08074b50); break;
      // Unsigned and UnsignedWide reach this default and write no signature, so a descriptor is
      // 12, 16, 20 or 24 bytes.
      default: break;
    }
    put32(out, crc);
    if (wide) {
      put64(out, packed);
      put64(out, size);
    } else {
      put32(out, static_cast<std::uint32_t>(packed));
      put32(out, static_cast<std::uint32_t>(size));
    }
    return out;
  }

  // Unlike the local header, the central header always holds the real CRC and sizes, even when a
  // descriptor follows the data.
  static std::string centralHeader(const Member& m, std::uint32_t crc, std::uint64_t packed, std::uint64_t size,
                                   std::uint64_t offset) {
    std::string extra = m.centralExtra;
    // The central ZIP64 field adds the local header offset after the two sizes, and all three
    // 32-bit fields then hold 0xFFFFFFFF.
    if (m.zip64) {
      std::string fields;
      put64(fields, size);
      put64(fields, packed);
      put64(fields, offset);
      extra += extraBlock(1, fields);
    }
    std::string out;
    put32(out, 0x02014b50);
    put16(out, m.madeBy);
    put16(out, m.zip64 ? 45 : 20);
    put16(out, m.flags | (m.descriptor != Descriptor::None ? 8 : 0));
    put16(out, m.method);
    put16(out, m.dosTime);
    put16(out, m.dosDate);
    put32(out, crc);
    put32(out, m.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(packed));
    put32(out, m.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(size));
    put16(out, static_cast<std::uint32_t>(m.name.size()));
    put16(out, static_cast<std::uint32_t>(extra.size()));
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, m.externalAttributes);
    put32(out, m.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(offset));
    return out + m.name + extra;
  }

  // The size field of 44 counts the bytes that follow it, so the record is 56 bytes; the 20-byte
  // locator after it holds the record's offset at and one disk in total.
  static std::string zip64End(std::uint64_t entries, std::uint64_t size, std::uint64_t offset, std::uint64_t at) {
    std::string out;
    put32(out, 0x06064b50);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries);
    put64(out, entries);
    put64(out, size);
    put64(out, offset);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, at);
    put32(out, 1);
    return out;
  }

  // Both disk numbers are 0; the entry counts keep only their low 16 bits, and size and offset
  // only their low 32.
  static std::string endRecord(std::uint64_t entries, std::uint64_t size, std::uint64_t offset,
                               const std::string& comment) {
    std::string out;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries));
    put16(out, static_cast<std::uint32_t>(entries));
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(offset));
    put16(out, static_cast<std::uint32_t>(comment.size()));
    return out + comment;
  }
};

// Builder keeps no state between calls, so a fresh one per call builds the same bytes.
inline std::string build(const std::vector<Member>& members, const Options& options = {}) {
  return Builder().build(members, options);
}

}  // namespace zip_testing
