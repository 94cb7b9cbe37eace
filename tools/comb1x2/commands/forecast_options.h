#pragma once
// The options of the commands that take a forecast and its conditions (develop, guarantee):
// the forecast as words of the command line or from --forecast FILE|-, the conditions from
// --conditions FILE|- and the repeatable --condition "TEXT", with --tolerate K.
#include <string>
#include <vector>

#include "comb1x2/commands/command_form.h"
#include "comb1x2/commands/command_line.h"
#include "comb1x2/generator/conditions.h"
#include "comb1x2/generator/forecast.h"

namespace comb1x2 {

// The forecast: the words (joined by blanks, so that it may be given quoted or not), or the file
// of --forecast when there are none. kExitDone, or the exit status after the message.
int ReadForecastOptions(const CommandLine& line, const std::vector<std::string>& words,
                        const ToolStreams& io, const std::string& command, Forecast& forecast);

// The conditions of --conditions, then those of --condition: must-hold, or one group of their own
// with --tolerate K. kExitDone, or the exit status after the message.
int ReadConditionOptions(const CommandLine& line, const ToolStreams& io, const std::string& command,
                         Conditions& conditions);

// The check of --tolerate: a whole number from 0 to 99.
std::string CheckTolerance(const std::string& value);

// clang-format off
inline constexpr OptionRow kForecastRow = {
    .name = "--forecast", .value = "FICHERO|-", .help = "el pronóstico, un partido por línea"};
inline constexpr OptionRow kConditionsRow = {
    .name = "--conditions", .value = "FICHERO|-", .help = "las condiciones, una por línea"};
inline constexpr OptionRow kConditionRow = {
    .name = "--condition", .value = "TEXTO", .help = "una condición más (se repite)"};
inline constexpr OptionRow kTolerateRow = {
    .name = "--tolerate", .value = "K", .check = CheckTolerance,
    .help = "las de --condition forman un grupo que admite K fallos", .within = "--condition"};
// clang-format on

}  // namespace comb1x2
