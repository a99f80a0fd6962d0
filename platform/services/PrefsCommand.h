#pragma once
// `murkel prefs`: look at and change the saved settings from the command line.
//
//   murkel prefs list                          every key with its type and value
//   murkel prefs get KEY                       the value (status 1 when the key is absent)
//   murkel prefs set KEY VALUE [--text|--float]  integer unless told otherwise; flushed at once
//   murkel prefs delete KEY                    (status 1 when the key is absent)
//   any of them with --data-dir DIR            instead of the player's data directory
//
// `list` and `get` read without taking the save's lock, so they work beside a running game;
// `set` and `delete` refuse while the game runs. Exit status: 0 done, 1 the store said no,
// 2 wrong usage.
#include <ostream>
#include <string>
#include <vector>

namespace murkel {

// `args` are the words after "prefs".
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace murkel
