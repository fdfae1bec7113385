#include "scan/FoundFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace mosswick {
namespace {

FoundFileEntry entry(const std::string& name, std::int64_t size) {
  FoundFileEntry e;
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

}  // namespace
}  // namespace mosswick
