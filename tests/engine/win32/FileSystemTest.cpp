// The Windows layer on real files: attribute bits as the file system keeps them, the walk's
// choices made from them, deletion by handle, drives.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Scan.h"
#include "TempTree.h"
#include "WalkHostFake.h"
#include "deletion/Deletion.h"
#include "deletion/RemoveListedFile.h"
#include "scan/DirectoryWalk.h"
#include "scan/Drives.h"
#include "scan/FilterCatalogue.h"
#include "scan/FoundFiles.h"
#include "scan/SearchRec.h"
#include "text/FileTime.h"
#include "win32/DirectoryHandle.h"
#include "win32/FileTimes.h"
#include "win32/WideText.h"

namespace mosswick {
namespace {

using testing::Scan;
using testing::TempTree;

// Other bits, such as the one for content indexing, depend on the volume and would upset exact
// comparisons.
constexpr DWORD kAttributeBits = 0x37;  // read-only, hidden, system, directory, archive

// Turns the engine's text path into the wide form that the direct Windows calls in these tests
// need. A failed conversion is reported but does not stop the test.
std::wstring Wide(const std::string& path) {
  std::wstring wide;
  EXPECT_TRUE(WideFromText(path, wide));
  return LongPath(wide);
}

// Collects a whole search into a map from name to masked attributes, so results compare without
// regard to the order in which the file system lists them.
std::map<std::string, std::uint32_t> SearchAll(const std::string& pathAndMask,
                                               std::uint32_t attributes) {
  std::map<std::string, std::uint32_t> seen;
  TSearchRec entry;
  // A failed start yields an empty map and needs no CloseSearch.
  if (FindFirstEntry(pathAndMask, attributes, entry) != 0) return seen;
  // The first call has already filled the entry, so it is recorded before the next one is asked
  // for.
  do seen[entry.EntryName] = entry.EntryAttributes & kAttributeBits;
  while (FindNextEntry(entry) == 0);
  CloseSearch(entry);
  return seen;
}

// A tree with every attribute the search and the walk tell apart, set with SetFileAttributesW.
class Attributes : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("plain.tmp", 10);
    tree.file("locked.tmp");
    // Setting attributes replaces the whole set, so the archive bit is given again; the search
    // test expects it on every file.
    tree.setAttributes("locked.tmp", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    tree.file("hidden.tmp");
    tree.setAttributes("hidden.tmp", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    tree.file("system.tmp");
    tree.setAttributes("system.tmp", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    tree.file("folder/inside.tmp");
    tree.file("hiddenfolder/inside.tmp");
    tree.setAttributes("hiddenfolder", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    tree.file("systemfolder/inside.tmp");
    tree.setAttributes("systemfolder", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
    // A leading dot hides nothing on Windows; Wine marks such names hidden all the same.
    tree.file(".dotfolder/inside.tmp");
    tree.setAttributes(".dotfolder", FILE_ATTRIBUTE_DIRECTORY);
    // Read back after the hidden bit was cleared, so it tells whether the system itself insists on
    // hiding dot names. The expectations below adapt to it.
    dotHidden =
        (::GetFileAttributesW(Wide(tree.path(".dotfolder")).c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
  }
  TempTree tree;
  // True where a leading dot makes a folder hidden; it then counts as one more folder the walk
  // must not enter.
  bool dotHidden = false;
};

TEST_F(Attributes, SearchGivesTheFileSystemsOwnBits) {
  const auto all = SearchAll(tree.root() + "*.*", faAnyFile);
  const std::map<std::string, std::uint32_t> expected{
      {".", faDirectory},
      {"..", faDirectory},
      {"plain.tmp", faArchive},
      {"locked.tmp", faArchive | faReadOnly},
      {"hidden.tmp", faArchive | faHidden},
      {"system.tmp", faArchive | faSysFile},
      {"folder", faDirectory},
      {"hiddenfolder", faDirectory | faHidden},
      {"systemfolder", faDirectory | faSysFile},
      {".dotfolder", faDirectory | (dotHidden ? faHidden : 0u)},
  };
  EXPECT_EQ(all, expected);
  // Mask 16 passes over hidden and system entries, and nothing else.
  const auto directories = SearchAll(tree.root() + "*.*", faDirectory);
  // Each count is 0 or 1, so a sum of zero means that none of the four was returned.
  EXPECT_EQ(directories.count("hidden.tmp") + directories.count("system.tmp") +
                directories.count("hiddenfolder") + directories.count("systemfolder"),
            0u);
  // Of the ten entries, the four hidden or system ones drop out, and .dotfolder too if it is
  // hidden. The plain and the read-only file remain: the directory mask does not restrict the
  // search to directories.
  EXPECT_EQ(directories.size(), dotHidden ? 5u : 6u);
  // The file system's own mask matching.
  EXPECT_EQ(SearchAll(tree.root() + "*.tmp", faAnyFile).size(), 4u);
}

TEST_F(Attributes, SearchGivesSizeTimeAndIdentity) {
  tree.setMtime("plain.tmp", 1709647538);
  // The same record serves several searches in turn; each successful one is closed before the next
  // starts.
  TSearchRec entry;
  ASSERT_EQ(FindFirstEntry(tree.path("plain.tmp"), faAnyFile, entry), 0);
  EXPECT_EQ(entry.EntryName, "plain.tmp");
  EXPECT_EQ(entry.EntrySize, 10);
  EXPECT_EQ(entry.LastWriteTime, 1709647538);
  EXPECT_EQ(entry.PackedTime, PackedTime(1709647538));  // the system's own packing agrees
  EXPECT_NE(entry.Inode, 0u);
  // An exact name matches one entry, so asking for another must fail.
  EXPECT_NE(FindNextEntry(entry), 0);
  CloseSearch(entry);

  // 5 GiB is 5368709120 bytes, more than 32 bits hold. A size taken from the low half alone would
  // come out as 1073741824.
  tree.file("huge.bin", 5LL << 30);
  ASSERT_EQ(FindFirstEntry(tree.path("huge.bin"), faAnyFile, entry), 0);
  EXPECT_EQ(entry.EntrySize, 5LL << 30);
  CloseSearch(entry);

  // The error codes tell the cases apart: a folder that does not exist, an existing folder without
  // a match, and a match that the attribute mask then passes over. After a failure the search
  // handle is null, so nothing has to be closed.
  EXPECT_EQ(FindFirstEntry(tree.path("missing/*.*"), faAnyFile, entry), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(entry.Search, nullptr);
  EXPECT_EQ(FindFirstEntry(tree.path("*.none"), faAnyFile, entry), ERROR_FILE_NOT_FOUND);
  // A hidden file alone, asked for without the hidden bit: nothing left.
  EXPECT_EQ(FindFirstEntry(tree.path("hidden.tmp"), faArchive, entry), ERROR_NO_MORE_FILES);
}

TEST_F(Attributes, WalkExaminesHiddenFilesAndEntersNoHiddenOrSystemFolder) {
  Scan scan;
  scan.run(tree.root());
  // system.tmp is not expected: the walk shows it but does not list it, whereas a hidden file is
  // listed like any other.
  std::vector<std::string> expected{tree.path("plain.tmp"), tree.path("locked.tmp"),
                                    tree.path("hidden.tmp"), tree.path("folder/inside.tmp")};
  if (!dotHidden) expected.push_back(tree.path(".dotfolder/inside.tmp"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(scan.sortedPaths(), expected);
  // The trailing backslash matters: the folder's own name may be shown, but nothing from inside
  // it.
  for (const std::string& shown : scan.host.shown) {
    EXPECT_EQ(shown.find("hiddenfolder\\"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("systemfolder\\"), std::string::npos) << shown;
  }
  // Every entry is shown and followed by a pump, the system file too; each folder entered
  // ("folder", and ".dotfolder" where a dot does not hide) pumps once more before it.
  EXPECT_NE(std::find(scan.host.shown.begin(), scan.host.shown.end(), tree.path("system.tmp")),
            scan.host.shown.end());
  // The hidden and the system folder never count here, as neither is entered.
  const int entered = dotHidden ? 1 : 2;
  EXPECT_EQ(scan.host.pumps, static_cast<int>(scan.host.shown.size()) + entered);
}

TEST(Walk, RecordsPathsWithBackslashesAndTheFilesIdentity) {
  TempTree tree;
  tree.file("Temp/Report.TMP", 1536);
  tree.setMtime("Temp/Report.TMP", 1709647538);
  Scan scan;
  scan.run(tree.path("Temp"));  // without its separator, as a user may type it
  ASSERT_EQ(scan.found.size(), 1u);
  const ListedFile entry = scan.found.at(0);
  EXPECT_EQ(entry.path(), tree.path("Temp/Report.TMP"));
  EXPECT_EQ(entry.directory(), tree.path("Temp/"));
  EXPECT_EQ(entry.size, 1536);
  EXPECT_EQ(entry.mtime, 1709647538);

  // Asks for attributes alone and shares reading, writing and deleting (1 + 2 + 4 = 7), so this
  // look at the file does not get in the way of other users.
  const HANDLE file = ::CreateFileW(Wide(entry.path()).c_str(), FILE_READ_ATTRIBUTES, 7, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(::GetFileInformationByHandle(file, &info));
  ::CloseHandle(file);
  EXPECT_EQ(entry.device, info.dwVolumeSerialNumber);
  // Windows returns the file index in two 32-bit halves; the walk stores them joined, high half
  // first. Together with the volume serial number and the creation time this is the identity that
  // deletion checks.
  EXPECT_EQ(entry.inode, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow);
  EXPECT_EQ(entry.birth, NanosecondsOf(info.ftCreationTime));
  // The handle above is closed by now; an open one could keep the name visible after the deletion
  // and spoil the check below.
  EXPECT_EQ(RemoveListedFile(entry), RemoveOutcome::Removed);
  EXPECT_FALSE(tree.exists("Temp/Report.TMP"));
}

// A scan that followed either link would list victim.tmp, which lies in a separate tree outside
// the scanned one.
TEST(Walk, JunctionsAndLinksAreNeitherEnteredNorFollowed) {
  TempTree outside, tree;
  outside.file("victim.tmp");
  tree.file("own.tmp");
  const bool junction = tree.junction("junction", outside.root());
  bool link = false;
  // Making a symbolic link may need a privilege the user lacks, so a failure here is tolerated.
  // One kind of link is enough for the test to mean something.
  try {
    tree.symlink("dirlink", outside.root());
    link = true;
  } catch (const std::exception&) {
  }
  if (!junction && !link)
    GTEST_SKIP() << "this system makes neither junctions nor symbolic links (Wine 8: "
                    "FSCTL_SET_REPARSE_POINT is not supported, CreateSymbolicLinkW makes nothing)";
  Scan scan;
  scan.run(tree.root());
  EXPECT_EQ(scan.sortedPaths(), std::vector<std::string>{tree.path("own.tmp")});
  EXPECT_TRUE(outside.exists("victim.tmp"));
}

TEST(RemoveListedFile, ChecksTheFileOnItsHandleBeforeDeletingThroughIt) {
  TempTree tree;
  tree.file("d/plain.tmp");
  tree.file("d/locked.tmp");
  tree.setAttributes("d/locked.tmp", FILE_ATTRIBUTE_READONLY);
  tree.file("d/replaced.tmp");
  tree.dir("d/sub");
  tree.file("d/open.tmp");
  tree.file("d/gone.tmp");
  tree.file("moved/a.tmp");
  Scan scan;
  scan.selection.setChecked(*FilterRowOf("CheckBox100"), true);  // empty files
  scan.run(tree.root());
  // Copies the records before anything on disk changes, keyed by bare name. The names must
  // therefore be unique across both folders; the count of six confirms it.
  std::map<std::string, NewFoundFile> listed;
  for (std::size_t i = 0; i < scan.found.size(); ++i)
    listed[std::string(scan.found.at(i).name())] = NewFoundFile(scan.found.at(i));
  ASSERT_EQ(listed.size(), 6u);

  // From here on the disk changes behind the records' backs: one file replaced under its name, one
  // deleted, and one whose parent folder is moved away and made anew.
  ASSERT_TRUE(::DeleteFileW(Wide(tree.path("d/replaced.tmp")).c_str()));
  tree.fileWithText("d/replaced.tmp", "another file under the same name");
  ASSERT_TRUE(::DeleteFileW(Wide(tree.path("d/gone.tmp")).c_str()));
  ASSERT_TRUE(::MoveFileW(Wide(tree.path("moved")).c_str(), Wide(tree.path("elsewhere")).c_str()));
  tree.file("moved/a.tmp");  // a new directory and file where the listed ones were
  // Another program has it open without letting it be deleted.
  const HANDLE open = ::CreateFileW(Wide(tree.path("d/open.tmp")).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);

  EXPECT_EQ(RemoveListedFile(listed["plain.tmp"]), RemoveOutcome::Removed);
  EXPECT_EQ(RemoveListedFile(listed["locked.tmp"]), RemoveOutcome::WriteProtected);
  // The path is valid again, but the file there has another identity, so it must stay. The same
  // holds for a.tmp, where the folder was swapped as well.
  EXPECT_EQ(RemoveListedFile(listed["replaced.tmp"]), RemoveOutcome::NotSameFile);
  EXPECT_EQ(RemoveListedFile(listed["open.tmp"]), RemoveOutcome::Refused);
  EXPECT_EQ(RemoveListedFile(listed["gone.tmp"]), RemoveOutcome::Missing);
  EXPECT_EQ(RemoveListedFile(listed["a.tmp"]), RemoveOutcome::NotSameFile);
  ::CloseHandle(open);
  EXPECT_FALSE(tree.exists("d/plain.tmp"));
  for (const char* kept :
       {"d/locked.tmp", "d/replaced.tmp", "d/open.tmp", "moved/a.tmp", "elsewhere/a.tmp"})
    EXPECT_TRUE(tree.exists(kept)) << kept;
  // The refusal left the record usable: the same one succeeds once the other handle is closed.
  EXPECT_EQ(RemoveListedFile(listed["open.tmp"]), RemoveOutcome::Removed);  // closed now

  // Forges a record that matches a directory in every identity field, so that being a directory is
  // the one reason left to refuse it. The name offset can stay, since both paths lie in the same
  // folder, and so can the device.
  NewFoundFile directory = listed["locked.tmp"];
  directory.path = tree.path("d/sub");
  // CreateFileW opens a directory only with the backup-semantics flag.
  const HANDLE sub = ::CreateFileW(Wide(directory.path).c_str(), FILE_READ_ATTRIBUTES, 7, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(::GetFileInformationByHandle(sub, &info));
  ::CloseHandle(sub);
  directory.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  directory.birth = NanosecondsOf(info.ftCreationTime);
  EXPECT_EQ(RemoveListedFile(directory), RemoveOutcome::IsDirectory);

  // Paths that are relative, relative to a drive, already prefixed, contain ".." or use forward
  // slashes are refused as malformed, not reported as missing.
  for (const std::string bad : {"relative\\a.tmp", "c:relative\\a.tmp", "\\\\?\\c:\\a.tmp",
                                "c:\\d\\..\\a.tmp", "c:/d/a.tmp"}) {
    NewFoundFile entry = listed["plain.tmp"];
    entry.path = bad;
    // Keeps the offset consistent with the new path, so the path's form alone is at fault: in
    // "c:/d/a.tmp" the last separator is at 4 and the name starts at 5.
    entry.nameOffset = static_cast<std::uint32_t>(bad.find_last_of("\\/") + 1);
    EXPECT_EQ(RemoveListedFile(entry), RemoveOutcome::BadEntry) << bad;
  }
}

// Deletion holds every directory on the way without delete sharing, as the walk holds the ones
// it is in: none of them can be renamed away while it is open.
TEST(RemoveListedFile, AHeldDirectoryCannotBeRenamed) {
  TempTree tree;
  tree.file("inside/a.tmp");
  DirectoryHandle held;
  ASSERT_EQ(held.openPath(tree.path("inside")), 0);
  EXPECT_FALSE(::MoveFileW(Wide(tree.path("inside")).c_str(), Wide(tree.path("other")).c_str()));
  EXPECT_TRUE(tree.exists("inside/a.tmp"));
  // The same rename succeeds after closing, which shows that the open handle was what prevented
  // it.
  held.close();
  EXPECT_TRUE(::MoveFileW(Wide(tree.path("inside")).c_str(), Wide(tree.path("other")).c_str()));
}

// Answers the deletion without a user: it asks no question beforehand and records each dialog's
// text, so the list holds what the deletion itself had to report.
class FailureDialogHost : public DeletionHost {
 public:
  bool askBeforeDelete() const override { return false; }
  ModalResult showDialog(const MessageDialogSpec& dialog) override {
    dialogs.push_back(dialog.text);
    return ModalResult::Ok;
  }
  void beep() override {}
  void setStatusText(const std::string&) override {}
  void showIdleStatus() override {}
  void pumpMessages() override {}
  void countersChanged() override {}
  std::vector<std::string> dialogs;
};

TEST(Deletion, AReadOnlyFileIsRefusedWithTheFailureDialogAndStaysMarked) {
  TempTree tree;
  tree.file("a.tmp");
  tree.file("b.tmp");
  tree.setAttributes("b.tmp", FILE_ATTRIBUTE_READONLY);
  Scan scan;
  scan.run(tree.root());
  ASSERT_EQ(scan.found.size(), 2u);
  // Both files are marked, so the refusal of one must not keep the other from being deleted.
  scan.found.setAllMarked(true);
  FailureDialogHost host;
  DeleteMarkedFiles(scan.found, host);
  EXPECT_EQ(host.dialogs,
            std::vector<std::string>{tree.path("b.tmp") + " konnte nicht gelöscht werden!"});
  // The deleted file leaves the list, which moves b.tmp to index 0 with its mark intact, ready for
  // another attempt.
  ASSERT_EQ(scan.found.size(), 1u);
  EXPECT_EQ(scan.found.at(0).path(), tree.path("b.tmp"));
  EXPECT_TRUE(scan.found.isMarked(0));
  EXPECT_FALSE(tree.exists("a.tmp"));
  EXPECT_TRUE(tree.exists("b.tmp"));
}

// Needs a machine whose drive c: is a fixed disk.
TEST(Drives, LettersWithTheirKindsAndCFirst) {
  const std::vector<Drive> drives = ListDrives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front().root, "c:\\");
  EXPECT_EQ(drives.front().kind, DriveKind::Fixed);
  for (const Drive& drive : drives) {
    // Guards the substr call below; a root is a letter, a colon and a backslash.
    ASSERT_EQ(drive.root.size(), 3u) << drive.root;
    EXPECT_EQ(drive.root.substr(1), ":\\");
    const UINT type = ::GetDriveTypeA(drive.root.c_str());
    // Compares two truth values, so it fails both when a fixed disk is given another kind and when
    // another drive is called fixed.
    EXPECT_EQ(drive.kind == DriveKind::Fixed, type == DRIVE_FIXED) << drive.root;
  }
  const std::vector<std::string> fixed = FixedDiskRoots();
  ASSERT_FALSE(fixed.empty());
  EXPECT_EQ(fixed.front(), "c:\\");
  EXPECT_EQ(StartDirectory(), "c:\\");
}

}  // namespace
}  // namespace mosswick
