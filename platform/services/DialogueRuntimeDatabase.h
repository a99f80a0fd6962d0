#pragma once
// The dialogue database: conversations between actors, made of lines whose texts are translation
// keys, linked to the lines that follow (automatically, or as the player's choices), with
// conditions on settings-store keys and events that call public operations of components, bound
// by name the way scene events are. Read from the JSON files of content/dialogue/; the format is
// described in docs/DIALOGUE.md.
//
// Everything that can be checked is checked while reading, so that a broken database stops the
// game at start with one message naming the file, the conversation and the line, and never fails
// later: bad JSON, a misspelt or missing field, a link to a missing line, an unknown actor, an
// operation that no registered component has (or that does not take the argument given), a text
// key missing from a language, a voice file that is not there.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneEvent.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

class Localizer;

// A test of one settings-store key.
struct DialogueCondition {
  enum class Test { Exists, Missing, Equals, AtLeast, Below };
  std::string key;
  Test test = Test::Exists;
  SettingValue value;  // Equals: an integer or a text; AtLeast, Below: an integer
  bool Holds(const SettingsStore* store) const;
};

// A call of a component's public operation on a scene object, named by its scene id.
struct DialogueCall {
  std::string target;
  std::string component;
  std::string operation;
  EventArg arg;  // std::monostate: none
};

struct DialogueLink {
  std::string to;          // the next line's id; empty when the link ends the conversation
  std::string choiceTerm;  // the player's choice (a text key); empty for a link taken by itself
  std::vector<DialogueCondition> conditions;  // all must hold
  bool ends() const { return to.empty(); }
};

struct DialogueLine {
  std::string id;
  std::string speaker;  // an actor id
  std::string textTerm;
  std::string voice;  // a sound under content/, or empty
  std::vector<DialogueCall> onStart, onEnd;
  std::vector<DialogueLink> links;  // all choices or none
  bool hasChoices() const { return !links.empty() && !links.front().choiceTerm.empty(); }
};

struct DialogueActor {
  std::string id;
  std::string nameTerm;
};

struct DialogueConversation {
  std::string id;
  std::string file;  // where it was read, for messages
  std::string start;  // the first line's id
  std::vector<DialogueCall> onStart, onEnd;
  std::vector<DialogueLine> lines;
  const DialogueLine* FindLine(std::string_view lineId) const;
};

class DialogueDatabase {
 public:
  // What reading checks beyond the format itself.
  struct Checks {
    // Every text key must be in every enabled language of this localiser (none: not checked).
    const Localizer* localizer = nullptr;
    // Every event's component and operation must be registered (the component registry).
    bool operations = true;
    // Every voice must be a file under the content folder.
    bool voiceFiles = true;
  };

  // Reads every *.json file of `directory`, in name order. False with `error` set (one problem,
  // named with its file, conversation and line) when any of them is broken; the database is
  // then empty.
  bool LoadDirectory(const std::string& directory, const Checks& checks, std::string& error);
  // Adds the conversations and actors of one file's text; on a problem nothing of it is added.
  bool AddText(std::string_view text, const std::string& fileName, const Checks& checks, std::string& error);
  void Clear();

  const DialogueConversation* Find(std::string_view id) const;
  const DialogueActor* FindActor(std::string_view id) const;
  const std::vector<DialogueConversation>& conversations() const { return conversations_; }
  const std::vector<DialogueActor>& actors() const { return actors_; }

 private:
  std::vector<DialogueConversation> conversations_;
  std::vector<DialogueActor> actors_;
};

}  // namespace murkel
