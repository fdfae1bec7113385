/*
 * Runs the deletion of listed files on real files in a temporary tree, with a scripted host in
 * place of the window. A test lists files, sets the answers, starts DeleteMarkedFiles or
 * DeleteAllFiles and then compares the host's log, the remaining list and the files on disk. The
 * log holds dialogs, status texts, pumps and counter updates in one sequence, so their order is
 * tested as well. The hooks onPump and onDialog change the list, the marks or the switches in the
 * middle of a run, as a user's commands would.
 */
#include "deletion/Deletion.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ListedEntry.h"
#include "Mounts.h"
#include "TempTree.h"
#include "WalkHostFake.h"
#include "deletion/RemoveListedFile.h"
#include "scan/DirectoryWalk.h"
#include "scan/FilterCatalogue.h"
#include "scan/FoundFiles.h"

namespace mosswick {
namespace {

using testing::ListedEntry;
using testing::ListedEntryAt;
using testing::LoopFileSystem;
using testing::TempTree;
using Log = std::vector<std::string>;

// Answers dialogs from a script and writes down everything the run asks of the window.
class ScriptedHost : public DeletionHost {
 public:
  // The host refers to the test's own list, so its counter lines show the list as it stands at the
  // moment of the call.
  explicit ScriptedHost(const FoundFileList& list) : list_(list) {}

  bool ask = true;
  // Taken from the front, one for each dialog.
  std::deque<ModalResult> answers;
  Log log;
  // The whole dialogs, for the buttons and places that the log leaves out.
  std::vector<MessageDialogSpec> dialogs;
  std::function<void(int pumpNumber)> onPump;  // nested commands, counted from 1
  std::function<void(const MessageDialogSpec&)> onDialog;

  bool ending = false;  // a termination signal has come

  bool askBeforeDelete() const override { return ask; }
  bool endRequested() const override { return ending; }
  // The dialog is logged first, then the hook runs, and only then is the answer taken, so a hook
  // acts while the question is still open.
  ModalResult showDialog(const MessageDialogSpec& dialog) override {
    dialogs.push_back(dialog);
    log.push_back(dialog.caption + "|" + dialog.text);
    if (onDialog) onDialog(dialog);
    // A dialog the script did not foresee fails the test, and Cancel is the answer that ends the
    // run soonest.
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected dialog: " << dialog.text;
      return ModalResult::Cancel;
    }
    const ModalResult answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void beep() override { log.push_back("beep"); }
  void setStatusText(const std::string& text) override { log.push_back("status|" + text); }
  void showIdleStatus() override { log.push_back("idle"); }
  void pumpMessages() override {
    log.push_back("pump");
    // The number goes up before the hook runs, so a run nested in the hook gets the following
    // numbers. It is never set back: a second run with the same host counts on.
    if (onPump) onPump(++pumps_);
  }
  void countersChanged() override {
    log.push_back("counters " + std::to_string(list_.size()) + " " +
                  std::to_string(list_.markedCount()));
  }

 private:
  const FoundFileList& list_;
  int pumps_ = 0;
};

// These helpers build log lines in the form ScriptedHost writes them, caption and text joined by a
// bar.
std::string Question(const std::string& path) {
  return "Bestätigung|" + path + " wirklich löschen?";
}
std::string Failed(const std::string& path) {
  return "Information|" + path + " konnte nicht gelöscht werden!";
}
// The two leading blanks belong to the status text.
std::string Status(const std::string& path) {
  return "status|  " + path + " wird gelöscht";
}
std::string Counters(int size, int marked) {
  return "counters " + std::to_string(size) + " " + std::to_string(marked);
}
const std::string kAllQuestion = "Bestätigung|Wirklich alle Dateien löschen? (vorsicht)";
const std::string kNothingMarked = "Information|Keine Dateien ausgewählt!";
constexpr auto Yes = ModalResult::Yes;
constexpr auto No = ModalResult::No;
constexpr auto Ok = ModalResult::Ok;
constexpr auto Cancel = ModalResult::Cancel;
constexpr auto All = ModalResult::All;

// Each test gets its own tree, list and host. The host is declared after the list because it is
// built with a reference to it.
class DeletionRun : public ::testing::Test {
 protected:
  // Creates each file (a trailing '*' marks its entry) and lists it, in this order.
  void listFiles(const std::vector<std::string>& specs) {
    // The spec is copied because the star is cut off before it serves as the file's name; the bare
    // name is also the file's text. "b*" makes a file b holding "b" and lists it marked.
    for (std::string spec : specs) {
      const bool marked = !spec.empty() && spec.back() == '*';
      if (marked) spec.pop_back();
      list.append(ListedEntry(tree.fileWithText(spec, spec), marked));
    }
  }
  std::string path(const std::string& relative) const { return tree.path(relative); }
  // The list as relative names, marked ones with a trailing '*'.
  std::vector<std::string> listed() const {
    // The root ends in a slash, so cutting off its length leaves the relative name.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i)
      out.push_back(list.at(i).path().substr(tree.root().size()) + (list.isMarked(i) ? "*" : ""));
    return out;
  }
  // Keeps the order of the names asked for, so the result can be compared with a plain list.
  std::vector<std::string> onDisk(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const auto& name : names)
      if (tree.exists(name)) out.push_back(name);
    return out;
  }

  TempTree tree;
  FoundFileList list;
  ScriptedHost host{list};
};

// Compares each dialog field by field with its texts written out here, not built by the code under
// test.
TEST(DeletionTexts, DialogsAndStatusTextAreExactlyAsTheWindowShowsThem) {
  struct Case {
    MessageDialogSpec spec;
    std::string text, caption;
    DialogIcon icon;
    unsigned buttons;
    DialogPlace place;
  };
  // An umlaut and a control byte must reach the text unchanged. The escape ends before the x,
  // which is no hexadecimal digit.
  const std::string path = "/t/Ä\x01x";
  const Case cases[] = {
      {NothingMarkedDialog(), "Keine Dateien ausgewählt!", "Information", DialogIcon::Information,
       ButtonOk, DialogPlace::ScreenCentre},
      {FileQuestionDialog(path), path + " wirklich löschen?", "Bestätigung", DialogIcon::Question,
       ButtonYes | ButtonNo | ButtonCancel | ButtonAll, DialogPlace::FixedTopLeft},
      {AllQuestionDialog(), "Wirklich alle Dateien löschen? (vorsicht)", "Bestätigung",
       DialogIcon::Question, ButtonYes | ButtonCancel, DialogPlace::FixedTopLeft},
      {DeleteFailedDialog(path), path + " konnte nicht gelöscht werden!", "Information",
       DialogIcon::Information, ButtonOk | ButtonCancel, DialogPlace::ScreenCentre},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.spec.text, c.text);
    EXPECT_EQ(c.spec.caption, c.caption);
    EXPECT_EQ(c.spec.icon, c.icon);
    EXPECT_EQ(c.spec.buttons, c.buttons);
    EXPECT_EQ(c.spec.place, c.place);
  }
  EXPECT_EQ(DeletingStatusText(path), "  " + path + " wird gelöscht");
}

// An empty list and a list without marks are treated alike: a beep, one dialog, and neither idle
// text nor counters.
TEST_F(DeletionRun, NothingMarkedBeepsShowsTheDialogAndChangesNothing) {
  host.answers = {Ok, Ok};
  DeleteMarkedFiles(list, host);  // empty list
  listFiles({"a.tmp", "b.tmp"});
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{"beep", kNothingMarked, "beep", kNothingMarked}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.tmp", "b.tmp"}));
  EXPECT_EQ(onDisk({"a.tmp", "b.tmp"}).size(), 2u);
}

// The run goes e, d, c, b, a. Yes deletes e and leaves four entries with three marked; No keeps d
// with its mark; c is passed over unmarked. All deletes b itself and drops the question for a, so
// c and d remain.
TEST_F(DeletionRun, QuestionsGoFromLastToFirstAndEachAnswerActs) {
  listFiles({"a*", "b*", "c", "d*", "e*"});
  host.answers = {Yes, No, All};
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Question(path("e")), Status(path("e")), "pump", Counters(4, 3),
                           Question(path("d")),  // "&Nein": nothing shown, nothing updated
                           Question(path("b")), Status(path("b")), "pump", Counters(3, 2),
                           Status(path("a")), "pump", Counters(2, 1),  // "&Alles": no question
                           "idle"}));
  EXPECT_EQ(host.dialogs.front().buttons, FileQuestionDialog("").buttons);
  EXPECT_EQ(host.dialogs.front().place, DialogPlace::FixedTopLeft);
  EXPECT_EQ(listed(), (std::vector<std::string>{"c", "d*"}));
  EXPECT_EQ(onDisk({"a", "b", "c", "d", "e"}), (std::vector<std::string>{"c", "d"}));

  // The all flag belongs to its run: the next one asks again, and "Abbrechen" at the first
  // question ends it with nothing deleted, shown or updated.
  host.log.clear();
  host.answers = {Cancel};
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Question(path("d"))}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"c", "d*"}));
  EXPECT_TRUE(tree.exists("d"));
}

// The log ends with the question: a cancelled run shows no idle text.
TEST_F(DeletionRun, AbbrechenAtALaterQuestionKeepsWhatWasAlreadyDeleted) {
  listFiles({"a*", "b*", "c*"});
  host.answers = {Yes, Cancel};
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Question(path("c")), Status(path("c")), "pump", Counters(2, 2),
                           Question(path("b"))}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"a*", "b*"}));
  EXPECT_EQ(onDisk({"a", "b", "c"}), (std::vector<std::string>{"a", "b"}));
}

// File d goes without a question. In its pump the switch is turned on and b loses its mark, and
// the counters that follow already show it: three entries, two marked. From then on c is asked
// about and kept, b is passed over, and a is asked about and deleted.
TEST_F(DeletionRun, SwitchAndMarksAreReadAgainAfterEveryPump) {
  listFiles({"a*", "b*", "c*", "d*"});
  host.ask = false;
  host.onPump = [&](int n) {
    if (n != 1) return;
    host.ask = true;           // the user checks "Löschen mit Abfrage"
    list.setMarked(1, false);  // and unmarks b
  };
  host.answers = {No, Yes};
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log,
            (Log{Status(path("d")), "pump", Counters(3, 2), Question(path("c")),
                 Question(path("a")), Status(path("a")), "pump", Counters(2, 1), "idle"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"b", "c*"}));
}

// The marked count and the marked bytes are kept as running values, so both must come back to zero
// once the last marked file is gone.
TEST_F(DeletionRun, WithoutQuestionsEveryMarkedFileGoesAndTheCountersEndAtZero) {
  listFiles({"a*", "b", "c*", "d*"});
  host.ask = false;
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Status(path("d")), "pump", Counters(3, 2), Status(path("c")), "pump",
                           Counters(2, 1), Status(path("a")), "pump", Counters(1, 0), "idle"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(list.markedCount(), 0u);
  EXPECT_EQ(list.markedBytes(), 0);
  EXPECT_EQ(onDisk({"a", "b", "c", "d"}), (std::vector<std::string>{"b"}));
}

TEST_F(DeletionRun, AbbrechenInTheFailureDialogEndsTheRunAtTheFailedFile) {
  listFiles({"a*", "b*", "c*"});
  // The file goes after it was listed, so deleting it must fail.
  ASSERT_EQ(::unlink(path("b").c_str()), 0);
  host.ask = false;
  host.answers = {Cancel};
  DeleteMarkedFiles(list, host);
  // The failed file gets neither a pump nor counters, since Cancel ends the run on the spot; b
  // stays listed and marked, and a is not reached.
  EXPECT_EQ(host.log,
            (Log{Status(path("c")), "pump", Counters(2, 2), Status(path("b")), Failed(path("b"))}));
  EXPECT_EQ(host.dialogs.back().buttons, ButtonOk | ButtonCancel);
  EXPECT_EQ(listed(), (std::vector<std::string>{"a*", "b*"}));
  EXPECT_TRUE(tree.exists("a"));
}

// One question covers the whole list, and marks play no part in what is deleted. They still count:
// of a, b* and c, the counters go from 2 and 1 to 1 and 0 when b goes.
TEST_F(DeletionRun, DeleteAllFilesAsksOnceAndTakesMarkedAndUnmarked) {
  listFiles({"a", "b*", "c"});
  host.answers = {Cancel};
  DeleteAllFiles(list, host);
  EXPECT_EQ(host.log, (Log{kAllQuestion}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"a", "b*", "c"}));

  host.log.clear();
  host.answers = {Yes};
  DeleteAllFiles(list, host);
  EXPECT_EQ(host.log,
            (Log{kAllQuestion, Status(path("c")), "pump", Counters(2, 1), Status(path("b")), "pump",
                 Counters(1, 0), Status(path("a")), "pump", Counters(0, 0), "idle"}));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(onDisk({"a", "b", "c"}).empty());

  host.log.clear();
  DeleteAllFiles(list, host);  // empty list: no question, idle text
  EXPECT_EQ(host.log, (Log{"idle"}));
}

// A request to end stops the run after the file in hand, whatever the answers so far; the
// entries not reached stay listed and their files stay.
TEST_F(DeletionRun, ARequestToEndStopsTheRunAfterTheFileInHand) {
  listFiles({"a*", "b", "c*", "d*", "e"});
  host.ask = false;
  // The request comes in the second pump, that of d. The counters for d are still updated, then
  // the run stops without the idle text.
  host.onPump = [&](int n) { host.ending = n == 2; };
  DeleteAllFiles(list, host);
  EXPECT_EQ(host.log, (Log{Status(path("e")), "pump", Counters(4, 3), Status(path("d")), "pump",
                           Counters(3, 2)}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"a*", "b", "c*"}));
  EXPECT_EQ(onDisk({"a", "b", "c", "d", "e"}), (std::vector<std::string>{"a", "b", "c"}));

  // After "&Alles" as well; and a run begun once the request has come deletes nothing.
  host.log.clear();
  host.ask = true;
  host.ending = false;
  host.answers = {All};
  // The pump count goes on from the first run, so this hook does not look at the number.
  host.onPump = [&](int) { host.ending = true; };
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Question(path("c")), Status(path("c")), "pump", Counters(2, 1)}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"a*", "b"}));
  host.log.clear();
  DeleteAllFiles(list, host);
  DeleteMarkedFiles(list, host);
  // Neither run leaves a trace, not even a beep, a question or the idle text, though a is still
  // marked.
  EXPECT_EQ(host.log, Log{});
  EXPECT_EQ(onDisk({"a", "b", "c"}), (std::vector<std::string>{"a", "b"}));
}

// DeleteAllFiles must not look at the switch again after its start, unlike DeleteMarkedFiles,
// which reads it anew for each file.
TEST_F(DeletionRun, DeleteAllFilesWithoutTheQuestionNeverAsksLaterInTheRun) {
  listFiles({"a", "b", "c"});
  host.ask = false;
  host.onPump = [&](int) { host.ask = true; };
  DeleteAllFiles(list, host);
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_TRUE(list.empty());
}

// Ways a listed file can become impossible to delete between scan and deletion.
struct Failure {
  // Also the last part of the test's name, so only letters, digits and underscores may stand here.
  const char* name;
  std::function<bool(TempTree&)> sabotage;  // false: cannot be set up for this user
  RemoveOutcome outcome;
  // A new file or directory that took the victim's name counts as a survivor too.
  std::vector<std::string> survivors;  // relative paths that must still be there
};

// Test names and failure reports show the name, never the bytes of the case.
std::ostream& operator<<(std::ostream& out, const Failure& c) {
  return out << c.name;
}

// Makes a directory refuse removals inside it; root ignores its modes, so the immutable flag is
// tried as well. Undone in the destructor.
class ProtectedDirectory {
 public:
  // The directory must be given with its closing slash, as the probe's name is put right behind
  // it. The probe shows by trial whether removals are refused, which the modes alone do not tell.
  explicit ProtectedDirectory(std::string dir) : dir_(std::move(dir)) {
    const std::string probe = dir_ + "probe";
    std::ofstream(probe).put('x');
    ::chmod(dir_.c_str(), 0555);
    // The modes are enough for an ordinary user; protected_ keeps its initial true.
    if (::unlink(probe.c_str()) != 0) return;
    // The probe was removed in spite of the modes, so a new one tests the immutable flag.
    std::ofstream(probe).put('x');
    setImmutable(true);
    protected_ = ::unlink(probe.c_str()) != 0;
  }
  // The flag must go first: an immutable directory refuses a change of its modes as well.
  ~ProtectedDirectory() {
    setImmutable(false);
    ::chmod(dir_.c_str(), 0755);
  }
  bool isProtected() const { return protected_; }

 private:
  // Reads the flags and changes one bit, so the directory's others stay. Where the file system has
  // no such flags nothing happens, and the probe then shows that the directory is unprotected.
  void setImmutable(bool on) {
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  std::string dir_;
  bool protected_ = true;
};

// Held outside the case that sets it, because the protection must last until the test has made its
// checks.
std::unique_ptr<ProtectedDirectory> gProtection;

class DeletionFailure : public DeletionRun, public ::testing::WithParamInterface<Failure> {
 protected:
  // Runs before the fixture's members are destroyed, so the directory can be written again when
  // the tree is cleared away. It also runs after a skipped test.
  void TearDown() override { gProtection.reset(); }
};

// Each case acts on x/victim once it is listed, and names the outcome expected of
// RemoveListedFile.
const Failure kFailures[] = {
    {"AlreadyGone",
     [](TempTree& t) { return ::unlink(t.path("x/victim").c_str()) == 0; },
     RemoveOutcome::Missing,
     {}},
    {"ReadOnlyDirectory",
     [](TempTree& t) {
       gProtection = std::make_unique<ProtectedDirectory>(t.path("x/"));
       return gProtection->isProtected();
     },
     RemoveOutcome::Refused,
     {"x/victim"}},
    {"WriteProtectedFile",  // decided by the mode, so it holds for root too
     [](TempTree& t) { return ::chmod(t.path("x/victim").c_str(), 0444) == 0; },
     RemoveOutcome::WriteProtected,
     {"x/victim"}},
    {"ReplacedByAnotherFile",  // the old one kept alive under another name keeps its inode
     [](TempTree& t) {
       // With the old inode still in use, the new file cannot be given the same number.
       return ::rename(t.path("x/victim").c_str(), t.path("x/old").c_str()) == 0 &&
              !t.fileWithText("x/victim", "new").empty();
     },
     RemoveOutcome::NotSameFile,
     {"x/victim", "x/old"}},
    {"TurnedIntoDirectory",
     [](TempTree& t) {
       // The name is there again, but no longer names a file.
       return ::rename(t.path("x/victim").c_str(), t.path("x/old").c_str()) == 0 &&
              !t.dir("x/victim").empty();
     },
     RemoveOutcome::NotSameFile,
     {"x/victim", "x/old"}},
    {"DirectorySwappedForLinkToOutside",  // outside/victim is the very same inode
     [](TempTree& t) {
       t.dir("outside");
       // The order matters: the link needs x/victim under its first path, and the symbolic link
       // needs the name x to be free. Afterwards the listed path leads to the listed inode again,
       // but through a link, so comparing inodes alone would not reveal the change.
       return ::link(t.path("x/victim").c_str(), t.path("outside/victim").c_str()) == 0 &&
              ::rename(t.path("x").c_str(), t.path("moved").c_str()) == 0 &&
              !t.symlink("x", t.path("outside")).empty();
     },
     RemoveOutcome::DirectoryUnreachable,
     {"outside/victim", "moved/victim"}},
};

// The victim stands between two ordinary files: z shows that the run reached it, a that the run
// went on after Ok. The pump and the counters follow a failure too, with the numbers unchanged at
// 2 and 2.
TEST_P(DeletionFailure, ShowsTheFailureDialogGoesOnAndKeepsTheEntryMarked) {
  const Failure& failure = GetParam();
  listFiles({"a*", "x/victim*", "z*"});
  // This must come after listing, so that the entry describes the file as it was before.
  if (!failure.sabotage(tree)) GTEST_SKIP() << "this user cannot be refused here";
  host.ask = false;
  host.answers = {Ok};
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Status(path("z")), "pump", Counters(2, 2), Status(path("x/victim")),
                           Failed(path("x/victim")), "pump", Counters(2, 2), Status(path("a")),
                           "pump", Counters(1, 1), "idle"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"x/victim*"}));
  EXPECT_EQ(onDisk(failure.survivors), failure.survivors);
  // The dialog is the same for each failure; only a direct call shows the reason. It must again
  // leave the files alone.
  EXPECT_EQ(RemoveListedFile(list.at(0)), failure.outcome);  // and again: nothing changed
  EXPECT_EQ(onDisk(failure.survivors), failure.survivors);
}

INSTANTIATE_TEST_SUITE_P(Ways, DeletionFailure, ::testing::ValuesIn(kFailures),
                         ::testing::PrintToStringParamName());

TEST_F(DeletionRun, NamesDifferingOnlyInCaseAreDifferentFiles) {
  tree.fileWithText("report.tmp", "lower");
  listFiles({"Report.TMP*"});
  // Where the file system folds case, listing Report.TMP has written over this file, and it no
  // longer holds "lower".
  std::ifstream lower(path("report.tmp"));
  std::string content;
  lower >> content;
  if (content != "lower") GTEST_SKIP() << "file system folds case";
  // Listed without a mark, so a mix-up of the two names would show in the list as well as on disk.
  list.append(ListedEntry(path("report.tmp")));
  host.answers = {Yes};
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Question(path("Report.TMP")), Status(path("Report.TMP")), "pump",
                           Counters(1, 0), "idle"}));
  EXPECT_FALSE(tree.exists("Report.TMP"));
  EXPECT_TRUE(tree.exists("report.tmp"));
  EXPECT_EQ(listed(), (std::vector<std::string>{"report.tmp"}));
}

TEST_F(DeletionRun, HostileNamesAreAskedAboutAndDeletedByTheirExactBytes) {
  // Control bytes, a line break, bytes that are not UTF-8, a name of 255 bytes, a leading blank
  // and a directory with odd bytes of its own must all reach dialog, status line and disk
  // unchanged.
  const std::vector<std::string> names = {"sep\x01rated.tmp",    "new\nline.tmp",
                                          "bad\xff\xfeutf8.tmp", std::string(255, 'L'),
                                          " -leading blank",     "dir\x01\n/in.tmp"};
  std::vector<std::string> specs;
  for (const auto& name : names) specs.push_back(name + "*");
  listFiles(specs);
  host.answers.assign(names.size(), Yes);
  DeleteMarkedFiles(list, host);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[names.size() - 1 - i];
    EXPECT_EQ(host.log.at(i * 4), Question(path(name)));
    EXPECT_EQ(host.log.at(i * 4 + 1), Status(path(name)));
    EXPECT_FALSE(tree.exists(name)) << name;
  }
  EXPECT_EQ(host.log.back(), "idle");
  EXPECT_TRUE(list.empty());
}

// Where the file system keeps no birth time (ext4 with 128-byte inodes here; ext3, NFS and many
// FUSE file systems are alike), a file deleted and made again after the scan gets the freed
// inode back at once. It must still not be taken for the listed file.
TEST_F(DeletionRun, WithoutBirthTimesFilesMadeAgainOnTheirFreedInodesStay) {
  const std::string mnt = tree.dir("ext4") + "/";
  LoopFileSystem ext4(path("ext4.img"), mnt, {"mkfs.ext4", "-q", "-F", "-I", "128"}, 16);
  if (!ext4.failure().empty())
    GTEST_SKIP() << "skipped, no file system without birth times: " << ext4.failure();
  const auto name = [](int i) { return std::string("r").append(std::to_string(i)) + ".tmp"; };
  for (int i = 0; i < 8; ++i) tree.fileWithText("ext4/" + name(i), "old content " + name(i));
  tree.fileWithText("ext4/moved.tmp", "the same file throughout");
  // The list comes from a real scan, because ListedEntry fills in only size, modification time,
  // device and inode.
  testing::RecordingWalkHost walkHost;
  DefaultFilterSelection selection;
  ScanContext scan{walkHost, selection, list};
  ScanDirectory(mnt, scan);
  // The eight numbered files and moved.tmp.
  ASSERT_EQ(list.size(), 9u);
  for (std::size_t i = 0; i < list.size(); ++i)
    ASSERT_EQ(list.at(i).birth, 0) << "this file system keeps birth times after all";

  // Another program deletes each file and writes it again. Every other one keeps the old size
  // and gets the old modification time back, as tar or rsync would set it.
  for (int i = 0; i < 8; ++i) {
    const std::string file = mnt + name(i);
    struct stat old, now;
    ASSERT_EQ(::stat(file.c_str(), &old), 0);
    ASSERT_EQ(::unlink(file.c_str()), 0);
    tree.fileWithText("ext4/" + name(i),
                      (i % 2 ? "new content " : "newer, longer content ") + name(i));
    // For odd numbers the texts are equally long: "old content r1.tmp" and "new content r1.tmp"
    // both have 18 bytes. For even ones the new text has 28, so the size alone gives them away.
    if (i % 2) {
      const struct timespec times[2] = {old.st_atim, old.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    ASSERT_EQ(::stat(file.c_str(), &now), 0);
    // Without the same inode number the test would prove nothing about reused inodes.
    ASSERT_EQ(now.st_ino, old.st_ino) << "the freed inode was not given out again";
    // Makes sure of both kinds: the odd files agree with their entries in inode, size and
    // modification time, so none of these can tell them apart, while the even ones differ.
    ASSERT_EQ(now.st_size == old.st_size && now.st_mtime == old.st_mtime, i % 2 == 1);
  }
  // Moved away and back is the same file; only its change time is new (and counts seconds).
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // The pause before this is longer than a second, so the change time set by the renames falls
  // into a later second than the one scanned.
  ASSERT_EQ(::rename((mnt + "moved.tmp").c_str(), (mnt + "away").c_str()), 0);
  ASSERT_EQ(::rename((mnt + "away").c_str(), (mnt + "moved.tmp").c_str()), 0);

  host.ask = false;
  host.answers.assign(8, Ok);
  DeleteAllFiles(list, host);
  // One failure for each remade file and none for moved.tmp, which must be deleted although its
  // change time is new.
  ASSERT_EQ(host.dialogs.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), Failed(mnt + name(i))), host.log.end());
    std::ifstream in(mnt + name(i));
    std::string content;
    std::getline(in, content);
    // Both new texts contain "new" and the old one does not, so this shows that the remade file
    // was left in place.
    EXPECT_NE(content.find("new"), std::string::npos) << name(i);
  }
  EXPECT_EQ(list.size(), 8u);
  EXPECT_FALSE(tree.exists("ext4/moved.tmp"));
  EXPECT_EQ(host.log.back(), "idle");
}

// A chain of directories longer than PATH_MAX, built and removed through descriptors.
class LongTree {
 public:
  // Each directory is made and opened relative to the one above, so no call is given more than one
  // name of 200 bytes. The descriptor at i is the directory that holds name i; the deepest one
  // comes last, which makes one descriptor more than names.
  explicit LongTree(const std::string& root) : root_(root) {
    int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY);
    std::string directory = root;
    // Each round adds 201 bytes. With PATH_MAX at 4096 and a root of 20 bytes, 20 rounds give
    // 4040, not yet past 4196, and the 21st ends the loop at 4241.
    while (directory.size() <= PATH_MAX + 100) {
      const std::string name(200, static_cast<char>('a' + fds_.size() % 26));
      ::mkdirat(fd, name.c_str(), 0755);
      fds_.push_back(fd);
      fd = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY);
      names_.push_back(name);
      directory += name + "/";
    }
    fds_.push_back(fd);
    directory_ = directory;
  }
  ~LongTree() {
    // A descriptor opened with O_PATH cannot be read from, so the deepest directory is opened once
    // more for listing. The stream takes over that descriptor and closes it.
    if (const int fd = ::openat(fds_.back(), ".", O_RDONLY | O_DIRECTORY); fd >= 0) {
      DIR* dir = ::fdopendir(fd);
      while (const dirent* entry = ::readdir(dir))
        ::unlinkat(fds_.back(), entry->d_name, 0);  // "." and ".." refuse
      ::closedir(dir);
    }
    // Goes from the deepest directory upwards, since only an empty one can be removed, each
    // through the descriptor of its parent. The index is unsigned, hence the test before the
    // decrement.
    for (std::size_t i = names_.size(); i-- > 0;) {
      ::close(fds_[i + 1]);
      ::unlinkat(fds_[i], names_[i].c_str(), AT_REMOVEDIR);
    }
    ::close(fds_[0]);
  }
  // The descriptor stays the tree's own; callers use it for calls relative to the directory and do
  // not close it.
  int deepest() const { return fds_.back(); }
  const std::string& directory() const { return directory_; }

 private:
  std::string root_, directory_;
  std::vector<int> fds_;
  std::vector<std::string> names_;
};

TEST_F(DeletionRun, PathsLongerThanPathMaxAreDeleted) {
  LongTree deep(tree.root());
  ASSERT_GT(deep.directory().size(), static_cast<std::size_t>(PATH_MAX));
  for (const char* name : {"one.tmp", "two.tmp"}) {
    const int fd = ::openat(deep.deepest(), name, O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The entry is built through the descriptor, as lstat would refuse the full path for its
    // length.
    list.append(ListedEntryAt(deep.deepest(), deep.directory(), name, true));
  }
  host.answers = {Yes, Yes};
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log.at(0), Question(deep.directory() + "two.tmp"));
  EXPECT_EQ(host.log.back(), "idle");
  EXPECT_EQ(host.dialogs.size(), 2u);  // no failure
  EXPECT_TRUE(list.empty());
  struct stat st;
  // The look-up must fail: the files are gone from the directory itself, not just from the list.
  EXPECT_NE(::fstatat(deep.deepest(), "one.tmp", &st, AT_SYMLINK_NOFOLLOW), 0);
  EXPECT_NE(::fstatat(deep.deepest(), "two.tmp", &st, AT_SYMLINK_NOFOLLOW), 0);
}

// Only d is deleted before its pump replaces the list. The counters then show the new list's three
// marked entries, and the run ends with the idle text. Even a stays, although it is marked and its
// path was in the old list as well.
TEST_F(DeletionRun, AListRefilledFromThePumpIsNeverTouched) {
  listFiles({"a*", "b*", "c*", "d*"});
  host.ask = false;
  host.onPump = [&](int n) {
    if (n != 1) return;
    list.clear();  // a new scan: it finds a and two new files, all marked
    list.append(ListedEntry(path("a"), true));
    list.append(ListedEntry(tree.fileWithText("new1", "1"), true));
    list.append(ListedEntry(tree.fileWithText("new2", "2"), true));
  };
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Status(path("d")), "pump", Counters(3, 3), "idle"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"a*", "new1*", "new2*"}));
  EXPECT_EQ(onDisk({"a", "b", "c", "new1", "new2"}).size(), 5u);
}

TEST_F(DeletionRun, AListRefilledWhileAQuestionIsOpenLosesTheAnsweredEntry) {
  listFiles({"a*", "b*"});
  // The refill happens between the question and its answer, so the Yes belongs to an entry that is
  // gone. The new entry for the same path must not be deleted on the strength of it, and no status
  // text appears.
  host.onDialog = [&](const MessageDialogSpec&) {
    list.clear();
    list.append(ListedEntry(path("b"), true));  // the same file, found again
  };
  host.answers = {Yes};
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log, (Log{Question(path("b")), "idle"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"b*"}));
  EXPECT_TRUE(tree.exists("b"));
}

TEST_F(DeletionRun, ARunNestedInThePumpRemovesEntriesUnderTheOuterRun) {
  listFiles({"a*", "b*", "c*", "d*", "e*", "f"});
  host.ask = false;
  bool nested = false;
  host.onPump = [&](int) {
    // The nested run pumps through this same hook, so the flag must be set before that run starts,
    // or the hook would start further ones.
    if (nested) return;
    nested = true;
    // The user marks only c and d and deletes them from inside the running deletion.
    list.setAllMarked(false);
    // File e has already left the list when its pump runs, so places 2 and 3 are c and d.
    list.setMarked(2, true);
    list.setMarked(3, true);
    DeleteMarkedFiles(list, host);
    // Of the remaining a, b and f, all but the last are marked again, so that the outer run has
    // work left. Its delayed counters for e then show 3 and 2, and it must go on with b, although
    // two entries below its own place have vanished.
    list.setAllMarked(true);
    list.setMarked(list.size() - 1, false);
  };
  DeleteMarkedFiles(list, host);
  EXPECT_EQ(host.log,
            (Log{Status(path("e")), "pump",                                     // outer
                 Status(path("d")), "pump", Counters(4, 1), Status(path("c")),  // nested
                 "pump", Counters(3, 0), "idle",                                //
                 Counters(3, 2), Status(path("b")), "pump", Counters(2, 1),     // outer again
                 Status(path("a")), "pump", Counters(1, 0), "idle"}));
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(listed(), (std::vector<std::string>{"f"}));
  EXPECT_EQ(onDisk({"a", "b", "c", "d", "e", "f"}), (std::vector<std::string>{"f"}));
}

}  // namespace
}  // namespace mosswick
