// Deleting many marked files without questions, side by side with rm on an identical set.
//
//   delete_bench [count=100000] [base directory=/tmp] [rounds=3]
//
// Each round makes two directories of `count` empty files, lists one of them as a scan would
// (directory order, lstat data, all marked) and runs DeleteMarkedFiles on it with a window that
// asks nothing and pumps nothing; the other set is removed by `xargs -0 rm -f` from a list of its
// paths in the same order. The two go first in turn. Prints both times and their ratio.

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Statistics.h"
#include "deletion/Deletion.h"
#include "scan/FoundFiles.h"

// Each round times the engine and rm over freshly made, equally filled directories. Both timing
// functions first read their directory through ListLikeAScan and prepare their input, and start
// the clock only afterwards. Once the clock has stopped they count what is left on disk, so a time
// is returned just for a complete deletion. Failures travel as exceptions to main, which ends the
// run.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using mosswick::FoundFileList;
using mosswick::NewFoundFile;

// Reads errno, so it has to come straight after the call it judges; another library call in
// between could change the reported reason.
void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Questions are already declined by askBeforeDelete, so a dialog that still appears counts as a
// failure and makes EngineSeconds throw instead of returning a time.
class QuietWindow : public mosswick::DeletionHost {
 public:
  int failures = 0;
  bool askBeforeDelete() const override { return false; }
  mosswick::ModalResult showDialog(const mosswick::MessageDialogSpec&) override {
    ++failures;
    return mosswick::ModalResult::Ok;
  }
  void beep() override {}
  // Keeps just the length: the caller still pays for building the text, but nothing is drawn.
  void setStatusText(const std::string& text) override { lastLength_ = text.size(); }
  void showIdleStatus() override {}
  void pumpMessages() override {}
  void countersChanged() override {}

 private:
  std::size_t lastLength_ = 0;
};

// The directory must not exist yet, since mkdir fails on an existing one.
void MakeFiles(const std::string& directory, int count) {
  Check(::mkdir(directory.c_str(), 0755) == 0, "mkdir " + directory);
  // An O_PATH descriptor is enough as the base for openat, which then resolves one short name per
  // file instead of the whole path.
  const int dir = ::open(directory.c_str(), O_PATH | O_DIRECTORY);
  Check(dir >= 0, "open " + directory);
  char name[32];
  for (int i = 0; i < count; ++i) {
    // Padding to seven digits keeps names equally long: 42 gives file0000042.tmp, 15 characters.
    std::snprintf(name, sizeof name, "file%07d.tmp", i);
    const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    Check(fd >= 0, "create");
    ::close(fd);
  }
  ::close(dir);
}

// The directory in the order the system lists it, as a scan records it.
std::vector<NewFoundFile> ListLikeAScan(const std::string& directory) {
  std::vector<NewFoundFile> entries;
  DIR* dir = ::opendir(directory.c_str());
  Check(dir != nullptr, "opendir " + directory);
  while (const dirent* d = ::readdir(dir)) {
    // Without this the directory itself and its parent would be listed as marked entries.
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    struct stat st;
    Check(::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0, "fstatat");
    NewFoundFile entry(directory, d->d_name, st.st_size, st.st_mtime);
    // The constructor takes path, size and time; the mark and the file's identity are filled in
    // separately.
    entry.marked = true;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

// Reads the directory anew, so the result rests on the disk and not on what either deleter
// reports.
std::size_t CountEntries(const std::string& directory) {
  std::size_t n = 0;
  DIR* dir = ::opendir(directory.c_str());
  Check(dir != nullptr, "opendir " + directory);
  while (const dirent* d = ::readdir(dir))
    if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0) ++n;
  ::closedir(dir);
  return n;
}

double EngineSeconds(const std::string& directory) {
  FoundFileList list;
  // Listing and filling happen before the clock starts, leaving the deletion alone in the measured
  // time.
  for (auto& entry : ListLikeAScan(directory)) list.append(std::move(entry));
  QuietWindow window;
  const auto start = Clock::now();
  mosswick::DeleteMarkedFiles(list, window);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (window.failures != 0 || !list.empty() || CountEntries(directory) != 0)
    throw std::runtime_error("engine left files behind");
  return seconds;
}

double RmSeconds(const std::string& directory, const std::string& listFile) {
  {
    // The enclosing block frees the entries and the joined paths before the child is started.
    std::vector<NewFoundFile> entries = ListLikeAScan(directory);
    std::reverse(entries.begin(), entries.end());  // the order a run deletes in
    std::string paths;
    // Each path ends in NUL, the separator that xargs -0 expects.
    for (const auto& entry : entries) paths.append(entry.path).push_back('\0');
    FILE* out = std::fopen(listFile.c_str(), "wb");
    Check(out != nullptr, "open " + listFile);
    std::fwrite(paths.data(), 1, paths.size(), out);
    std::fclose(out);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets the list as its standard input, where xargs reads it.
  posix_spawn_file_actions_addopen(&actions, 0, listFile.c_str(), O_RDONLY, 0);
  // xargs appends the paths after "--", so rm takes none of them for an option.
  char xargs[] = "xargs", nul[] = "-0", rm[] = "rm", force[] = "-f", dashes[] = "--";
  char* argv[] = {xargs, nul, rm, force, dashes, nullptr};
  pid_t pid = 0;
  // The time covers starting xargs and every rm it runs, up to its exit.
  const auto start = Clock::now();
  Check(posix_spawnp(&pid, "xargs", &actions, nullptr, argv, environ) == 0, "spawn xargs");
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || CountEntries(directory) != 0)
    throw std::runtime_error("rm failed");
  ::unlink(listFile.c_str());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::string base = argc > 2 ? argv[2] : "/tmp";
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  if (base.back() != '/') base.push_back('/');
  try {
    std::vector<double> engine, rm;
    for (int round = 0; round < rounds; ++round) {
      // mkdtemp overwrites the six X in place and needs them at the end, so the slash is appended
      // only afterwards.
      std::string work = base + "mosswick-delete-bench-XXXXXX";
      Check(::mkdtemp(work.data()) != nullptr, "mkdtemp");
      work.push_back('/');
      MakeFiles(work + "engine", count);
      MakeFiles(work + "rm", count);
      double e = 0, r = 0;
      if (round % 2 == 0) {
        e = EngineSeconds(work + "engine/");
        r = RmSeconds(work + "rm/", work + "list");
      } else {
        r = RmSeconds(work + "rm/", work + "list");
        e = EngineSeconds(work + "engine/");
      }
      ::rmdir((work + "engine").c_str());
      ::rmdir((work + "rm").c_str());
      ::rmdir(work.c_str());
      engine.push_back(e);
      rm.push_back(r);
      std::printf("round %d: engine %.3f s, rm %.3f s, ratio %.2f\n", round + 1, e, r, e / r);
    }
    // The final ratio divides the two medians; it is not the median of the rounds' ratios. An
    // engine median of 1.5 s for 100000 files prints as 15.00 us/file.
    const double e = Median(engine), r = Median(rm);
    std::printf(
        "files %d, rounds %d, median: engine %.3f s (%.2f us/file), rm %.3f s, ratio %.2f\n", count,
        rounds, e, e * 1e6 / count, r, e / r);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "delete_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
