#pragma once
// The archive read through a read-only memory mapping: members are decoded
// straight from the page cache without copies.
#include <memory>
#include <string>

#include "bytes.h"

namespace zip {

class MappedFile {
 public:
  virtual ~MappedFile() = default;
  virtual Bytes bytes() const = 0;
};

// nullptr with a reason when the file cannot be opened or mapped.
std::unique_ptr<MappedFile> mapFile(const std::string& utf8Path, std::string& reason);

}  // namespace zip
