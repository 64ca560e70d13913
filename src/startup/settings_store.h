#pragma once
// The per-user store of named text values and the typed readers over it.
// A value that is absent, does not convert to its key's form, or lies outside
// what its readers accept reads as the default given by the reading site.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or nothing when the key is absent.
  virtual std::optional<std::string> read(std::string_view key) const = 0;
  // Stores at once; failures are not reported to callers.
  virtual void write(std::string_view key, std::string_view text) = 0;
};

std::string readSetting(const SettingsStore& store, std::string_view key, std::string_view fallback);
void writeSetting(SettingsStore& store, std::string_view key, std::string_view text);

// Accepted values of an integer key.
struct IntRange {
  std::int32_t low;
  std::int32_t high;
};

std::int32_t readInt(const SettingsStore& store, std::string_view key, std::int32_t fallback,
                     IntRange accepted);
bool readBool(const SettingsStore& store, std::string_view key, bool fallback);
float readReal(const SettingsStore& store, std::string_view key, float fallback);

void writeInt(SettingsStore& store, std::string_view key, std::int32_t value);
void writeBool(SettingsStore& store, std::string_view key, bool value);
void writeReal(SettingsStore& store, std::string_view key, float value);

// The conversions themselves, for values read elsewhere.
std::optional<std::int32_t> parseInt(std::string_view text);
std::optional<bool> parseBool(std::string_view text);
std::optional<float> parseReal(std::string_view text);
std::string formatReal(float value);

// Per-slot and per-entry key names: "file_name" + 10 gives "file_name10".
std::string numberedKey(std::string_view field, int number);
