/*
 * Checks the simulated disk BIOS: what a sector read answers for the state of the diskette and for
 * the drive asked, and how many diskette drives the equipment word reports. The tests set the
 * drives up through the simulated PC and then ask as a program would.
 */
#include "pc/disk_bios.h"

#include <gtest/gtest.h>

#include "pc/bios_data.h"
#include "support/fresh_program.h"

namespace {

using namespace pc::bios;
using pc::sim::Diskette;

constexpr pc::FarPtr kBuffer{0x3000, 0};

class DiskBios : public testing_support::FreshProgram {};

TEST_F(DiskBios, AnswersAsTheDisketteInTheDriveAllows) {
  struct Case {
    const char* what;
    Diskette state;
    uint8_t status;
  };
  // clang-format off
  const Case cases[] = {
    {"ready",           Diskette::kReady,          kDiskOk},
    {"door open",       Diskette::kDoorOpen,       kDiskTimeOut},
    {"unformatted",     Diskette::kUnformatted,    kDiskSectorNotFound},
    {"write-protected", Diskette::kWriteProtected, kDiskOk},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc_.SetDiskette('A', c.state);
    // A read succeeds on a write-protected diskette, since protection concerns writes; the carry
    // is expected with every status other than kDiskOk.
    const DiskReply reply = ReadSectors(0x00, 4, 0, 1, 1, kBuffer);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.carry, c.status != kDiskOk);
  }
}

TEST_F(DiskBios, TheFixedDiskAnswersAndAMissingDisketteDriveTimesOut) {
  EXPECT_EQ(ReadSectors(0x80, 4, 0, 1, 1, kBuffer).status, kDiskOk);
  EXPECT_EQ(ReadSectors(0x01, 4, 0, 1, 1, kBuffer).status, kDiskOk);
  // With one drive left, number 0x01 no longer answers, though the same read passed just above.
  pc_.SetDisketteDrives(1);
  EXPECT_EQ(ReadSectors(0x01, 4, 0, 1, 1, kBuffer).status, kDiskTimeOut);
  EXPECT_EQ(ReadSectors(0x00, 80, 0, 1, 1, kBuffer).status, kDiskSectorNotFound);  // no cylinder 80
}

TEST_F(DiskBios, TheEquipmentWordCountsTheDisketteDrives) {
  auto diskettes = [] {
    const uint16_t word = pc::EquipmentList();
    // Bit 0 says whether there are diskette drives at all, and bits 6 and 7 hold their number less
    // one. Two drives give 1 there, hence 1 + 1; bit 0 is what tells no drives from one.
    return (word & 1) ? ((word >> 6) & 3) + 1 : 0;
  };
  EXPECT_EQ(diskettes(), 2);
  EXPECT_EQ(pc::EquipmentList() & pc::kEquipmentVideoMask, pc::kEquipmentColour80);
  pc_.SetDisketteDrives(1);
  EXPECT_EQ(diskettes(), 1);
  pc_.SetDisketteDrives(0);
  EXPECT_EQ(diskettes(), 0);
}

}  // namespace
