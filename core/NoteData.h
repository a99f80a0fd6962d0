#pragma once
// One note's content, a file under content/notes/: the term of its text and the night it lies
// in the house.
//   { "noteTextCode": "Note_Night3", "nightToAppear": 3, "someOtherFlag": false }
#include <memory>
#include <string>

namespace murkel {

struct NoteData {
  std::string noteTextCode;
  int nightToAppear = 0;
  bool someOtherFlag = false;  // kept with the note; nothing reads it

  // Reads a note file; null with `error` naming the file and the field when it is not one.
  static std::shared_ptr<NoteData> Load(const std::string& path, std::string& error);
  // Lets scenes refer to note files as assets.
  static void RegisterAssetLoader();
};

}  // namespace murkel
