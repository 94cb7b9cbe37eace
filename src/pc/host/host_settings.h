#pragma once
// The conventions of the host's world that the host PC follows: ESCDELAY, NO_COLOR, TERM and
// COLORTERM.
// The program itself reads no environment; only its PC does.
#include <chrono>
#include <cstdint>

#include "pc/host/key_decoder.h"
#include "pc/host/renderer.h"

namespace pc::host {

inline constexpr std::chrono::milliseconds kDefaultEscapeDelay{25};
inline constexpr std::chrono::milliseconds kLongestEscapeDelay{10'000};

// How metaSendsEscape (DECSET 1036, so that Alt+D arrives as ESC d) is switched on and given back.
enum class MetaRequest : uint8_t {
  kSaveAndRestore,  // xterm's kin: its own save (XTSAVE) and restore (XTRESTORE) of the mode
  kAskState,        // elsewhere: asked with DECRQM, set back with h or l as answered
};

struct HostSettings {
  bool monochrome = false;  // the PC gets the monochrome adapter
  std::chrono::milliseconds escape_delay = kDefaultEscapeDelay;  // the wait after a lone ESC
  TerminalFeatures features;
  MetaRequest meta_request = MetaRequest::kAskState;
  MetaForms meta_forms = MetaForms::kCharacters;  // Alt keys in the 8-bit form, under a multiplexer
};

// From the variables' values (nullptr for an unset one):
// - monochrome when NO_COLOR is set and not empty, or TERM is unset, empty, "dumb", "vt100",
//   "vt102", "vt220", or ends in "-m" or "-mono";
// - ESCDELAY in milliseconds (0 to 10000), else 25;
// - the Linux console's own cursor shapes there, none on the VT terminals, DECSCUSR elsewhere;
//   1036 on every terminal, saved and restored on xterm's kin, asked for elsewhere; the 8-bit meta
//   forms of the Alt keys read where TERM starts with "screen" or "tmux";
// - direct colour where COLORTERM is "truecolor" or "24bit", the 256-colour palette where TERM
//   ends in "-256color", else the 16 colour numbers.
HostSettings SettingsFrom(const char* term, const char* no_color, const char* escdelay,
                          const char* colorterm = nullptr);

HostSettings SettingsOfEnvironment();

}  // namespace pc::host
