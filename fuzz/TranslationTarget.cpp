// Translation files: the input is read as the language list (MURKEL_FUZZ_MANIFEST) or as the
// source language's table beside a fixed list, then terms are translated and the language set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/services/Localizer.h"

using namespace murkel;

namespace {
[[maybe_unused]] const char kManifest[] = R"({ "source": "en", "languages": [ { "code": "en", "name": "English" } ] })";
[[maybe_unused]] const char kTable[] = R"({ "Night": "Night ", "Kitchen": "Kitchen" })";
const uint8_t* Bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef MURKEL_FUZZ_MANIFEST
  fuzz::WriteScratch("languages.json", data, size);
  fuzz::WriteScratch("en.json", Bytes(kTable), sizeof kTable - 1);
  fuzz::WriteScratch("fr.json", Bytes(kTable), sizeof kTable - 1);
#else
  fuzz::WriteScratch("languages.json", Bytes(kManifest), sizeof kManifest - 1);
  fuzz::WriteScratch("en.json", data, size);
#endif
  Localizer loc;
  std::string error;
  loc.Load(fuzz::ScratchDir(), error);
  loc.Translate("Night");
  for (const std::string& name : loc.LanguageNames()) loc.SetCurrentLanguage(name);
  for (const std::string& term : loc.Terms(loc.sourceLanguage())) loc.Translate(term);
  return 0;
}
