/*
 * Turns four environment strings into one HostSettings value. SettingsOfEnvironment fetches them
 * and passes them to SettingsFrom, which reads no environment itself and so gives the same answer
 * for the same arguments. Fields that no rule touches keep the defaults of their types.
 */
#include "pc/host/host_settings.h"

#include <cstdlib>
#include <string_view>

namespace pc::host {
namespace {

bool EndsWith(std::string_view s, std::string_view end) {
  // The size test must come first: for a shorter s the subtraction would wrap and substr would
  // throw.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool TerminalShowsNoColour(std::string_view term) {
  return term.empty() || term == "dumb" || term == "vt100" || term == "vt102" || term == "vt220" ||
         EndsWith(term, "-m") || EndsWith(term, "-mono");
}

// Only digits, within range; anything else leaves the default.
std::chrono::milliseconds EscapeDelayOf(const char* value) {
  if (value == nullptr || *value == '\0') return kDefaultEscapeDelay;
  long ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kDefaultEscapeDelay;
    ms = ms * 10 + (*p - '0');
    // Tested after each digit, so ms never exceeds 10000 before it is multiplied and cannot
    // overflow: "10000" is accepted, "10001" gives the default.
    if (ms > kLongestEscapeDelay.count()) return kDefaultEscapeDelay;
  }
  return std::chrono::milliseconds(ms);
}

ColourDepth ColourDepthOf(std::string_view term, std::string_view colorterm) {
  // COLORTERM outranks TERM: "xterm-256color" with "truecolor" gives kDirect.
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::kDirect;
  if (EndsWith(term, "-256color")) return ColourDepth::k256;
  return ColourDepth::kSixteen;
}

}  // namespace

HostSettings SettingsFrom(const char* term, const char* no_color, const char* escdelay,
                          const char* colorterm) {
  // A string_view must not be built from a null pointer, so an unset TERM becomes an empty one.
  const std::string_view t = term ? term : "";
  HostSettings s;
  s.monochrome = (no_color != nullptr && *no_color != '\0') || TerminalShowsNoColour(t);
  s.escape_delay = EscapeDelayOf(escdelay);
  if (t.starts_with("linux")) {
    s.features.cursor_shapes = CursorShapes::kLinuxConsole;
  } else if (t.empty() || t == "dumb" || t.starts_with("vt") || t.starts_with("con")) {
    s.features.cursor_shapes = CursorShapes::kNone;
  }
  s.features.colours = ColourDepthOf(t, colorterm ? colorterm : "");
  if (t.starts_with("xterm")) s.meta_request = MetaRequest::kSaveAndRestore;
  if (t.starts_with("screen") || t.starts_with("tmux")) s.meta_forms = MetaForms::kAltWhenAlone;
  return s;
}

HostSettings SettingsOfEnvironment() {
  return SettingsFrom(std::getenv("TERM"), std::getenv("NO_COLOR"), std::getenv("ESCDELAY"),
                      std::getenv("COLORTERM"));
}

}  // namespace pc::host
