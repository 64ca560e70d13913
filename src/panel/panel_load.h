#pragma once
// The part of the panel's load that fills the global state from the store:
// version, options, clip captions, the two folders, the slots, the library probe.
#include <optional>
#include <string>
#include <string_view>

#include "startup/global_state.h"
#include "startup/settings_store.h"

inline constexpr std::string_view kLauncherVersion = "3.0";
inline constexpr std::string_view kLhaLibrary = "unlha32.dll";
inline constexpr std::string_view kZipLibrary = "unzip32.dll";

// What the load asks of the machine.
class LoadEnvironment {
 public:
  virtual ~LoadEnvironment() = default;
  // The program's folder without a trailing "\", except a drive root (C:\).
  virtual std::string programFolder() const = 0;
  // The shell's "Personal" folder setting as stored, or nothing when absent.
  virtual std::optional<std::string> personalFolderSetting() const = 0;
  // Where the library was found on the safe search path, or nothing.
  virtual std::optional<std::string> findLibrary(std::string_view name) const = 0;
  // The clip-assist menu's entry captions.
  virtual void setClipCaption(int index, const std::string& caption) = 0;
};

GlobalState loadGlobalState(SettingsStore& store, LoadEnvironment& environment);
