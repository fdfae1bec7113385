// The settings in the real registry of the current user, read by the same rules as the settings
// file: values of the wrong type, the order of reading and where it stops, what is written.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PlacementCalls.h"
#include "settings/Registry.h"
#include "settings/StoredSettings.h"

namespace mosswick {
namespace {

using namespace std::string_literals;
using testing::PlacementCalls;

// HKEY_CURRENT_USER points at a fresh key of its own for the test's lifetime
// (RegOverridePredefKey), so the user's own settings are never touched.
class OwnCurrentUser {
 public:
  // The order matters: the key is created while HKEY_CURRENT_USER still means the user's own, and
  // only then does the override point there. Process id and counter make the path, so process 4711
  // uses 4711-1, then 4711-2, and neither parallel runs nor successive instances share a key.
  OwnCurrentUser() {
    path_ = L"Software\\Mosswick tests\\" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(++count_);
    EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &root_, nullptr),
              ERROR_SUCCESS);
    // Holds for the whole process, so code under test that opens HKEY_CURRENT_USER lands in root_
    // without knowing it. Two instances alive at once would get in each other's way.
    EXPECT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, root_), ERROR_SUCCESS);
  }
  // The override goes first: path_ is relative to the real HKEY_CURRENT_USER and would otherwise
  // be looked for below root_.
  ~OwnCurrentUser() {
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegCloseKey(root_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Mosswick tests");  // once it is empty
  }
  // A copy would lift the override and delete the key a second time.
  OwnCurrentUser(const OwnCurrentUser&) = delete;
  OwnCurrentUser& operator=(const OwnCurrentUser&) = delete;

  // Stores the bytes exactly as given, under any type, so a test can make values a normal writer
  // would not. Creates the key if needed. A failed ASSERT leaves only this function, not the test
  // that called it.
  void set(const char* key, const wchar_t* name, DWORD type, const std::string& bytes) {
    HKEY opened;
    ASSERT_EQ(::RegCreateKeyExW(root_, Key(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &opened, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(opened, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    ::RegCloseKey(opened);
  }
  // The terminating zero is stored too, at two bytes a character: "192" takes eight bytes.
  void setText(const char* key, const wchar_t* name, DWORD type, const std::wstring& text) {
    set(key, name, type,
        std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2));
  }
  void setNumber(const char* key, const wchar_t* name, std::int32_t value) {
    set(key, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), 4));
  }
  // Opens without creating, so that asking for a key can't bring it into being.
  bool hasKey(const char* key) const {
    HKEY opened;
    if (::RegOpenKeyExW(root_, Key(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
      return false;
    ::RegCloseKey(opened);
    return true;
  }
  // Type and bytes as stored.
  std::optional<std::pair<DWORD, std::string>> value(const char* key, const wchar_t* name) const {
    DWORD type = 0, size = 0;
    // First call without a buffer, for type and size only; the second fetches the data.
    // RRF_NOEXPAND keeps "%TEMP%" as it was written instead of replacing it by the variable's
    // value.
    if (::RegGetValueW(root_, Key(key).c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr,
                       &size) != ERROR_SUCCESS)
      return std::nullopt;
    std::string bytes(size, '\0');
    ::RegGetValueW(root_, Key(key).c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, bytes.data(),
                   &size);
    // The second call sets size to what it really copied, which may be less than was announced for
    // the buffer.
    bytes.resize(size);
    return std::make_pair(type, bytes);
  }

 private:
  // Widens byte by byte, which is right for ASCII key names only.
  static std::wstring Key(const char* key) { return std::wstring(key, key + std::strlen(key)); }
  static inline int count_ = 0;
  std::wstring path_;
  HKEY root_ = nullptr;
};

// Turns the expected exception into its message, so that one comparison covers success and
// failure. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ERegistryException& e) {
    return e.what();
  }
  return "";
}

// Texts delivered before a failure stay in the result, since the callback appends each one at
// once; the message goes out through error.
std::vector<std::string> ReadExtensions(std::string& error) {
  std::vector<std::string> texts;
  error = ErrorOf(
      [&] { ReadUserExtensions([&](int, const std::string& text) { texts.push_back(text); }); });
  return texts;
}

TEST(WindowsRegistry, PlacementIsReadValueByValueAndStopsAtTheFirstWrongOne) {
  struct Case {
    const char* label;
    std::function<void(OwnCurrentUser&)> store;
    std::vector<std::string> applied;
    std::string error;
  };
  const char* main = kMainSettingsKey;
  // The reading order is Top, Left, height, width, whatever the order of storing: "allFour" stores
  // width first and still expects Top first.
  const Case cases[] = {
      {"allFour",
       [&](OwnCurrentUser& u) {
         u.setNumber(main, L"width", 589);
         u.setNumber(main, L"height", 416);
         u.setNumber(main, L"Left", -257);
         u.setNumber(main, L"Top", 192);
       },
       {"Top=192", "Left=-257", "height=416", "width=589"},
       ""},
      {"missingLeft",
       [&](OwnCurrentUser& u) {
         u.setNumber(main, L"Top", 192);
         // Present and valid, yet not applied, because reading has already ended at Left.
         u.setNumber(main, L"height", 416);
       },
       {"Top=192"},
       "Konnte Daten für 'Left' nicht holen"},
      // Three digits and their zero are four bytes to an 8-bit reader: they fit, but are text.
      {"topAsSzOfThreeDigits",
       [&](OwnCurrentUser& u) { u.setText(main, L"Top", REG_SZ, L"192"); },
       {},
       "Ungültiger Datentyp für 'Top'"},
      {"topAsSzOfFourDigits",
       [&](OwnCurrentUser& u) { u.setText(main, L"Top", REG_SZ, L"1920"); },
       {},
       "Konnte Daten für 'Top' nicht holen"},
      {"widthAsBinary",
       [&](OwnCurrentUser& u) {
         u.setNumber(main, L"Top", 1);
         u.setNumber(main, L"Left", 2);
         u.setNumber(main, L"height", 3);
         // Four bytes, as many as a number has, so the fetch succeeds and the type is what fails.
         // The s suffix keeps the zeros; a plain literal would end after one byte.
         u.set(main, L"width", REG_BINARY, "\x04\0\0\0"s);
       },
       {"Top=1", "Left=2", "height=3"},
       "Ungültiger Datentyp für 'width'"},
      {"heightAsQword",
       [&](OwnCurrentUser& u) {
         u.setNumber(main, L"Top", 1);
         u.setNumber(main, L"Left", 2);
         // Eight bytes don't fit into a four-byte number, so the fetch itself fails, with the
         // other message.
         u.set(main, L"height", REG_QWORD, std::string(8, '\x01'));
       },
       {"Top=1", "Left=2"},
       "Konnte Daten für 'height' nicht holen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Made anew in each round, so no value of one case is left for the next.
    OwnCurrentUser user;
    c.store(user);
    PlacementCalls placement;
    EXPECT_EQ(ErrorOf([&] { ReadMainPlacement(placement); }), c.error);
    // What was applied before the failure stays applied; nothing is taken back.
    EXPECT_EQ(placement.calls, c.applied);
  }
}

TEST(WindowsRegistry, WithoutAMainKeyNothingIsReadAndTheExtKeyIsMadeAtTheFirstStart) {
  OwnCurrentUser user;
  PlacementCalls placement;
  // A missing key is no error, whereas a missing value in an existing key is one ("missingLeft"
  // above).
  EXPECT_EQ(ErrorOf([&] { ReadMainPlacement(placement); }), "");
  EXPECT_TRUE(placement.calls.empty());
  EXPECT_FALSE(user.hasKey(kMainSettingsKey));
  std::string error;
  EXPECT_EQ(ReadExtensions(error), std::vector<std::string>(10, ""));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(user.hasKey(kExtSettingsKey));
}

TEST(WindowsRegistry, ExtensionsFollowTheStringRulesAndStopAtAWrongType) {
  OwnCurrentUser user;
  const char* ext = kExtSettingsKey;
  user.setText(ext, L"NR1", REG_SZ, L"");
  user.set(ext, L"NR2", REG_BINARY, "");
  // Five UTF-16 units: '.', 'A', zero, 'B', zero. Reading ends at the first zero and gives ".A".
  // The explicit length is needed because the literal contains zeros.
  user.set(ext, L"NR3", REG_SZ, std::string(".\0A\0\0\0B\0\0\0", 10));  // a zero inside
  user.setText(ext, L"NR4", REG_EXPAND_SZ, L"%TEMP%\\*.tmp");
  user.setText(ext, L"NR5", REG_SZ, L".\u00c4\u00f6");
  // The number ends the reading, so five texts arrive and NR7 is never reached.
  user.setNumber(ext, L"NR6", 6);
  user.setText(ext, L"NR7", REG_SZ, L".never read");
  std::string error;
  EXPECT_EQ(ReadExtensions(error),
            (std::vector<std::string>{"", "", ".A", "%TEMP%\\*.tmp", ".\xC3\x84\xC3\xB6"}));
  EXPECT_EQ(error, "Ungültiger Datentyp für 'NR6'");
}

TEST(WindowsRegistry, BothGroupsAreWrittenWithTheirTypesAndReadBack) {
  OwnCurrentUser user;
  const std::vector<std::string> texts = {
      "",  ".BAK",     "\xC3\xA4\xC3\xB6\xC3\xBC", "\xFF.latin1", "%TEMP%", "a\tb", "7", "8",
      "9", "cut\0off"s};
  // Fields count from 1, the vector from 0: field 10 is texts[9].
  WriteUserExtensions([&](int field) { return texts[field - 1]; });
  // The smallest number and -1 show that the sign survives being stored as an unsigned REG_DWORD.
  WriteMainPlacement(INT32_MIN, -1, 416, 589);

  // INT32_MIN is 0x80000000, stored with the lowest byte first.
  EXPECT_EQ(user.value(kMainSettingsKey, L"Top"),
            std::make_pair(DWORD{REG_DWORD}, std::string("\0\0\0\x80", 4)));
  EXPECT_EQ(user.value(kExtSettingsKey, L"NR1"),
            std::make_pair(DWORD{REG_SZ}, std::string(2, '\0')));  // the zero alone
  // Six bytes of UTF-8 became three UTF-16 units and a zero, eight bytes in all.
  EXPECT_EQ(user.value(kExtSettingsKey, L"NR3"),
            std::make_pair(DWORD{REG_SZ}, std::string("\xE4\0\xF6\0\xFC\0\0\0", 8)));

  PlacementCalls placement;
  ReadMainPlacement(placement);
  EXPECT_EQ(placement.calls, (std::vector<std::string>{"Top=" + std::to_string(INT32_MIN),
                                                       "Left=-1", "height=416", "width=589"}));
  std::vector<std::string> expected = texts;
  expected[9] = "cut";  // a string ends at its first zero
  std::string error;
  EXPECT_EQ(ReadExtensions(error), expected);
  EXPECT_EQ(error, "");
}

TEST(WindowsRegistry, NoOpenKeyReadsEmptyTextsAndFailsNumbersAndWrites) {
  OwnCurrentUser user;
  Registry registry;
  // The key doesn't exist in the fresh root, so opening fails and the calls below run with no key
  // open.
  EXPECT_FALSE(registry.OpenKey(kExtSettingsKey, false));
  EXPECT_EQ(registry.ReadString("NR1"), "");
  EXPECT_EQ(ErrorOf([&] { registry.ReadInteger("Top"); }), "Konnte Daten für 'Top' nicht holen");
  EXPECT_EQ(ErrorOf([&] { registry.WriteString("NR1", "x"); }),
            "Konnte Daten für 'NR1' nicht setzen");
  EXPECT_TRUE(registry.KeyExists(""));
  EXPECT_FALSE(registry.KeyExists(kExtSettingsKey));
}

// The store is the registry itself, named by its root key where elsewhere the file is named.
TEST(WindowsRegistry, TheStoreIsTheCurrentUsersKey) {
  const Registry registry;
  EXPECT_EQ(registry.StorePath(), "HKEY_CURRENT_USER");
}

}  // namespace
}  // namespace mosswick
