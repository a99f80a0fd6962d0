/*
 * Opens the settings, loads the translations, then offers both to the engine and switches on the
 * tweener and the input layer with its scripted source.
 */
#include "platform/services/Services.h"

#include "platform/core/Log.h"

namespace murkel {

PlatformServices::Report PlatformServices::Install(Engine& engine, const std::string& dataDir,
                                                   const std::string& i18nDir) {
  Report report;
  report.settings = settings.Open(dataDir);
  report.translationsOk = localizer.Load(i18nDir, report.translationErrors);
  // Only translation errors are logged here, because Open logs its own problems.
  if (!report.translationsOk) Log::Error("Translations: " + report.translationErrors);
  localizer.UseDataDirectory(dataDir);
  engine.Provide<SettingsStore>(&settings);
  engine.Provide<Localizer>(&localizer);
  tweener.Install();
  input.Install();
  input.AddSource(&scriptedInput);
  return report;
}

}  // namespace murkel
