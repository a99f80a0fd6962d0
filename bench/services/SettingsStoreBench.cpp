// The settings store: reads and writes in memory, and the cost of a durable flush.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

std::vector<std::string> MakeKeys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("Unlock_Item" + std::to_string(i) + "_EXP");
  return keys;
}


// 10,000 keys written, then read back, all in memory (no flush).
void BM_SettingsWriteThenRead10000Keys(benchmark::State& state) {
  test::TempDir dir("murkel-bench");
  SettingsStore store;
  store.Open(dir.path());
  const auto keys = MakeKeys(10000);
  int32_t round = 0;
  for (auto _ : state) {
    ++round;
    for (const auto& k : keys) store.SetInt(k, round);
    int64_t sum = 0;
    for (const auto& k : keys) sum += store.GetInt(k, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_SettingsWriteThenRead10000Keys)->Unit(benchmark::kMicrosecond);

void BM_SettingsRead10000Keys(benchmark::State& state) {
  test::TempDir dir("murkel-bench");
  SettingsStore store;
  store.Open(dir.path());
  const auto keys = MakeKeys(10000);
  for (const auto& k : keys) store.SetInt(k, 1);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& k : keys) sum += store.GetInt(k, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SettingsRead10000Keys)->Unit(benchmark::kMicrosecond);

// A flush of 20 changed keys in one transaction, WAL journal, synchronous FULL (fsync included).
void BM_SettingsFlush20ChangedKeys(benchmark::State& state) {
  test::TempDir dir("murkel-bench");
  SettingsStore store;
  store.Open(dir.path());
  const auto keys = MakeKeys(200);
  for (const auto& k : keys) store.SetInt(k, 0);
  store.Flush();
  int32_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int i = 0; i < 20; ++i) store.SetInt(keys[static_cast<size_t>((round * 20 + i) % 200)], round);
    state.ResumeTiming();
    if (!store.Flush()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_SettingsFlush20ChangedKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace murkel
