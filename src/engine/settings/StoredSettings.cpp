/*
 * Moves two groups of settings between the program and the registry, each call through a Registry
 * object of its own. Readers hand over each value as soon as it is read, so an error leaves the
 * earlier ones applied. Writers open a group before the key and commit last; an exception in
 * between destroys the Registry with the group uncommitted.
 */
#include "settings/StoredSettings.h"

#include "settings/Registry.h"

namespace mosswick {

namespace {
std::string extensionName(int field) {
  return "NR" + std::to_string(field);
}
}  // namespace

void ReadMainPlacement(PlacementTarget& target) {
  Registry registry;
  // Checked first because the next call would create the key, and the reads would then fail on its
  // missing values.
  if (!registry.KeyExists(kMainSettingsKey)) return;
  registry.OpenKey(kMainSettingsKey, true);
  target.setTop(registry.ReadInteger("Top"));
  target.setLeft(registry.ReadInteger("Left"));
  target.setHeight(registry.ReadInteger("height"));
  target.setWidth(registry.ReadInteger("width"));
}

void WriteMainPlacement(int top, int left, int height, int width) {
  Registry registry;
  registry.BeginGroup();
  registry.OpenKey(kMainSettingsKey, true);
  registry.WriteInteger("Top", top);
  registry.WriteInteger("Left", left);
  registry.WriteInteger("height", height);
  registry.WriteInteger("width", width);
  registry.CommitGroup();
}

void ReadUserExtensions(const std::function<void(int field, const std::string& text)>& apply) {
  Registry registry;
  registry.OpenKey(kExtSettingsKey, true);  // so the key exists from the first start on
  for (int field = 1; field <= kUserExtensionCount; ++field)
    apply(field, registry.ReadString(extensionName(field)));
}

void WriteUserExtensions(const std::function<std::string(int field)>& textOf) {
  Registry registry;
  registry.BeginGroup();
  registry.OpenKey(kExtSettingsKey, true);
  // textOf runs inside the open group, so an exception from it also skips the commit.
  for (int field = 1; field <= kUserExtensionCount; ++field)
    registry.WriteString(extensionName(field), textOf(field));
  registry.CommitGroup();
}

}  // namespace mosswick
