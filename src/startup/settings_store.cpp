#include "startup/settings_store.h"

#include <charconv>
#include <cmath>

namespace {

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Window positions in twips: anything beyond this is a hand-edited value, not a place on a screen.
constexpr float kLargestReal = 1.0e7f;

}  // namespace

std::string readSetting(const SettingsStore& store, std::string_view key, std::string_view fallback) {
  if (auto value = store.read(key)) return *value;
  return std::string(fallback);
}

void writeSetting(SettingsStore& store, std::string_view key, std::string_view text) {
  store.write(key, text);
}

std::optional<std::int32_t> parseInt(std::string_view text) {
  text = trimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> parseBool(std::string_view text) {
  text = trimBlanks(text);
  if (equalsIgnoringCase(text, "True")) return true;
  if (equalsIgnoringCase(text, "False")) return false;
  return std::nullopt;
}

std::optional<float> parseReal(std::string_view text) {
  text = trimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || std::fabs(value) > kLargestReal) return std::nullopt;
  return value;
}

std::string formatReal(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::int32_t readInt(const SettingsStore& store, std::string_view key, std::int32_t fallback,
                     IntRange accepted) {
  auto stored = store.read(key);
  if (!stored) return fallback;
  auto value = parseInt(*stored);
  if (!value || *value < accepted.low || *value > accepted.high) return fallback;
  return *value;
}

bool readBool(const SettingsStore& store, std::string_view key, bool fallback) {
  auto stored = store.read(key);
  if (!stored) return fallback;
  return parseBool(*stored).value_or(fallback);
}

float readReal(const SettingsStore& store, std::string_view key, float fallback) {
  auto stored = store.read(key);
  if (!stored) return fallback;
  return parseReal(*stored).value_or(fallback);
}

void writeInt(SettingsStore& store, std::string_view key, std::int32_t value) {
  store.write(key, std::to_string(value));
}

void writeBool(SettingsStore& store, std::string_view key, bool value) {
  store.write(key, value ? "True" : "False");
}

void writeReal(SettingsStore& store, std::string_view key, float value) {
  store.write(key, formatReal(value));
}

std::string numberedKey(std::string_view field, int number) {
  return std::string(field) + std::to_string(number);
}
