#pragma once
// The two groups of settings kept between runs: the main window's placement in the Main key and
// the ten user extensions of the filter dialog in the Ext key. Each group is read once when its
// window is made and written once when it goes; every operation stops at its first error.
//
// "Stored together or not at all" holds where the settings file keeps the groups: a group is
// one replacement of the file. In the Windows registry each value is set at once; there a group
// is whole or absent when its key cannot be opened or created or its first value cannot be set
// (rights belong to the key, so that is where writing fails), but a failure after the first
// value (a full registry hive, say) leaves the values before it written.

#include <functional>
#include <string>

namespace mosswick {

inline constexpr const char* kMainSettingsKey = "Software\\Quarnex\\Mosswick\\1.2\\Main";
inline constexpr const char* kExtSettingsKey = "Software\\Quarnex\\Mosswick\\1.2\\Ext";
inline constexpr int kUserExtensionCount = 10;

struct PlacementTarget {
  virtual void setTop(int) = 0;
  virtual void setLeft(int) = 0;
  virtual void setHeight(int) = 0;
  virtual void setWidth(int) = 0;
  virtual ~PlacementTarget() = default;
};

// Without a Main key nothing is read. Otherwise "Top", "Left", "height", "width", each applied
// before the next is read. Throws ERegistryException.
void ReadMainPlacement(PlacementTarget& target);
// "Top", "Left", "height", "width" as REG_DWORD, stored together or not at all (as above). Throws.
void WriteMainPlacement(int top, int left, int height, int width);
// Creates the Ext key, then gives "NR1" .. "NR10" to apply(1..10) in order; a key that cannot be
// opened or created reads as ten empty texts. Throws.
void ReadUserExtensions(const std::function<void(int field, const std::string& text)>& apply);
// textOf(1..10) as "NR1" .. "NR10", REG_SZ, stored together or not at all (as above). Throws.
void WriteUserExtensions(const std::function<std::string(int field)>& textOf);

}  // namespace mosswick
