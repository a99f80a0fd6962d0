#pragma once
// Which sounds get a caption and what it says: content/captions.json names every sound file of
// content/sounds/ either under a caption (the term key of its text) or as uncaptioned (footsteps,
// ambience, interface clicks: sounds that tell the player nothing they need to read).
//
//   { "captions": [ { "textTerm": "Caption_Knock", "clips": ["knock_1.wav", "knock_2.wav"] }, ... ],
//     "uncaptioned": ["footstep_wood_1.wav", ...] }
//
// Clips are named by their file name, as a loaded clip names itself. A clip may stand in one place
// only. Shared and read-only, like every asset.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace murkel {

struct CaptionTable {
  struct Caption {
    std::string textTerm;
    std::vector<std::string> clips;
  };
  std::vector<Caption> captions;
  std::vector<std::string> uncaptioned;

  // The caption of a clip (its index in `captions`), or -1 when it has none.
  int CaptionOf(std::string_view clip) const;
  // Listed at all, captioned or not.
  bool Lists(std::string_view clip) const;

  // Builds the look-up after `captions` and `uncaptioned` are filled.
  void Index();

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> index_;  // clip -> caption, -1 for uncaptioned
};

// Reads a caption table; nullptr with `error` naming the file and the place when it is wrong.
std::shared_ptr<CaptionTable> LoadCaptionTable(const std::string& absolutePath, std::string& error);
// Lets scene files name a caption table as an asset field.
void RegisterCaptionAssetLoader();

}  // namespace murkel
