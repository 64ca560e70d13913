#pragma once
// The archive file: mapped read-only for the directory, and a source for the
// members' data.
#include <memory>
#include <string>

#include "source.h"

namespace zip {

class MappedFile {
 public:
  virtual ~MappedFile() = default;
  virtual Bytes bytes() const = 0;
  virtual Source& data() = 0;
};

// nullptr with a reason when the file cannot be opened or mapped.
std::unique_ptr<MappedFile> mapFile(const std::string& utf8Path, std::string& reason);

}  // namespace zip
