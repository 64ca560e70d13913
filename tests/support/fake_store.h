#pragma once
// An in-memory settings store that remembers every write in order.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "startup/settings_store.h"

class FakeStore : public SettingsStore {
 public:
  std::optional<std::string> read(std::string_view key) const override {
    auto it = values.find(std::string(key));
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void write(std::string_view key, std::string_view text) override {
    values[std::string(key)] = std::string(text);
    writes.emplace_back(std::string(key), std::string(text));
  }

  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> writes;
};
