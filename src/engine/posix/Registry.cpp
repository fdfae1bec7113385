// The registry kept in the settings file, with the registry's own rules for keys and values.
#include "settings/Registry.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "settings/SettingsStore.h"

namespace mosswick {

namespace {

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

bool hasLineBreakOrZero(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The full path of a key below the root, or nothing for a path no key can have: one that could
// not be written to the settings file so that it reads back (empty names, line breaks).
std::optional<std::string> fullPath(std::string_view key) {
  if (key.starts_with('\\')) key.remove_prefix(1);
  if (key.ends_with('\\')) key.remove_suffix(1);
  if (key.empty()) return std::string(kRoot);
  if (key.starts_with('\\') || key.ends_with('\\') || key.find("\\\\") != std::string_view::npos ||
      hasLineBreakOrZero(key))
    return std::nullopt;
  return std::string(kRoot) + "\\" + std::string(key);
}

std::string systemErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case EISDIR:
      return "an ihrer Stelle steht ein Verzeichnis";
    case EINVAL:
      return "keine gewöhnliche Datei";
    case EFBIG:
      return "die Datei ist zu groß";
    case EIO:
      return "Ein-/Ausgabefehler";
    case ELOOP:
      return "zu viele symbolische Verknüpfungen";
    default:
      return "Systemfehler " + std::to_string(error);
  }
}

enum class StoreState { Read, Damaged, Unreadable };

// A missing file is an empty store. A damaged or unreadable one gives nothing, and the reason.
StoreState readStore(const SettingsStore& store, RegistryData& data, std::string& reason) {
  std::string bytes;
  int error = 0;
  switch (store.read(bytes, error)) {
    case SettingsStore::ReadStatus::Missing:
      data = RegistryData{};
      return StoreState::Read;
    case SettingsStore::ReadStatus::Failed:
      reason = systemErrorText(error);
      return StoreState::Unreadable;
    case SettingsStore::ReadStatus::Read:
      break;
  }
  return ParseRegistryFile(bytes, data, reason) ? StoreState::Read : StoreState::Damaged;
}

}  // namespace

struct Registry::Store {
  explicit Store(std::string path) : file(std::move(path)) {}

  // The store's data; throws for a file that cannot be read, as load() gives false for it.
  const RegistryData& loaded();
  // Reads the store when first needed. Throws for a damaged file (after setting it aside).
  bool load();
  bool keyExists(const std::string& fullKey);
  // A change locks the store and reads it afresh, so that only this change is added to what
  // other instances wrote; outside a group it is written and unlocked at its end.
  bool beginChange();
  bool endChange(bool changed);
  void setValue(const std::string& name, std::uint32_t type, std::string bytes);

  SettingsStore file;
  std::optional<RegistryData> data;
  std::string unreadable;                 // why the file could not be read
  std::optional<std::string> currentKey;  // full path with the root
  bool grouping = false;
  bool groupDirty = false;
  std::optional<std::string> firstGroupValue;
};

Registry::Registry() : store_(std::make_unique<Store>(DefaultSettingsPath())) {}

Registry::~Registry() = default;

const std::string& Registry::StorePath() const {
  return store_->file.path();
}

const RegistryData& Registry::Store::loaded() {
  if (!load()) {
    throw ERegistryException("Die Einstellungsdatei '" + file.path() +
                             "' kann nicht gelesen werden (" + unreadable +
                             ") und bleibt, wie sie ist; es gelten die Voreinstellungen");
  }
  return *data;
}

bool Registry::Store::load() {
  if (data) return true;
  RegistryData read;
  std::string reason;
  StoreState state = readStore(file, read, reason);
  if (state == StoreState::Damaged) {
    // Look again under the lock: another instance may just have replaced the file. A file still
    // damaged is kept aside for the user, never overwritten by a later write.
    const std::string text = "Die Einstellungsdatei '" + file.path() + "' ist beschädigt (";
    int error = 0;
    if (!file.lock(error)) {
      throw ERegistryException(text + reason +
                               ") und konnte nicht beiseitegelegt werden; es gelten die "
                               "Voreinstellungen");
    }
    state = readStore(file, read, reason);
    std::string aside;
    const bool moved = state == StoreState::Damaged && file.setAside(aside, error);
    file.unlock();
    if (moved) {
      throw ERegistryException(text + reason + ") und wurde als '" + aside +
                               "' beiseitegelegt; es gelten die Voreinstellungen");
    }
    if (state == StoreState::Damaged) {
      throw ERegistryException(text + reason +
                               ") und konnte nicht beiseitegelegt werden; es gelten die "
                               "Voreinstellungen");
    }
  }
  if (state == StoreState::Unreadable) {
    // Nothing of it is known, so nothing may replace it: left where it is, for the user.
    unreadable = reason;
    return false;
  }
  data.emplace(std::move(read));
  return true;
}

bool Registry::Store::beginChange() {
  if (file.locked()) return true;
  int error = 0;
  if (!file.lock(error)) return false;
  RegistryData fresh;
  std::string reason;
  StoreState state = readStore(file, fresh, reason);
  if (state == StoreState::Damaged) {
    // Damaged since it was read: keep it for the user and start a new file with this change.
    std::string aside;
    if (file.setAside(aside, error)) {
      fresh = RegistryData{};
      state = StoreState::Read;
    }
  }
  if (state != StoreState::Read) {  // a file that cannot be read is never replaced
    file.unlock();
    return false;
  }
  data = std::move(fresh);
  return true;
}

bool Registry::Store::endChange(bool changed) {
  if (grouping) {
    groupDirty = groupDirty || changed;
    return true;
  }
  int error = 0;
  const bool ok = !changed || file.replace(FormatRegistryFile(*data), error);
  file.unlock();
  if (!ok) data.reset();  // read the store again when next needed
  return ok;
}

bool Registry::Store::keyExists(const std::string& fullKey) {
  return loaded().keyExists(fullKey) || fullKey == kRoot;
}

bool Registry::KeyExists(const std::string& key) {
  const auto full = fullPath(key);
  return full && store_->keyExists(*full);
}

bool Registry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  const auto full = fullPath(key);
  if (!full) return false;
  Store& store = *store_;
  // A group is about to write: read the store under the lock now, so that a file damaged since
  // the start is set aside here instead of stopping the writing.
  if (store.grouping && !store.beginChange()) return false;
  // A key of a store that cannot be read cannot be opened; KeyExists is what reports it.
  if (!store.load()) return false;
  if (!store.keyExists(*full)) {
    if (!canCreate || !store.beginChange()) return false;
    const bool missing = !store.data->keyExists(*full);
    if (missing) store.data->createKey(*full);
    if (!store.endChange(missing)) return false;
  }
  store.currentKey = *full;
  return true;
}

std::string Registry::ReadString(const std::string& name) {
  const auto& key = store_->currentKey;
  return StringFromValue(key ? store_->loaded().findValue(*key, name) : nullptr, name);
}

std::int32_t Registry::ReadInteger(const std::string& name) {
  const auto& key = store_->currentKey;
  return IntegerFromValue(key ? store_->loaded().findValue(*key, name) : nullptr, name);
}

void Registry::Store::setValue(const std::string& name, std::uint32_t type, std::string bytes) {
  if (!currentKey || hasLineBreakOrZero(name)) ThrowCannotSet(name);
  if (!beginChange()) ThrowCannotSet(name);
  data->setValue(*currentKey, RegistryValue{name, type, std::move(bytes)});
  if (grouping && !firstGroupValue) firstGroupValue = name;
  if (!endChange(true)) ThrowCannotSet(name);
}

void Registry::WriteString(const std::string& name, const std::string& value) {
  std::string data = EncodeRegistryString(value);
  data.append(2, '\0');
  store_->setValue(name, kRegSz, std::move(data));
}

void Registry::WriteInteger(const std::string& name, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string data;
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>(bits >> (8 * i)));
  store_->setValue(name, kRegDword, std::move(data));
}

void Registry::CloseKey() {
  store_->currentKey.reset();
}

void Registry::BeginGroup() {
  Store& store = *store_;
  if (store.grouping) return;
  store.grouping = true;
  store.groupDirty = false;
  store.firstGroupValue.reset();
}

void Registry::CommitGroup() {
  Store& store = *store_;
  if (!store.grouping) return;
  store.grouping = false;
  const bool dirty = std::exchange(store.groupDirty, false);
  const auto first = std::exchange(store.firstGroupValue, std::nullopt);
  if (!store.file.locked()) return;  // nothing was changed
  if (!store.endChange(dirty) && first) ThrowCannotSet(*first);
}

}  // namespace mosswick
