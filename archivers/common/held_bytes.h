#pragma once
// Where a worker puts a member it decodes ahead until the caller reaches it:
// the spool of a file to be (extraction) or memory (printing).
#include <string>

#include "extract_types.h"

namespace archiver {

class HeldBytes : public ByteSink {
 public:
  // Why a write failed.
  virtual const std::string& error() const = 0;
  // Whether its bytes wait in a temporary file rather than in memory.
  virtual bool onDisk() const = 0;
};

}  // namespace archiver
