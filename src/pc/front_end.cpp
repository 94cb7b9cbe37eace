#include "pc/front_end.h"

#include <unistd.h>

#include "pc/held_keys.h"

namespace pc {
namespace {

// Until a front end is installed: no keys ever arrive, time does not pass and no program can be
// started.
class QuietFrontEnd final : public FrontEnd {
 public:
  void Halt() override {}
  std::optional<uint16_t> BeforeDosCall(const DosCall&) override { return std::nullopt; }
  void Delay(uint32_t) override {}
  void Beep() override {}
  ExecReply RunChild(const ChildRequest&) override { return {5, 0}; }  // access denied
};

QuietFrontEnd quiet;
FrontEnd* current = &quiet;

}  // namespace

bool FrontEnd::SyncToDisk(int host_fd) { return fsync(host_fd) == 0; }

void FrontEnd::AwaitFreshKey(bool awaits) { keyboard::AwaitFreshKey(awaits); }

FrontEnd& TheFrontEnd() { return *current; }
void InstallFrontEnd(FrontEnd* front_end) { current = front_end ? front_end : &quiet; }

}  // namespace pc
