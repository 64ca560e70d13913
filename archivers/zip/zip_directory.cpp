#include "zip_directory.h"

#include <algorithm>

#include "checksum.h"
#include "signature_scan.h"
#include "inflate.h"
#include "zip_time.h"

namespace zip {
namespace {

constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr std::uint16_t kUnixHost = 3;

bool signatureAt(Bytes archive, std::uint64_t offset, std::uint32_t signature) {
  return fits(archive, offset, 4) && le32(archive.data() + offset) == signature;
}

Bytes slice(Bytes archive, std::uint64_t offset, std::uint64_t length) {
  return archive.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

std::uint32_t crc32Of(Bytes data) { return zip::crc32Of(0, data); }

std::uint32_t crc32Of(std::string_view text) {
  return crc32Of(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Which fields saturated at 0xFFFFFFFF and wait for their ZIP64 value.
struct Saturated {
  bool size = false;
  bool packedSize = false;
  bool offset = false;
};

struct ExtraFields {
  std::optional<std::int64_t> unixTime;
  std::optional<std::int64_t> ntfsTime;
  std::uint64_t localOffset = 0;
};

void readZip64(FieldReader field, Entry& entry, const Saturated& saturated, ExtraFields& extras) {
  if (saturated.size) entry.size = field.u64();
  if (saturated.packedSize) entry.packedSize = field.u64();
  if (saturated.offset) extras.localOffset = field.u64();
}

void readExtendedTime(FieldReader field, ExtraFields& extras) {
  const std::uint8_t present = field.u8();
  const auto mtime = static_cast<std::int32_t>(field.u32());
  if ((present & 1) && !field.failed()) extras.unixTime = mtime;
}

void readNtfsTimes(FieldReader field, ExtraFields& extras) {
  field.skip(4);
  while (field.left() >= 4) {
    const std::uint16_t tag = field.u16();
    const std::uint16_t size = field.u16();
    if (tag == 1 && size >= 8) {
      const std::uint64_t mtime = field.u64();
      if (!field.failed() && mtime != 0) extras.ntfsTime = fileTimeToUnix(mtime);
      return;
    }
    field.skip(size);
  }
}

void readUnicodePath(Bytes data, Entry& entry) {
  if (data.size() < 5 || data[0] != 1) return;
  if (le32(data.data() + 1) != crc32Of(entry.rawName)) return;  // written for another name
  entry.utf8Name = std::string(reinterpret_cast<const char*>(data.data() + 5), data.size() - 5);
}

void readAesField(FieldReader field, Entry& entry) {
  constexpr std::uint16_t kVendor = 0x4541;  // "AE"
  AesField aes;
  aes.version = field.u16();
  const std::uint16_t vendor = field.u16();
  aes.strength = field.u8();
  aes.method = field.u16();
  if (!field.failed() && vendor == kVendor) entry.aes = aes;
}

ExtraFields readExtras(Bytes extra, Entry& entry, const Saturated& saturated) {
  ExtraFields extras;
  FieldReader blocks(extra);
  while (blocks.left() >= 4) {
    const std::uint16_t id = blocks.u16();
    const std::uint16_t size = blocks.u16();
    const std::size_t offset = extra.size() - blocks.left();
    const Bytes data = extra.subspan(offset, std::min<std::size_t>(size, blocks.left()));
    blocks.skip(size);
    switch (id) {
      case 0x0001: readZip64(FieldReader(data), entry, saturated, extras); break;
      case 0x5455: readExtendedTime(FieldReader(data), extras); break;
      case 0x000A: readNtfsTimes(FieldReader(data), extras); break;
      case 0x7075: readUnicodePath(data, entry); break;
      case 0x9901: readAesField(FieldReader(data), entry); break;
      default: break;
    }
  }
  return extras;
}

void chooseTime(Entry& entry, const ExtraFields& extras) {
  if (extras.ntfsTime)
    entry.mtime = *extras.ntfsTime;
  else if (extras.unixTime)
    entry.mtime = *extras.unixTime;
  else
    entry.mtime = dosToUnix(entry.dosDate, entry.dosTime);
}

// The fields local and central headers share, from "version needed" on.
void readCommonFields(FieldReader& field, Entry& entry) {
  entry.flags = field.u16();
  entry.method = field.u16();
  entry.dosTime = field.u16();
  entry.dosDate = field.u16();
  entry.crc = field.u32();
  entry.packedSize = field.u32();
  entry.size = field.u32();
  entry.nameIsUtf8 = (entry.flags & 0x800) != 0;
}

void readAttributes(Entry& entry, std::uint16_t madeBy, std::uint32_t external) {
  entry.hostSystem = static_cast<std::uint8_t>(madeBy >> 8);
  entry.directoryAttribute = (external & 0x10) != 0;
  entry.readOnly = (external & 0x01) != 0;
  const std::uint32_t mode = external >> 16;
  if ((madeBy >> 8) == kUnixHost && mode != 0) entry.readOnly = entry.readOnly || (mode & 0200) == 0;
}

struct LocalHeader {
  Entry entry;
  std::uint64_t dataOffset = 0;
  bool zip64 = false;
};

// Where the data of the member whose local header starts at offset begins, from the header's
// fixed bytes; nothing when they hold no local header or its name and extra field overrun the archive.
std::optional<std::uint64_t> localDataOffset(Bytes fixed, std::uint64_t offset, std::uint64_t archiveSize) {
  if (fixed.size() < kLocalHeaderSize || le32(fixed.data()) != kLocalSignature) return std::nullopt;
  const std::uint64_t nameOffset = offset + kLocalHeaderSize;
  const std::uint64_t nameAndExtra = std::uint64_t{le16(fixed.data() + 26)} + le16(fixed.data() + 28);
  if (nameOffset > archiveSize || nameAndExtra > archiveSize - nameOffset) return std::nullopt;
  return nameOffset + nameAndExtra;
}

std::optional<LocalHeader> readLocalHeader(Bytes archive, std::uint64_t offset) {
  if (!fits(archive, offset, kLocalHeaderSize)) return std::nullopt;
  const auto dataOffset = localDataOffset(slice(archive, offset, kLocalHeaderSize), offset, archive.size());
  if (!dataOffset) return std::nullopt;
  FieldReader field(slice(archive, offset + 4, kLocalHeaderSize - 4));
  LocalHeader local;
  field.skip(2);
  readCommonFields(field, local.entry);
  const std::uint16_t nameLength = field.u16();
  const std::uint64_t nameOffset = offset + kLocalHeaderSize;
  const Bytes name = slice(archive, nameOffset, nameLength);
  local.entry.rawName.assign(name.begin(), name.end());
  const Bytes extra = slice(archive, nameOffset + nameLength, *dataOffset - nameOffset - nameLength);
  // A local ZIP64 field holds both sizes whenever either saturated.
  const bool saturated = local.entry.size == kSaturated32 || local.entry.packedSize == kSaturated32;
  const ExtraFields extras = readExtras(extra, local.entry, {saturated, saturated, false});
  local.zip64 = saturated;
  chooseTime(local.entry, extras);
  local.dataOffset = *dataOffset;
  local.entry.dataOffset = local.dataOffset;
  return local;
}

struct EndRecord {
  std::uint64_t position = 0;  // of the record that gave the figures below
  std::uint64_t entries = 0;
  std::uint64_t directorySize = 0;
  std::uint64_t directoryOffset = 0;
};

std::optional<std::uint64_t> findEndSignature(Bytes archive) {
  if (archive.size() < kEndSize) return std::nullopt;
  const std::uint64_t last = archive.size() - kEndSize;
  const std::uint64_t first = last > 0xFFFF ? last - 0xFFFF : 0;  // the comment is at most 65535 bytes
  std::optional<std::uint64_t> loose;
  for (std::uint64_t pos = last + 1; pos-- > first;) {
    if (le32(archive.data() + pos) != kEndSignature) continue;
    if (pos + kEndSize + le16(archive.data() + pos + 20) == archive.size()) return pos;
    if (!loose) loose = pos;  // trailing bytes after the comment: keep looking for an exact fit
  }
  return loose;
}

// With data in front of the archive the locator's offset runs short; the record
// then lies right before the locator, as every writer puts it.
std::uint64_t zip64EndBefore(Bytes archive, std::uint64_t locator) {
  if (locator < kZip64EndSize) return archive.size();
  const std::uint64_t record = locator - kZip64EndSize;
  return le64(archive.data() + record + 4) == kZip64EndSize - 12 ? record : archive.size();
}

void applyZip64End(Bytes archive, std::uint64_t endPosition, EndRecord& end) {
  if (endPosition < kZip64LocatorSize) return;
  const std::uint64_t locator = endPosition - kZip64LocatorSize;
  if (!signatureAt(archive, locator, kZip64LocatorSignature)) return;
  std::uint64_t record = le64(archive.data() + locator + 8);
  if (!signatureAt(archive, record, kZip64EndSignature)) record = zip64EndBefore(archive, locator);
  if (!signatureAt(archive, record, kZip64EndSignature) || !fits(archive, record, kZip64EndSize)) return;
  FieldReader field(slice(archive, record + 24, kZip64EndSize - 24));
  field.skip(8);
  end.entries = field.u64();
  end.directorySize = field.u64();
  end.directoryOffset = field.u64();
  end.position = record;
}

std::optional<EndRecord> readEndRecord(Bytes archive) {
  const auto position = findEndSignature(archive);
  if (!position) return std::nullopt;
  FieldReader field(slice(archive, *position + 4, kEndSize - 4));
  field.skip(6);
  EndRecord end;
  end.position = *position;
  end.entries = field.u16();
  end.directorySize = field.u32();
  end.directoryOffset = field.u32();
  applyZip64End(archive, *position, end);
  return end;
}

// Self-extracting archives have a program in front, so stored offsets run short by its
// size: the distance between where the central directory lies, right before the end
// records, and where it says it lies.
std::uint64_t prefixLength(Bytes archive, const EndRecord& end) {
  if (end.directorySize > end.position) return 0;
  const std::uint64_t actual = end.position - end.directorySize;
  return actual > end.directoryOffset && signatureAt(archive, actual, kCentralSignature) ? actual - end.directoryOffset
                                                                                         : 0;
}

// Where the member's data starts, after its local header: read through the source,
// since looking at the headers of many small members in the mapping maps in nearly
// every page of the archive, which costs more than reading it.
std::optional<std::uint64_t> dataOffsetAt(Source& archive, std::uint64_t offset) {
  if (offset > archive.size() || archive.size() - offset < kLocalHeaderSize) return std::nullopt;
  return localDataOffset(archive.read(offset, kLocalHeaderSize), offset, archive.size());
}

std::optional<Entry> readCentralHeader(Bytes archive, std::uint64_t& offset, std::uint64_t prefix,
                                       Source& localHeaders) {
  if (!signatureAt(archive, offset, kCentralSignature) || !fits(archive, offset, kCentralHeaderSize))
    return std::nullopt;
  FieldReader field(slice(archive, offset + 4, kCentralHeaderSize - 4));
  Entry entry;
  const std::uint16_t madeBy = field.u16();
  field.skip(2);
  readCommonFields(field, entry);
  const std::uint16_t nameLength = field.u16();
  const std::uint16_t extraLength = field.u16();
  const std::uint16_t commentLength = field.u16();
  field.skip(4);
  const std::uint32_t external = field.u32();
  const std::uint32_t localOffset = field.u32();
  const std::uint64_t nameOffset = offset + kCentralHeaderSize;
  if (!fits(archive, nameOffset, std::uint64_t{nameLength} + extraLength + commentLength)) return std::nullopt;
  const Bytes name = slice(archive, nameOffset, nameLength);
  entry.rawName.assign(name.begin(), name.end());
  const Saturated saturated{entry.size == kSaturated32, entry.packedSize == kSaturated32,
                            localOffset == kSaturated32};
  ExtraFields extras = readExtras(slice(archive, nameOffset + nameLength, extraLength), entry, saturated);
  entry.narrowSize = !saturated.size;
  if (!saturated.offset) extras.localOffset = localOffset;
  chooseTime(entry, extras);
  readAttributes(entry, madeBy, external);
  if (extras.localOffset <= UINT64_MAX - prefix) {
    entry.headerOffset = extras.localOffset + prefix;
    entry.dataOffset = dataOffsetAt(localHeaders, entry.headerOffset);
  }
  offset = nameOffset + nameLength + extraLength + commentLength;
  return entry;
}

// Members whose data runs into the next member's header share their data:
// a few kilobytes could then fill a disk with members of honest sizes.
void markOverlaps(Entries& entries) {
  std::vector<Entry*> byOffset;
  for (Entry& entry : entries) byOffset.push_back(&entry);
  std::sort(byOffset.begin(), byOffset.end(),
            [](const Entry* a, const Entry* b) { return a->headerOffset < b->headerOffset; });
  for (std::size_t i = 1; i < byOffset.size(); ++i) {
    Entry& before = *byOffset[i - 1];
    Entry& after = *byOffset[i];
    const std::uint64_t end = before.dataOffset ? *before.dataOffset + before.packedSize : before.headerOffset + 1;
    if (end > after.headerOffset || end < before.headerOffset) before.overlapping = after.overlapping = true;
  }
}

std::optional<Entries> readCentralDirectory(Bytes archive, Source& localHeaders) {
  const auto end = readEndRecord(archive);
  if (!end) return std::nullopt;
  const std::uint64_t prefix = prefixLength(archive, *end);
  if (end->directoryOffset > UINT64_MAX - prefix) return std::nullopt;
  std::uint64_t offset = end->directoryOffset + prefix;
  if (!fits(archive, offset, end->directorySize)) return std::nullopt;
  const std::uint64_t stop = offset + end->directorySize;
  Entries entries;
  // Room for all at once: growing would copy the entries over and over, into fresh pages each time.
  entries.reserve(static_cast<std::size_t>(std::min(end->entries, end->directorySize / kCentralHeaderSize)));
  while (offset < stop && signatureAt(archive, offset, kCentralSignature)) {
    auto entry = readCentralHeader(archive, offset, prefix, localHeaders);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  // The 16-bit count wraps beyond 65535 entries; only a shortfall means damage.
  if (offset != stop || (entries.size() & 0xFFFF) != (end->entries & 0xFFFF)) return std::nullopt;
  markOverlaps(entries);
  return entries;
}

// Sizes that follow the data (flag bit 3): optional signature, CRC, then two 4- or 8-byte sizes.
struct Descriptor {
  std::uint32_t crc = 0;
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t length = 0;
};

std::optional<Descriptor> readDescriptorAs(Bytes archive, std::uint64_t fields, std::uint64_t packedSize, bool wide) {
  const std::uint64_t width = wide ? 8 : 4;
  if (!fits(archive, fields, 4 + 2 * width)) return std::nullopt;
  const std::uint8_t* p = archive.data() + fields;
  const std::uint64_t packed = wide ? le64(p + 4) : le32(p + 4);
  if (packed != packedSize) return std::nullopt;
  return Descriptor{le32(p), packed, wide ? le64(p + 12) : le32(p + 8), 4 + 2 * width};
}

// ZIP64 members write 8-byte sizes; try the form the local header promises first.
std::optional<Descriptor> readDescriptor(Bytes archive, std::uint64_t offset, std::uint64_t packedSize, bool zip64) {
  const std::uint64_t skip = signatureAt(archive, offset, kDescriptorSignature) ? 4 : 0;
  auto descriptor = readDescriptorAs(archive, offset + skip, packedSize, zip64);
  if (!descriptor) descriptor = readDescriptorAs(archive, offset + skip, packedSize, !zip64);
  if (descriptor) descriptor->length += skip;
  return descriptor;
}

// The CRC of the bytes in front of a position, carried forward as the search
// moves on, so that a long search sums every byte once.
class RunningCrc {
 public:
  explicit RunningCrc(Bytes data) : data_(data) {}
  std::uint32_t before(std::uint64_t pos) {
    crc_ = zip::crc32Of(crc_, slice(data_, summed_, pos - summed_));
    summed_ = pos;
    return crc_;
  }

 private:
  Bytes data_;
  std::uint64_t summed_ = 0;
  std::uint32_t crc_ = 0;
};

// Where a descriptor could end the data: a signed one naming the distance, or, for
// stored data, an unsigned one whose sizes and CRC match the bytes before it.
// Positions only grow from one call to the next.
bool descriptorAt(Bytes rest, std::uint64_t pos, RunningCrc* stored) {
  if (signatureAt(rest, pos, kDescriptorSignature)) return readDescriptor(rest, pos, pos, false).has_value();
  if (!stored) return false;
  for (const bool wide : {false, true}) {
    const auto descriptor = readDescriptorAs(rest, pos, pos, wide);
    if (descriptor && descriptor->size == pos && descriptor->crc == stored->before(pos)) return true;
  }
  return false;
}

// The compressed length of a member whose sizes follow its data: decode it, or,
// for data we cannot decode, find the descriptor that names the distance.
std::optional<std::uint64_t> measureData(Bytes archive, const LocalHeader& local) {
  const Bytes rest = archive.subspan(static_cast<std::size_t>(local.dataOffset));
  const Entry& entry = local.entry;
  if (!entry.encrypted() && (entry.method == kDeflate || entry.method == kDeflate64)) {
    const auto discard = [](Bytes) { return true; };
    MemorySource memory(rest);
    ChunkReader input(memory, 0, rest.size());
    const StreamResult result = entry.method == kDeflate ? inflateDeflate(input, discard) : inflateDeflate64(input, discard);
    if (result.status != StreamStatus::Ended) return std::nullopt;
    return result.consumed;
  }
  RunningCrc crc(rest);
  RunningCrc* stored = !entry.encrypted() && entry.method == kStored ? &crc : nullptr;
  // A close look only where a descriptor could start: at its signature, or where
  // the low half of an unsigned one's size names the distance. Stored data is
  // summed block by block right after its search, while it is in the cache.
  constexpr std::uint64_t kBlock = 256 * 1024;
  for (std::uint64_t from = 0; from < rest.size(); from += kBlock) {
    const std::uint64_t to = std::min<std::uint64_t>(from + kBlock, rest.size());
    for (auto pos = nextDescriptorCandidate(rest, from, to, stored != nullptr); pos;
         pos = nextDescriptorCandidate(rest, *pos + 1, to, stored != nullptr))
      if (descriptorAt(rest, *pos, stored)) return pos;
    if (stored) stored->before(to);
  }
  return std::nullopt;
}

// Fills in the sizes of a member with a data descriptor; the offset of what follows it.
std::optional<std::uint64_t> settleDescriptor(Bytes archive, LocalHeader& local) {
  Entry& entry = local.entry;
  const bool sizesKnown = entry.packedSize != 0 || entry.size != 0 || entry.crc != 0;
  std::optional<std::uint64_t> packed = sizesKnown ? std::optional(entry.packedSize) : measureData(archive, local);
  if (!packed || !fits(archive, local.dataOffset, *packed)) return std::nullopt;
  const auto descriptor = readDescriptor(archive, local.dataOffset + *packed, *packed, local.zip64);
  if (!descriptor) return sizesKnown ? std::optional(local.dataOffset + *packed) : std::nullopt;
  entry.crc = descriptor->crc;
  entry.packedSize = descriptor->packedSize;
  entry.size = descriptor->size;
  return local.dataOffset + *packed + descriptor->length;
}

std::uint64_t firstLocalHeader(Bytes archive) {
  return findSignature(archive, 0, kLocalSignature).value_or(archive.size());
}

// Zeros between members, or after the last, are padding some writers leave
// (block-sized output); other bytes there are damage that may hide a member.
bool isPadding(Bytes archive, std::uint64_t from, std::uint64_t to) {
  const Bytes gap = slice(archive, from, to - from);
  return std::all_of(gap.begin(), gap.end(), [](std::uint8_t byte) { return byte == 0; });
}

Directory walkLocalHeaders(Bytes archive) {
  Directory directory;
  Entries& entries = directory.entries;
  std::uint64_t offset = firstLocalHeader(archive);
  while (offset < archive.size()) {
    auto local = readLocalHeader(archive, offset);
    if (!local) {
      const auto found = findSignature(archive, offset + 1, kLocalSignature);
      if (!isPadding(archive, offset, found.value_or(archive.size()))) directory.complete = false;
      if (!found) break;
      offset = *found;
      continue;
    }
    local->entry.headerOffset = offset;
    std::optional<std::uint64_t> next;
    if (local->entry.flags & 8) {
      next = settleDescriptor(archive, *local);
    } else if (fits(archive, local->dataOffset, local->entry.packedSize)) {
      next = local->dataOffset + local->entry.packedSize;
    }
    if (!next && (local->entry.flags & 8)) local->entry.dataOffset.reset();  // its sizes are unknown
    entries.push_back(std::move(local->entry));
    if (!next) {
      directory.complete = false;  // the member's extent is unknown, so what follows it is hidden
      break;
    }
    offset = *next;
  }
  return directory;
}

}  // namespace

Directory readDirectory(Bytes archive, Source& localHeaders) {
  if (auto central = readCentralDirectory(archive, localHeaders)) return {std::move(*central), true};
  return walkLocalHeaders(archive);
}

Directory readDirectory(Bytes archive) {
  MemorySource memory(archive);
  return readDirectory(archive, memory);
}

}  // namespace zip
