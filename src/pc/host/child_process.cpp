#include "pc/host/host_front_end.h"

namespace pc::host {

ExecReply HostFrontEnd::RunChild(const ChildRequest&) { return {5, 0}; }

}  // namespace pc::host
