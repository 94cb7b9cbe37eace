#pragma once
// The options of the commands that take a forecast and its conditions (develop, guarantee):
// the forecast as words of the command line or from --forecast FILE|-, the conditions from
// --conditions FILE|- and the repeatable --condition "TEXT", with --tolerate K.
#include <string>
#include <vector>

#include "comb1x2/commands/command_line.h"
#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/forecast.h"

namespace comb1x2 {

// Takes every "--condition TEXT" and "--condition=TEXT" out of the arguments, in order, for
// Split keeps one value an option. false when the last lacks its text.
bool TakeRepeated(Arguments& arguments, const std::string& option,
                  std::vector<std::string>& values);

// The forecast: the words (joined by blanks, so that it may be given quoted or not), or the file
// of --forecast when there are none. kExitDone, or the exit status after the message.
int ReadForecastOptions(const SplitArguments& split, const std::vector<std::string>& words,
                        const ToolStreams& io, const std::string& command, Forecast& forecast);

// The conditions of --conditions, then those of --condition: must-hold, or one group of their own
// with --tolerate K. kExitDone, or the exit status after the message.
int ReadConditionOptions(const SplitArguments& split, const std::vector<std::string>& texts,
                         const ToolStreams& io, const std::string& command, Conditions& conditions);

}  // namespace comb1x2
