// Scans a tree with the engine as the program does (no-op status line and message pump) and
// prints the number of recorded entries, or with --list every entry as
// size TAB exact path NUL, comparable with find's "%s\t%p\0".
//
//   scan_bench [--list] [--all] [--readahead=off|measured|always] [--readahead-threads=N] TREE
//     --all   every filter of the catalogue except the ten user filters (default: the defaults)
//     --readahead   whether threads warm the caches ahead of the walk (default: measured)

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "SilentHost.h"
#include "scan/DirectoryWalk.h"
#include "scan/FilterCatalogue.h"
#include "scan/FoundFiles.h"
#include "scan/ReadAhead.h"

namespace {

// Directories the read-ahead listed, told on stderr: whether it ran or stayed out of the way.
std::atomic<unsigned long> readAheadListed{0};
void CountListed(std::string_view, std::uint64_t, std::uint64_t) {
  readAheadListed.fetch_add(1, std::memory_order_relaxed);
}

int Usage() {
  std::fputs(
      "usage: scan_bench [--list] [--all] [--readahead=off|measured|always] "
      "[--readahead-threads=N] TREE\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool list = false, all = false;
  std::string tree;
  mosswick::ReadAheadSettings readAhead;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--list")
      list = true;
    else if (arg == "--all")
      all = true;
    else if (arg == "--readahead=off")
      readAhead.mode = mosswick::ReadAheadMode::Off;
    else if (arg == "--readahead=measured")
      readAhead.mode = mosswick::ReadAheadMode::Measured;
    else if (arg == "--readahead=always")
      readAhead.mode = mosswick::ReadAheadMode::Always;
    else if (arg.starts_with("--readahead-threads="))
      readAhead.threads = static_cast<unsigned>(std::atoi(argv[i] + 20));
    else if (tree.empty() && !arg.empty() && arg[0] != '-')
      tree = arg;
    else
      return Usage();
  }
  if (tree.empty()) return Usage();
  if (tree.back() != '/') tree += '/';
  readAhead.opened = CountListed;

  mosswick::DefaultFilterSelection selection;
  if (all) {
    const auto catalogue = mosswick::FilterCatalogue();
    for (std::size_t row = 0; row < catalogue.size(); ++row)
      selection.setChecked(row, catalogue[row].kind != mosswick::FilterKind::User);
  }
  SilentHost host;
  mosswick::FoundFileList found;
  mosswick::ScanContext context{host, selection, found, readAhead};
  mosswick::ScanDirectory(tree, context);
  std::fprintf(stderr, "read-ahead listed %lu directories\n", readAheadListed.load());

  if (!list) {
    std::printf("%zu\n", found.size());
    return 0;
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const mosswick::ListedFile entry = found.at(i);
    std::printf("%lld\t", static_cast<long long>(entry.size));
    std::fwrite(entry.directory().data(), 1, entry.directory().size(), stdout);
    std::fwrite(entry.name().data(), 1, entry.name().size(), stdout);
    std::fputc('\0', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
