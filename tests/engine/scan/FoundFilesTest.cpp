#include "scan/FoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace mosswick {
namespace {

NewFoundFile entry(const std::string& name, std::int64_t size) {
  NewFoundFile e;
  e.path = "/d/" + name;
  e.nameOffset = 3;
  e.size = size;
  return e;
}

// Built by appending: GCC 12 at -O3 takes "f" + std::to_string(i) for overlapping copies.
std::string numbered(char prefix, std::size_t i) {
  std::string text(1, prefix);
  text += std::to_string(i);
  return text;
}

std::vector<std::string> names(const FoundFileList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list.at(i).name());
  return out;
}

TEST(FoundFileList, RemovalsInAnyOrderKeepTheOthersInOrderWithTheirMarks) {
  FoundFileList list;
  for (int i = 0; i < 8; ++i) list.append(entry(numbered('f', i), 1000 + i));
  list.setMarked(1, true);
  list.setMarked(6, true);
  list.remove(7);  // last first, as a deletion run does
  list.remove(5);
  list.remove(2);
  list.append(entry("f8", 8));  // appending while a gap stands in the middle
  list.remove(0);
  list.remove(list.size() - 1);
  list.append(entry("f9", 9));  // and while the gap is at the end
  EXPECT_EQ(names(list), (std::vector<std::string>{"f1", "f3", "f4", "f6", "f9"}));
  EXPECT_TRUE(list.isMarked(0));
  EXPECT_TRUE(list.isMarked(3));
  EXPECT_EQ(list.markedCount(), 2u);
  EXPECT_EQ(list.markedBytes(), 1001 + 1006);
}

// Files of 2^63-1 bytes are what any user can make (sparse, on tmpfs): no sum of them may wrap,
// whichever way the marks are set.
TEST(FoundFileList, MarkedSizeOfTheLargestFilesIsExact) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  const ByteSum threeLargestAnd2K = ByteSum{kLargest} * 3 + 2048;
  FoundFileList list;
  for (const char* name : {"a", "b", "c"}) list.append(entry(name, kLargest));
  list.append(entry("small", 2048));
  for (std::size_t i = 0; i < list.size(); ++i) list.setMarked(i, true);
  EXPECT_EQ(list.markedBytes(), threeLargestAnd2K);
  list.setAllMarked(false);
  EXPECT_EQ(list.markedBytes(), 0);
  list.setAllMarked(true);  // from the sum of all sizes
  EXPECT_EQ(list.markedBytes(), threeLargestAnd2K);
  list.setMarkedRange(1, 2, false);  // one by one
  EXPECT_EQ(list.markedBytes(), ByteSum{kLargest} * 2 + 2048);
  list.remove(0);
  EXPECT_EQ(list.markedBytes(), ByteSum{kLargest} + 2048);

  // Far past what 64 bits hold, signed or not.
  constexpr std::size_t kMany = std::size_t{1} << 17;
  FoundFileList many;
  for (std::size_t i = 0; i < kMany; ++i) many.append(entry("f", kLargest));
  many.setAllMarked(true);
  EXPECT_EQ(many.markedBytes(), ByteSum{kLargest} * kMany);
  many.setMarkedRange(0, kMany / 4, false);
  EXPECT_EQ(many.markedBytes(), ByteSum{kLargest} * (kMany - kMany / 4));
  many.setMarked(kMany - 1, false);
  EXPECT_EQ(many.markedBytes(), ByteSum{kLargest} * (kMany - kMany / 4 - 1));
}

TEST(FoundFileList, RemovingFromTheMiddleOfAListWithoutGapKeepsEveryOtherEntry) {
  FoundFileList list;
  for (int i = 0; i < 4; ++i) list.append(entry(numbered('f', i), 1));
  list.remove(1);
  EXPECT_EQ(names(list), (std::vector<std::string>{"f0", "f2", "f3"}));
}

TEST(FoundFileList, MarkedCountAndSizeFollowMarksRemovalsAndClear) {
  FoundFileList list;
  list.append(entry("a", 600));
  list.append(entry("b", 423));
  list.append(entry("big", 3LL << 30));
  list.setMarked(0, true);
  list.setMarked(1, true);
  list.setMarked(1, true);  // no double count
  EXPECT_EQ(list.markedCount(), 2u);
  EXPECT_EQ(list.markedBytes(), 1023);
  list.setMarked(2, true);
  EXPECT_EQ(list.markedBytes(), 1023 + (3LL << 30));  // no 32-bit overflow
  list.remove(0);
  EXPECT_EQ(list.markedCount(), 2u);
  list.setAllMarked(false);
  EXPECT_EQ(list.markedCount(), 0u);
  EXPECT_EQ(list.markedBytes(), 0);
  list.setMarked(0, true);
  list.clear();
  EXPECT_EQ(list.markedCount(), 0u);
  EXPECT_TRUE(list.empty());
}

TEST(FoundFileList, SerialsGrowAcrossClearAndFindPositions) {
  FoundFileList list;
  for (int i = 0; i < 5; ++i) list.append(entry(numbered('f', i), 1));
  const std::uint64_t third = list.at(2).serial;
  list.remove(2);
  EXPECT_EQ(list.lowerBoundSerial(third), 2u);  // where it stood: the next one moved up
  EXPECT_EQ(list.lowerBoundSerial(0), 0u);
  EXPECT_EQ(list.lowerBoundSerial(list.nextSerial()), list.size());
  const std::uint64_t before = list.nextSerial();
  list.clear();
  list.append(entry("new", 1));
  EXPECT_GE(list.at(0).serial, before);
}

TEST(FoundFileList, ObserverHearsOfRemovalsAndClear) {
  struct Recorder : FoundFileList::Observer {
    std::vector<std::string> events;
    void beforeRemove(std::size_t i) override { events.push_back(numbered('-', i)); }
    void afterRemove(std::size_t i) override { events.push_back(numbered('+', i)); }
    void beforeClear() override { events.push_back("clear"); }
    void afterClear() override { events.push_back("cleared"); }
  } recorder;
  FoundFileList list;
  list.setObserver(&recorder);
  list.append(entry("a", 1));
  list.append(entry("b", 1));
  list.remove(1);
  list.clear();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"-1", "+1", "clear", "cleared"}));
}

// Numbers of every width the list may store them in, and the extremes.
std::int64_t AnySigned(std::mt19937_64& random) {
  switch (random() % 8) {
    case 0:
      return 0;
    case 1:
      return std::numeric_limits<std::int64_t>::min();
    case 2:
      return std::numeric_limits<std::int64_t>::max();
    default:
      return static_cast<std::int64_t>(random()) >> (random() % 64);
  }
}

std::uint64_t AnyUnsigned(std::mt19937_64& random) {
  switch (random() % 6) {
    case 0:
      return 0;
    case 1:
      return std::numeric_limits<std::uint64_t>::max();
    default:
      return random() >> (random() % 64);
  }
}

// Any bytes, NUL and bytes above 127 included; now and then longer than one length byte holds.
std::string AnyName(std::mt19937_64& random) {
  std::string name(random() % 5 == 0 ? 100 + random() % 300 : random() % 12, '\0');
  for (char& c : name) c = static_cast<char>(random() % 4 ? 'a' + random() % 26 : random() % 256);
  return name;
}

struct Expected {
  NewFoundFile entry;
  std::uint64_t serial = 0;
};

void ExpectSame(const FoundFileList& list, const std::vector<Expected>& model) {
  ASSERT_EQ(list.size(), model.size());
  std::size_t marked = 0;
  std::int64_t bytes = 0;
  for (std::size_t i = 0; i < model.size(); ++i) {
    const NewFoundFile& want = model[i].entry;
    const auto got = list.at(i);
    ASSERT_EQ(got.directory(), want.directory()) << i;
    ASSERT_EQ(got.name(), want.name()) << i;
    ASSERT_EQ(got.marked, want.marked) << i;
    ASSERT_EQ(list.isMarked(i), want.marked) << i;
    ASSERT_EQ(got.size, want.size) << i;
    ASSERT_EQ(got.mtime, want.mtime) << i;
    ASSERT_EQ(got.device, want.device) << i;
    ASSERT_EQ(got.inode, want.inode) << i;
    ASSERT_EQ(got.birth, want.birth) << i;
    ASSERT_EQ(got.handle, want.handle) << i;
    ASSERT_EQ(got.serial, model[i].serial) << i;
    ASSERT_EQ(list.lowerBoundSerial(model[i].serial), i);
    if (want.marked) {
      ++marked;
      bytes += want.size;
    }
  }
  EXPECT_EQ(list.markedCount(), marked);
  EXPECT_EQ(list.markedBytes(), bytes);
}

// Entries of thousands of directories in turn, the same paths on two devices among them: each
// entry keeps its own directory and device while the list's table of directories grows.
TEST(FoundFileList, KeepsDirectoriesApartWhenTheirFilesAlternate) {
  FoundFileList list;
  const std::size_t directories = 3001;  // odd: each path comes on both devices
  for (std::size_t i = 0; i < 3 * directories; ++i) {
    NewFoundFile added(numbered('/', i % directories) + "/", numbered('f', i));
    added.device = i % 2;
    list.append(added);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ListedFile got = list.at(i);
    ASSERT_EQ(got.directory(), numbered('/', i % directories) + "/") << i;
    ASSERT_EQ(got.device, i % 2) << i;
    ASSERT_EQ(got.name(), numbered('f', i)) << i;
  }
}

// The list against a plain vector doing the same, through long runs of random changes: appends
// of any bytes and numbers, removals anywhere and in runs from the last to the first, marks.
TEST(FoundFileList, BehavesLikeAPlainVectorThroughRandomChanges) {
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 random(seed);
    // A few directories, one path on two devices: each pair is a directory of its own.
    std::vector<std::pair<std::string, std::uint64_t>> directories = {
        {"/d/", 0}, {"/d/", 2049}, {"/home/\xC3\xA4rger/tmp/", 66306}, {"/", 1}};
    for (int i = 0; i < 20; ++i) directories.push_back({"/x/" + AnyName(random) + "/", random()});
    // Longer than the list keeps in one piece of its storage, as a deep tree's path can be.
    directories.push_back({"/" + std::string(70000, 'p') + "/", 3});

    FoundFileList list;
    std::vector<Expected> model;
    std::uint64_t lastSerial = 0;
    for (int step = 0; step < 6000; ++step) {
      const unsigned what = random() % 100;
      if (what < 55 || model.empty()) {
        const auto& [directory, device] = directories[random() % directories.size()];
        Expected added;
        added.entry.path =
            directory + (random() % 500 == 0 ? std::string(70000, 'n') : AnyName(random));
        added.entry.nameOffset = static_cast<std::uint32_t>(directory.size());
        added.entry.marked = random() % 3 == 0;
        // Sizes stay such that their sum cannot overflow.
        added.entry.size = static_cast<std::int64_t>(random() >> (24 + random() % 40));
        added.entry.mtime = AnySigned(random);
        added.entry.device = device;
        added.entry.inode = AnyUnsigned(random);
        added.entry.birth = AnySigned(random);
        added.entry.handle = AnyUnsigned(random);
        const std::uint64_t bound = list.nextSerial();
        list.append(added.entry);
        added.serial = list.at(list.size() - 1).serial;
        ASSERT_GE(added.serial, bound);
        ASSERT_GT(added.serial, lastSerial);
        lastSerial = added.serial;
        model.push_back(added);
        ASSERT_GT(list.nextSerial(), added.serial);
      } else if (what < 70) {
        const std::size_t index = random() % model.size();
        list.remove(index);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(index));
      } else if (what < 75) {
        // A deletion run: from some entry down to the first, every other one.
        for (std::size_t index = random() % model.size() + 1; index-- > 0;) {
          if (index % 2) continue;
          list.remove(index);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(index));
        }
      } else if (what < 93) {
        const std::size_t index = random() % model.size();
        const bool marked = random() % 2 == 0;
        list.setMarked(index, marked);
        model[index].entry.marked = marked;
      } else if (what < 97) {
        // A run of entries, mostly most of the list (as select all and a click make them),
        // sometimes a few, at times past the end.
        const std::size_t first = random() % 2 ? random() % 3 : random() % (model.size() + 1);
        const std::size_t end =
            random() % 2 ? model.size() + 1 - random() % 3 : first + random() % 4;
        const bool marked = random() % 2 == 0;
        list.setMarkedRange(first, end, marked);
        for (std::size_t i = first; i < std::min(end, model.size()); ++i)
          model[i].entry.marked = marked;
      } else if (what < 99) {
        const bool marked = random() % 2 == 0;
        list.setAllMarked(marked);
        for (Expected& e : model) e.entry.marked = marked;
      } else {
        list.clear();
        model.clear();
        ASSERT_GE(list.nextSerial(), lastSerial + 1);
      }
      ASSERT_EQ(list.size(), model.size());
      ASSERT_EQ(list.empty(), model.empty());
      if (step % 97 == 0) ExpectSame(list, model);
    }
    ExpectSame(list, model);
  }
}

}  // namespace
}  // namespace mosswick
