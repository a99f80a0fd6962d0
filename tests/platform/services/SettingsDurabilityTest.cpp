// The store against a game that dies: a child process writes and flushes, the test kills it with
// SIGKILL and reads what is left on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "platform/services/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

using Status = SettingsOpenResult::Status;
constexpr int kKeysPerFlush = 20;

// Runs `body` in a child that reports through `pipe`; returns the child's pid.
template <class F>
pid_t Spawn(int fds[2], F body) {
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  return pid;
}

void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

// Every int the child wrote to the pipe before it died.
std::vector<int32_t> ReadAll(int fd) {
  std::vector<int32_t> out;
  int32_t v;
  while (read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) out.push_back(v);
  close(fd);
  return out;
}

TEST(SettingsStoreDurability, WritesNotFlushedAreGoneAfterAKill) {
  test::TempDir dir;
  int fds[2];
  pid_t child = Spawn(fds, [&](int out) {
    SettingsStore s;
    if (s.Open(dir.path()).status != Status::Ok) return;
    s.SetInt("Flushed", 1);
    s.SetString("Difficulty", "hard");
    if (!s.Flush()) return;
    s.SetInt("NotFlushed", 2);
    s.SetString("Difficulty", "easy");
    int32_t ready = 1;
    if (write(out, &ready, sizeof ready) != sizeof ready) return;
    pause();
  });
  ASSERT_GT(child, 0);
  int32_t ready = 0;
  ASSERT_EQ(read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
  KillAndReap(child);
  close(fds[0]);

  SettingsStore s;
  ASSERT_EQ(s.Open(dir.path()).status, Status::Ok);
  EXPECT_EQ(s.GetInt("Flushed"), 1);
  EXPECT_EQ(s.GetString("Difficulty"), "hard");
  EXPECT_FALSE(s.HasKey("NotFlushed"));
}

// The child flushes generation after generation: every flush sets 20 keys and "Generation" to
// the same number and reports the number once Flush has returned. Killed at a random moment
// after it has opened the store, the file must open cleanly, hold a whole generation (never a
// mix), and never one older than the last reported.
TEST(SettingsStoreDurability, KillsDuringFlushesNeverCorruptOrLoseFlushedWrites) {
  test::TempDir dir;
  std::mt19937 rng(20240611);
  // The kill's moment is drawn up to a bound that follows the machine's speed: a flush with
  // fsync takes a millisecond on an idle machine and many on a loaded one.
  int maxDelayUs = 6000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  int32_t lastAcked = 0;
  int runs = 0, killedMidway = 0, runsThatFlushed = 0;
  for (; runs < 300 && std::chrono::steady_clock::now() < deadline; ++runs) {
    int fds[2];
    pid_t child = Spawn(fds, [&](int out) {
      SettingsStore s;
      if (s.Open(dir.path()).status != Status::Ok) return;
      // Opening is slow in instrumented builds; the kill's moment counts from here.
      int32_t opened = -1;
      if (write(out, &opened, sizeof opened) != sizeof opened) return;
      for (int32_t gen = s.GetInt("Generation") + 1;; ++gen) {
        for (int k = 0; k < kKeysPerFlush; ++k) s.SetInt("Key" + std::to_string(k), gen);
        s.SetString("Text", "generation " + std::to_string(gen));
        s.SetInt("Generation", gen);
        if (!s.Flush()) return;
        if (write(out, &gen, sizeof gen) != sizeof gen) return;
      }
    });
    ASSERT_GT(child, 0);
    int32_t opened = 0;
    ASSERT_EQ(read(fds[0], &opened, sizeof opened), static_cast<ssize_t>(sizeof opened)) << "run " << runs;
    ASSERT_EQ(opened, -1);
    timespec pause{0, std::uniform_int_distribution<int>(0, maxDelayUs)(rng) * 1000L};
    nanosleep(&pause, nullptr);
    KillAndReap(child);
    std::vector<int32_t> acks = ReadAll(fds[0]);
    if (acks.empty()) maxDelayUs = std::min(maxDelayUs * 5 / 4, 200000);
    if (acks.size() > 8) maxDelayUs = std::max(maxDelayUs * 4 / 5, 2000);
    if (!acks.empty()) {
      lastAcked = acks.back();
      ++runsThatFlushed;
    }

    SettingsStore s;
    SettingsOpenResult r = s.Open(dir.path());
    ASSERT_EQ(r.status, Status::Ok) << "run " << runs << ": " << r.message;
    const int32_t gen = s.GetInt("Generation");
    ASSERT_GE(gen, lastAcked) << "run " << runs << ": a flushed generation was lost";
    ASSERT_LE(gen, lastAcked + 1) << "run " << runs;  // the flush in flight may have committed
    if (gen == lastAcked + 1) ++killedMidway;
    for (int k = 0; k < kKeysPerFlush; ++k)
      ASSERT_EQ(s.GetInt("Key" + std::to_string(k)), gen) << "run " << runs << ": half a flush on disk";
    if (gen > 0) {
      ASSERT_EQ(s.GetString("Text"), "generation " + std::to_string(gen));
    }
    lastAcked = gen;
  }
  EXPECT_GE(runs, 100) << "too few runs in the time allowed";
  // Not vacuous: the kills must land among flushes, not only before the first one.
  EXPECT_GT(runsThatFlushed, runs / 10) << "too few children got a flush done before the kill";
  RecordProperty("runs", runs);
  RecordProperty("killedBetweenCommitAndReport", killedMidway);
}

}  // namespace
}  // namespace murkel
