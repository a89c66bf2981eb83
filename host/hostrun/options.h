#pragma once
// Reading the value that follows an option word on hostrun's command line.
#include <string>
#include <vector>

#include "hostrun/commands.h"

namespace hostrun {

// Takes the word after args[i] as the option's value and steps i over it;
// false when there is none, it is empty or it is itself an option word
// (a usage error, never a silent default).
bool TakeOptionValue(const Args& args, std::size_t& i, std::string& value);

// Reads `--plugin NAME` and the plain words of a command line; false on a
// missing plug-in name, any other option or a word count other than `count`.
bool ReadPluginAndWords(const Args& args, std::size_t count, std::string& plugin, std::vector<std::string>& words);

}  // namespace hostrun
