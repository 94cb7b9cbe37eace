#include "pc/front_end.h"

namespace pc {
namespace {

// Until a front end is installed: no keys ever arrive and time does not pass.
class QuietFrontEnd final : public FrontEnd {
 public:
  void Halt() override {}
  std::optional<uint16_t> BeforeDosCall(uint8_t) override { return std::nullopt; }
  void Delay(uint32_t) override {}
  void Beep() override {}
};

QuietFrontEnd quiet;
FrontEnd* current = &quiet;

}  // namespace

FrontEnd& TheFrontEnd() { return *current; }
void InstallFrontEnd(FrontEnd* front_end) { current = front_end ? front_end : &quiet; }

}  // namespace pc
