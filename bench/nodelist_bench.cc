// The nodelist comparison at the scale of a real run: a nodelist of about
// 35,000 lines and 2.9 MB (the size of a full FidoNet nodelist of the late
// nineties) and a run that compares hundreds of bosses with it.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "context/context.h"
#include "context/log.h"
#include "context/settings.h"
#include "nodelist/nodelist_index.h"
#include "platform/text_file.h"
#include "testing/fake_env.h"
#include "testing/scoped_temp_dir.h"
#include "update/nodelist_lookup.h"

namespace tess {
namespace {

// The counts multiply out to 6 * 13 * 10 * 43 = 33,540 node lines. With 780 Host, 78 Region, 6
// Zone and 39 comment lines the list has 34,443 lines; changing one count shifts the scale of all
// three benchmarks.
constexpr int kZones = 6;
constexpr int kRegionsPerZone = 13;
constexpr int kHostsPerRegion = 10;
constexpr int kNodesPerHost = 43;
constexpr int kComparisons = 500;

struct Boss {
  NetAddress address;
  std::string sysop;
  std::string phone;
};

struct SyntheticNodelist {
  std::vector<std::string> lines;
  std::vector<Boss> listed;  // every node line's boss, with its sysop/phone
};

// Each part has a fixed width: 100 to 999 twice, then 1007 to 9997 (a draw of 100 gives 100 * 10 +
// 7 = 1007), so a number is 14 characters long.
std::string Phone(std::mt19937& random) {
  std::uniform_int_distribution<int> digits(100, 999);
  return "1-" + std::to_string(digits(random)) + "-" +
         std::to_string(digits(random)) + "-" +
         std::to_string(digits(random) * 10 + 7);
}

SyntheticNodelist MakeNodelist() {
  // The fixed seed repeats the same draws in each run, which keeps timings comparable.
  std::mt19937 random(362);
  SyntheticNodelist list;
  list.lines.push_back(
      ";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362");
  for (int i = 0; i < 38; ++i) {
    list.lines.push_back(i % 2 ? ";S"
                               : ";A The nodelist is a listing of "
                                 "the systems within the network.");
  }
  const std::string flags = ",9600,CM,XA,V32b,V42b";
  // The net number runs on across regions and zones, from 100 to 879, so no net occurs twice.
  // Region numbers end at 6 * 10 + 12 = 72 and stay below the nets, though neighbouring zones
  // share some: 20 is in zones 1 and 2.
  int net = 100;
  for (int zone = 1; zone <= kZones; ++zone) {
    list.lines.push_back("Zone," + std::to_string(zone) +
                         ",Zone_Coordinator,Some_City_ST,Zone_Coord_" +
                         std::to_string(zone) + "," + Phone(random) + flags);
    for (int region = 0; region < kRegionsPerZone; ++region) {
      list.lines.push_back("Region," + std::to_string(zone * 10 + region) +
                           ",Region_Coordinator,Some_City_ST,Region_Coord," +
                           Phone(random) + flags);
      for (int host = 0; host < kHostsPerRegion; ++host, ++net) {
        list.lines.push_back("Host," + std::to_string(net) +
                             ",Net_Coordinator_BBS,Some_City_ST,Net_Coord_" +
                             std::to_string(net) + "," + Phone(random) + flags);
        for (int node = 1; node <= kNodesPerHost; ++node) {
          // Node numbers are 3, 6, ... 129, which leaves gaps for addresses that are not listed.
          // The sysop number net * 100 + node is unique because node stays below 100: net 100,
          // node 1 gives 10001.
          Boss boss{{static_cast<uint16_t>(zone), static_cast<uint16_t>(net),
                     static_cast<uint16_t>(node * 3), 0},
                    "Sysop_Number_" + std::to_string(net * 100 + node),
                    Phone(random)};
          // Nodes 20 and 40 of each net carry a keyword; the others start with the comma of an
          // empty one.
          const std::string prefix = node % 20 == 0 ? "Hold," : ",";
          list.lines.push_back(prefix + std::to_string(node * 3) +
                               ",Some_Board,Some_City_ST," + boss.sysop + "," +
                               boss.phone + flags);
          // The move comes last because the line above still reads the sysop and phone.
          list.listed.push_back(std::move(boss));
        }
      }
    }
  }
  return list;
}

// Built at the first call and shared afterwards, so repeated calls of a benchmark function don't
// generate the list again.
const SyntheticNodelist& Nodelist362() {
  static const SyntheticNodelist list = MakeNodelist();
  return list;
}

// The bosses of one run: most are listed, some are not (their node search
// runs to the end of the list), some write their sysop name wrongly.
std::vector<Boss> BossesOfARun() {
  const SyntheticNodelist& list = Nodelist362();
  std::mt19937 random(27);
  // Both bounds are inclusive, hence the - 1. A boss can be picked more than once.
  std::uniform_int_distribution<size_t> pick(0, list.listed.size() - 1);
  std::vector<Boss> bosses;
  for (int i = 0; i < kComparisons; ++i) {
    Boss boss = list.listed[pick(random)];
    // Of 500 bosses, 50 get the unlisted node 2 in a net that exists, 50 get the wrong sysop and
    // 400 stay as listed.
    if (i % 10 == 0) boss.address.node = 2;  // node numbers are multiples of 3
    if (i % 10 == 1) boss.sysop = "Somebody_Else";
    bosses.push_back(std::move(boss));
  }
  return bosses;
}

void BM_BuildIndex(benchmark::State& state) {
  const SyntheticNodelist& list = Nodelist362();
  for (auto _ : state) {
    // Construction and destruction are both timed, together with one lookup of the first node in
    // the list.
    NodelistIndex index(list.lines);
    benchmark::DoNotOptimize(index.FindEntry(NetAddress{1, 100, 3, 0}));
  }
  state.counters["lines"] = static_cast<double>(list.lines.size());
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

void BM_FindHundredsOfBosses(benchmark::State& state) {
  // Index and bosses are made before the loop, so only the lookups are timed.
  const NodelistIndex index(Nodelist362().lines);
  const std::vector<Boss> bosses = BossesOfARun();
  for (auto _ : state) {
    for (const Boss& boss : bosses) {
      benchmark::DoNotOptimize(index.FindEntry(boss.address));
    }
  }
  state.SetItemsProcessed(state.iterations() * bosses.size());
}
BENCHMARK(BM_FindHundredsOfBosses)->Unit(benchmark::kMicrosecond);

// A whole run's comparisons: the newest nodelist is chosen, read from disk
// and indexed at the first comparison; every comparison is logged.
void BM_CompareARunOfUpdates(benchmark::State& state) {
  // Declared first and so destroyed last, after the log whose file lies in it.
  ScopedTempDir temp;
  {
    TextFileWriter writer(FileSystem::Default());
    writer.Open(temp.Path("NODELIST.362"), TextFileWriter::Mode::kReplace);
    for (const std::string& line : Nodelist362().lines) writer.WriteLine(line);
    if (!writer.Commit()) {
      state.SkipWithError("cannot write the nodelist");
      // The return keeps the timed loop from being entered after the error.
      return;
    }
  }
  state.counters["bytes"] =
      static_cast<double>(temp.ReadFile("NODELIST.362").size());
  const std::vector<Boss> bosses = BossesOfARun();
  FakeEnv env;
  Settings settings;
  // The name is given without the .362 extension, as choosing the file is part of the measured
  // work.
  settings.nodelistName = temp.Path("NODELIST");
  Log log(env, temp.Path("TESSLIN.LOG"), "V1.27 DOS");
  const Context context{settings, env, log};
  for (auto _ : state) {
    // Both objects are new in each iteration; kept outside the loop, they would spare later
    // iterations the reading and indexing.
    NewestNodelist newest(context);
    NodelistLookup nodelist(context, newest);
    for (const Boss& boss : bosses) {
      benchmark::DoNotOptimize(
          nodelist.CompareWithNodelist(boss.address, boss.sysop, boss.phone));
    }
  }
  // An item is one comparison, so the reported rate spreads the cost of loading the nodelist over
  // 500 of them.
  state.SetItemsProcessed(state.iterations() * bosses.size());
}
BENCHMARK(BM_CompareARunOfUpdates)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tess
