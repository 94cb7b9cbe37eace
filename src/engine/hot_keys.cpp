/*
 * Looks an event code up in a small fixed table and runs the action paired with it, telling the
 * caller whether one ran.
 */
#include "engine/hot_keys.h"

namespace engine {

namespace {

struct HotKey {
  EventCode code;
  void (*action)();
};

constexpr HotKey kHotKeys[] = {
    {KEY_ALT_F9, DumpScreen},
    {KEY_ALT_F10, ShowFreeMemory},
    {KEY_ALT_F8, RunPaletteProgram},
};

}  // namespace

bool RunHotKey(EventCode code) {
  for (const HotKey& key : kHotKeys) {
    if (key.code == code) {
      key.action();
      return true;
    }
  }
  return false;
}

}  // namespace engine
