#pragma once
// The input of a decoder target: a byte choosing one of the family's methods,
// two bytes of output size (cut to the target's limit), then the compressed data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lzh/decoders.h"

namespace lzh_fuzz {

// maxOutput keeps each input short: the slower the decoder, the smaller it is.
int decodeStream(std::span<const lzh::Method* const> family, std::size_t maxOutput, const std::uint8_t* data,
                 std::size_t size);

}  // namespace lzh_fuzz
