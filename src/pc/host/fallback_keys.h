#pragma once
// The keys that stand for the ones a terminal or a desktop keeps for itself, as the program's
// help names them: the key decoder makes Alt+digit (and ESC then the digit) the F-keys, and
// Shift+F8/F9/F10 the Alt+F-keys. Kept here once, for the help to print as it is.

namespace pc::host {

inline constexpr char kFallbackKeysHelp[] =
    "Teclas de reserva, para los terminales que se quedan con algunas:\n"
    "  Alt+1 ... Alt+9, Alt+0          F1 ... F9, F10\n"
    "  ESC y luego la cifra            lo mismo, si la cifra llega antes de ESCDELAY ms\n"
    "  Mayús+F8, Mayús+F9, Mayús+F10   Alt+F8, Alt+F9, Alt+F10\n"
    "Para que F10 llegue al programa:\n"
    "  GNOME Terminal: en Preferencias > General, quite la tecla de acceso al menú\n"
    "    («Enable the menu accelerator key (F10 by default)»).\n"
    "  xfce4-terminal: en Preferencias > Avanzado, marque «Disable menu shortcut key (F10 by\n"
    "    default)» (y, para F1, «Disable help window shortcut key (F1 by default)»).\n";

}  // namespace pc::host
