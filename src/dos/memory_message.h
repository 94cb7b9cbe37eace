#pragma once
// The program's one memory message, " ERROR : Fallo en reserva de memoria ", shown when an
// allocation fails. The dialogs provide it; the memory blocks only call it.
namespace dos {

void ShowMemoryMessage();

}  // namespace dos
