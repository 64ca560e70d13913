#pragma once
// The Japanese message for a ZIP library result code.
#include <cstdint>
#include <string>

namespace archive {

// Empty for 0; "未知のｴﾗｰです。&H" and the code in hexadecimal for codes without a text.
std::string zipResultMessage(std::int32_t code);

}  // namespace archive
