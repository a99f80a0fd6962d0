// The store's file: the input is the save as found on disk; it is opened (checked, moved aside
// or read), read whole, written to and closed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/services/SettingsStore.h"

using namespace murkel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = fuzz::ScratchDir() + "/save";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  fuzz::WriteScratch("save/settings.db", data, size);
  SettingsStore store;
  store.Open(dir);
  for (const std::string& key : store.Keys()) store.Find(key);
  store.SetInt("MaxReachedNight", 3);
  store.SetString("Difficulty", "hard");
  store.Flush();
  store.Close();
  return 0;
}
