// Micro-benchmarks of the compile steps that grow with the lists: the
// pointdiff of two lists of a busy week and the CRC of a whole list.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compile/pointdiff.h"
#include "listfile/list_crc.h"

namespace tess {
namespace {

// A list of `points` point lines under one host line per 30 points.
std::vector<std::string> MakeList(int points, std::mt19937& random) {
  std::vector<std::string> lines;
  for (int i = 0; i < points; ++i) {
    if (i % 30 == 0) {
      lines.push_back("Host," + std::to_string(20000 + i / 30) + ",240/" +
                      std::to_string(i / 30) +
                      ",Town,Boss_Name,49-30-1234567,9600,CM,XA");
    }
    lines.push_back("," + std::to_string(i % 30 + 1) + ",Point_" +
                    std::to_string(random() % 100000) +
                    ",Town,Pat_Point,-Unpublished-,9600,MO");
  }
  return lines;
}

// Two lists of about 32,000 lines; the newer one has one line in fifty
// changed, some dropped and some added.
struct ListPair {
  std::vector<std::string> older;
  std::vector<std::string> newer;
  // As the pointdiff takes them.
  std::vector<std::string_view> olderLines;
  std::vector<std::string_view> newerLines;
};

const ListPair& BusyWeek() {
  static const ListPair pair = [] {
    std::mt19937 random(11);
    ListPair lists;
    lists.older = MakeList(31000, random);
    for (size_t i = 0; i < lists.older.size(); ++i) {
      const unsigned change = random() % 100;
      if (change == 0) continue;  // dropped
      if (change == 1) lists.newer.push_back(",99,Added,Town,New,-,9600,MO");
      lists.newer.push_back(change == 2 ? lists.older[i] + ",V34"
                                        : lists.older[i]);
    }
    lists.olderLines.assign(lists.older.begin(), lists.older.end());
    lists.newerLines.assign(lists.newer.begin(), lists.newer.end());
    return lists;
  }();
  return pair;
}

void BM_PointdiffOfABusyWeek(benchmark::State& state) {
  const ListPair& lists = BusyWeek();
  for (auto _ : state) {
    benchmark::DoNotOptimize(EmitPointdiff(
        lists.olderLines, lists.newerLines,
        MatchLists(lists.olderLines, lists.newerLines, RefusalRules::k3D)));
  }
}
BENCHMARK(BM_PointdiffOfABusyWeek)->Unit(benchmark::kMillisecond);

void BM_CrcOfAWholeList(benchmark::State& state) {
  std::string bytes;
  for (const std::string& line : BusyWeek().newer) bytes += line + "\r\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(UpdateListCrc(0, bytes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CrcOfAWholeList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tess
