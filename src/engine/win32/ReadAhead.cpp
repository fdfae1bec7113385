#include "scan/ReadAhead.h"

#include <mutex>

namespace mosswick {

// Not yet measured on Windows: the walk reads alone.

namespace {

std::mutex settingsMutex;
ReadAheadSettings currentSettings;

}  // namespace

void SetReadAheadSettings(const ReadAheadSettings& settings) {
  const std::lock_guard lock(settingsMutex);
  currentSettings = settings;
}

ReadAheadSettings GetReadAheadSettings() {
  const std::lock_guard lock(settingsMutex);
  return currentSettings;
}

struct ReadAhead::State {};

ReadAhead::ReadAhead() = default;

ReadAhead::~ReadAhead() = default;

void ReadAhead::start(const std::string&, std::uint64_t, std::uint64_t, std::string_view,
                      const FilterSelection&) {}

void ReadAhead::entered() {}

void ReadAhead::stop() {}

}  // namespace mosswick
