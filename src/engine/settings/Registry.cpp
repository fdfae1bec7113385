#include "settings/Registry.h"

#include <cerrno>
#include <utility>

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

Registry::Registry() : store_(DefaultSettingsPath()) {}

Registry::~Registry() = default;

const RegistryData& Registry::loaded() {
  if (!load()) {
    throw ERegistryException("Die Einstellungsdatei '" + store_.path() +
                             "' kann nicht gelesen werden (" + unreadable_ +
                             ") und bleibt, wie sie ist; es gelten die Voreinstellungen");
  }
  return *data_;
}

bool Registry::load() {
  if (data_) return true;
  RegistryData data;
  std::string reason;
  StoreState state = readStore(store_, data, reason);
  if (state == StoreState::Damaged) {
    // Look again under the lock: another instance may just have replaced the file. A file still
    // damaged is kept aside for the user, never overwritten by a later write.
    const std::string text = "Die Einstellungsdatei '" + store_.path() + "' ist beschädigt (";
    int error = 0;
    if (!store_.lock(error)) {
      throw ERegistryException(text + reason +
                               ") und konnte nicht beiseitegelegt werden; es gelten die "
                               "Voreinstellungen");
    }
    state = readStore(store_, data, reason);
    std::string aside;
    const bool moved = state == StoreState::Damaged && store_.setAside(aside, error);
    store_.unlock();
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
    unreadable_ = reason;
    return false;
  }
  data_.emplace(std::move(data));
  return true;
}

bool Registry::beginChange() {
  if (store_.locked()) return true;
  int error = 0;
  if (!store_.lock(error)) return false;
  RegistryData fresh;
  std::string reason;
  StoreState state = readStore(store_, fresh, reason);
  if (state == StoreState::Damaged) {
    // Damaged since it was read: keep it for the user and start a new file with this change.
    std::string aside;
    if (store_.setAside(aside, error)) {
      fresh = RegistryData{};
      state = StoreState::Read;
    }
  }
  if (state != StoreState::Read) {  // a file that cannot be read is never replaced
    store_.unlock();
    return false;
  }
  data_ = std::move(fresh);
  return true;
}

bool Registry::endChange(bool changed) {
  if (grouping_) {
    groupDirty_ = groupDirty_ || changed;
    return true;
  }
  int error = 0;
  const bool ok = !changed || store_.replace(FormatRegistryFile(*data_), error);
  store_.unlock();
  if (!ok) data_.reset();  // read the store again when next needed
  return ok;
}

bool Registry::keyExists(const std::string& fullKey) {
  return loaded().keyExists(fullKey) || fullKey == kRoot;
}

bool Registry::KeyExists(const std::string& key) {
  const auto full = fullPath(key);
  return full && keyExists(*full);
}

bool Registry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  const auto full = fullPath(key);
  if (!full) return false;
  // A group is about to write: read the store under the lock now, so that a file damaged since
  // the start is set aside here instead of stopping the writing.
  if (grouping_ && !beginChange()) return false;
  // A key of a store that cannot be read cannot be opened; KeyExists is what reports it.
  if (!load()) return false;
  if (!keyExists(*full)) {
    if (!canCreate || !beginChange()) return false;
    const bool missing = !data_->keyExists(*full);
    if (missing) data_->createKey(*full);
    if (!endChange(missing)) return false;
  }
  currentKey_ = *full;
  return true;
}

std::string Registry::ReadString(const std::string& name) {
  return StringFromValue(currentKey_ ? loaded().findValue(*currentKey_, name) : nullptr, name);
}

std::int32_t Registry::ReadInteger(const std::string& name) {
  return IntegerFromValue(currentKey_ ? loaded().findValue(*currentKey_, name) : nullptr, name);
}

void Registry::setValue(const std::string& name, std::uint32_t type, std::string data) {
  if (!currentKey_ || hasLineBreakOrZero(name)) ThrowCannotSet(name);
  if (!beginChange()) ThrowCannotSet(name);
  data_->setValue(*currentKey_, RegistryValue{name, type, std::move(data)});
  if (grouping_ && !firstGroupValue_) firstGroupValue_ = name;
  if (!endChange(true)) ThrowCannotSet(name);
}

void Registry::WriteString(const std::string& name, const std::string& value) {
  std::string data = EncodeRegistryString(value);
  data.append(2, '\0');
  setValue(name, kRegSz, std::move(data));
}

void Registry::WriteInteger(const std::string& name, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string data;
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>(bits >> (8 * i)));
  setValue(name, kRegDword, std::move(data));
}

void Registry::CloseKey() {
  currentKey_.reset();
}

void Registry::BeginGroup() {
  if (grouping_) return;
  grouping_ = true;
  groupDirty_ = false;
  firstGroupValue_.reset();
}

void Registry::CommitGroup() {
  if (!grouping_) return;
  grouping_ = false;
  const bool dirty = std::exchange(groupDirty_, false);
  const auto first = std::exchange(firstGroupValue_, std::nullopt);
  if (!store_.locked()) return;  // nothing was changed
  if (!endChange(dirty) && first) ThrowCannotSet(*first);
}

}  // namespace mosswick
