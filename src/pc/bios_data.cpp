/*
 * Answers the equipment query from the BIOS data word at 0040:0010.
 */
#include "pc/bios_data.h"

namespace pc {

uint16_t EquipmentList() { return PeekWord(kEquipmentWord); }

}  // namespace pc
