#include "dos/memory_message.h"

namespace dos {

// Until the message boxes exist there is nothing to show it with.
void ShowMemoryMessage() {}

}  // namespace dos
