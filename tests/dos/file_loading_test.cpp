/*
 * Runs whole-file loads, piecewise reads and file copies against a simulated PC and compares what
 * reaches PC memory or the host folders with what was put there. Tests write host files first,
 * then queue faults and expected dialogs, and only then make the call, because a dialog must find
 * its answer waiting. Outcomes are read from the return value, the global dos::ResultStatus and
 * the counts of open handles and arena blocks. A loaded block belongs to the test, which frees it;
 * the chunk reader and the copy release theirs themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "dos/chunk_reader.h"
#include "dos/file_copy.h"
#include "dos/memory_blocks.h"
#include "dos/result_status.h"
#include "dos/whole_file.h"
#include "file_services_fixture.h"
#include "pc/dos_errors.h"
#include "pc/dos_files.h"
#include "pc/dos_memory.h"
#include "pc/memory.h"

namespace {

using namespace file_services_test;

// Dialog texts are searched as substrings of the screen, whose rows are joined by line breaks, so
// a text must sit within one row and its outer spaces must match too.
const char* kNoSpace = " ¡ ERROR !  Espacio insuficiente en disco ";
const char* kInsertEmpty = " En caso de Disquete, introduzca uno vacio ";
const char* kContinue = "¿ Continuar ?";
const char* kReadError = "ERROR :  Error de lectura de fichero";
const char* kMemoryError = " ERROR : Fallo en reserva de memoria ";
const char* kTooManyFiles = " ERROR : No se pueden manejar más ficheros ";
const char* kWriteError = "ERROR :  Error de escritura en disco";

// The division makes the sequence drift instead of repeating every 256 bytes, so a piece read
// twice shows up: byte 0 is 0, but byte 65,280, where a second copy piece starts, is (65,280 * 13
// + 128) & 0xFF = 128.
std::string Pattern(size_t length) {
  std::string s(length, '\0');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
  return s;
}

std::string BlockContents(uint16_t segment, uint32_t length) {
  std::string out(length, '\0');
  pc::CopyFromPc(std::span(reinterpret_cast<uint8_t*>(out.data()), length), {segment, 0});
  return out;
}

// The pointer leads into the string's own storage, so the string must outlive the request that
// holds it. No code page conversion is done, hence ASCII only.
const uint8_t* Path(const std::string& ascii) {
  return reinterpret_cast<const uint8_t*>(ascii.c_str());
}

// The counts cover the whole simulated machine, so a test that still owns a block must free it
// before the check.
class FileLoading : public FileServices {
 protected:
  // Nothing of a finished operation stays behind: no file open, no block held.
  void ExpectNothingHeld() {
    EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
    EXPECT_EQ(pc::dos::ArenaBlocksInUse(), 0);
  }
};

TEST_F(FileLoading, AWholeFileGetsABlockOneParagraphLongerThanItsWholeParagraphs) {
  struct Case {
    uint32_t size;
    uint16_t paragraphs;
  };
  // The rule is size / 16 + 1 paragraphs: 32 bytes give 2 + 1 = 3, 33 bytes also give 3 with the
  // odd byte in the extra paragraph, and 100,000 give 6,250 + 1. An empty file still gets a block.
  for (const Case& c : {Case{0, 1}, Case{32, 3}, Case{33, 3}, Case{100'000, 6'251}}) {
    SCOPED_TRACE(c.size);
    const std::string contents = Pattern(c.size);
    WriteHost(c_ / "PENA" / "COMBIMAT.1X2", contents);
    const std::string path = "C:\\PENA\\COMBIMAT.1X2";
    dos::LoadRequest request{Path(path)};
    ASSERT_TRUE(dos::LoadWholeFile(request));
    EXPECT_EQ(request.size, c.size);
    EXPECT_EQ(pc::dos::BlockParagraphs(request.block), c.paragraphs);
    EXPECT_EQ(BlockContents(request.block, c.size), contents);
    EXPECT_EQ(pc::dos::OpenFileHandles(), 0);
    // On success the block passes to the caller, although the file is already closed.
    dos::FreeBlock(request.block);
  }
  ExpectNothingHeld();
}

TEST_F(FileLoading, AFailedLoadLeavesNoBlockAndNoFileOpen) {
  // 70,000 bytes exceed a 16-bit DOS read count, so the load needs a second read, and a fault
  // there strikes with the file open and a block allocated.
  WriteHost(c_ / "PENA" / "COMBIMAT.1X2", Pattern(70'000));
  const std::string path = "C:\\PENA\\COMBIMAT.1X2";
  // A missing file, silently.
  const std::string missing = "C:\\PENA\\NOHAY.1X2";
  dos::LoadRequest absent{Path(missing)};
  EXPECT_FALSE(dos::LoadWholeFile(absent));
  // A read failing in its second chunk, after its message.
  pc_.InjectFault(pc::sim::OnFile(0x3F, "COMBIMAT.1X2", pc::dos::kGeneralFailure, 2));
  ExpectDialog({kReadError}, kAnyKey);
  dos::LoadRequest broken{Path(path)};
  EXPECT_FALSE(dos::LoadWholeFile(broken));
  EXPECT_EQ(dos::ResultStatus, 1);
  ExpectNothingHeld();
}

TEST_F(FileLoading, AFileTooLargeForOneBlockIsRefusedAsMemoryIsShort) {
  const fs::path big = c_ / "ENORME.BIN";
  WriteHost(big, "");
  // 1,048,560 bytes are 65,535 whole paragraphs; the extra one makes 65,536, which would wrap to 0
  // in 16 bits. Resizing gives the size without writing the data.
  fs::resize_file(big, 16u * 0xFFFF);  // one paragraph more than a block can hold
  const std::string path = "C:\\ENORME.BIN";
  ExpectDialog({kMemoryError}, kAnyKey);
  dos::LoadRequest request{Path(path)};
  EXPECT_FALSE(dos::LoadWholeFile(request));
  ExpectNothingHeld();
}

TEST_F(FileLoading, APathIsCopiedUpToItsEndOnly) {
  WriteHost(c_ / "A.TXT", "a");
  // A short path at the very end of its buffer: nothing behind it may be read.
  auto buffer = std::make_unique<uint8_t[]>(9);
  // Eight characters and the terminator fill the nine bytes exactly, so a copy of fixed length
  // would run off the heap buffer, where a memory checker can catch it.
  std::memcpy(buffer.get(), "C:\\A.TXT", 9);
  dos::LoadRequest request{buffer.get()};
  ASSERT_TRUE(dos::LoadWholeFile(request));
  EXPECT_EQ(request.size, 1u);
  dos::FreeBlock(request.block);
}

TEST_F(FileLoading, ChunksOfAFileThatIsAnExactMultipleEndWithOneMoreCall) {
  // 130,560 is twice 65,280, so both pieces are full and the end shows only on a third call, with
  // status 2 in place of 0.
  const std::string contents = Pattern(130'560);
  WriteHost(c_ / "COMB_1X2.000", contents);
  dos::FileRecord file = Record("C:\\COMB_1X2.000");
  dos::ChunkReader reader;
  reader.file = &file;
  reader.chunk_size = dos::kCopyChunkBytes;
  ASSERT_TRUE(dos::OpenChunkReader(reader));
  EXPECT_EQ(reader.remaining, 130'560u);
  // The block is sized for one piece and not for the file: 65,280 / 16 = 4,080 paragraphs, plus
  // one, is 0xFF1.
  EXPECT_EQ(pc::dos::BlockParagraphs(reader.block), 0xFF1);
  std::string read;
  std::vector<uint16_t> statuses;
  while (dos::ReadNextChunk(reader) == dos::ChunkOutcome::kPiece) {
    statuses.push_back(dos::ResultStatus);
    read += BlockContents(reader.buffer.segment, reader.last_length);
  }
  statuses.push_back(dos::ResultStatus);
  EXPECT_EQ(statuses, (std::vector<uint16_t>{0, 0, 2}));
  EXPECT_EQ(read, contents);
  EXPECT_EQ(file.handle, 0);
  ExpectNothingHeld();
}

TEST_F(FileLoading, ALastShortChunkCarriesTheRest) {
  WriteHost(c_ / "CORTO.BIN", Pattern(1000));
  dos::FileRecord file = Record("C:\\CORTO.BIN");
  // The fifth value is the piece size: 1,000 bytes in pieces of 600 arrive as 600 and then 400.
  dos::ChunkReader reader{&file, 0, 0, 0, 600, {}};
  ASSERT_TRUE(dos::OpenChunkReader(reader));
  std::vector<uint32_t> lengths;
  while (dos::ReadNextChunk(reader) == dos::ChunkOutcome::kPiece)
    lengths.push_back(reader.last_length);
  EXPECT_EQ(lengths, (std::vector<uint32_t>{600, 400}));
  EXPECT_EQ(dos::ResultStatus, 2);
  ExpectNothingHeld();
}

TEST_F(FileLoading, AChunkReaderRefusesPiecesOfNoBytes) {
  WriteHost(c_ / "CORTO.BIN", "abc");
  dos::FileRecord file = Record("C:\\CORTO.BIN");
  // A piece size of 0 has to be refused at the open, since pieces of no bytes would never use up
  // the file.
  dos::ChunkReader reader{&file, 0, 0, 0, 0, {}};
  EXPECT_FALSE(dos::OpenChunkReader(reader));
  EXPECT_EQ(dos::ResultStatus, 1);
  ExpectNothingHeld();
}

TEST_F(FileLoading, AChunkReaderThatFailsToReadClosesAndFrees) {
  WriteHost(c_ / "CORTO.BIN", Pattern(1000));
  dos::FileRecord file = Record("C:\\CORTO.BIN");
  dos::ChunkReader reader{&file, 0, 0, 0, 600, {}};
  ASSERT_TRUE(dos::OpenChunkReader(reader));
  pc_.InjectFault(pc::sim::OnFile(0x3F, "CORTO.BIN", pc::dos::kGeneralFailure));
  ExpectDialog({kReadError}, kAnyKey);
  EXPECT_EQ(dos::ReadNextChunk(reader), dos::ChunkOutcome::kFailed);
  EXPECT_EQ(dos::ResultStatus, 1);
  // The field is cleared along with the memory, so the caller keeps no segment that is no longer
  // its own.
  EXPECT_EQ(reader.block, 0);
  ExpectNothingHeld();
}

TEST_F(FileLoading, CopyingAnEmptyFileMakesAnEmptyDestination) {
  WriteHost(c_ / "CONFIGZ.1", "");
  dos::FileRecord source = Record("C:\\CONFIGZ.1");
  dos::FileRecord destination = Record("A:\\CONFIGZ.1BK");
  // A value other than 0 proves that the copy writes the size even when there is nothing to copy.
  uint32_t size = 99;
  ASSERT_TRUE(dos::CopyFile(destination, source, size));
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(fs::exists(a_ / "CONFIGZ.1BK"));
  EXPECT_EQ(fs::file_size(a_ / "CONFIGZ.1BK"), 0u);
  ExpectNothingHeld();
}

TEST_F(FileLoading, CopyingOntoAFullDisketteAsksForAnEmptyOneAndMeasuresAgain) {
  const std::string contents = Pattern(100'000);
  WriteHost(c_ / "CONFIGZ.1", contents);
  pc_.SetFreeBytes('A', 0);
  dos::FileRecord source = Record("C:\\CONFIGZ.1");
  dos::FileRecord destination = Record("A:\\CONFIGZ.1");
  int opens_when_asked = 0;
  ExpectDialog({kNoSpace}, kAnyKey);
  // The callback runs while the question waits, so the count of opens (DOS function 0x3D) covers
  // just the first measuring of the source, and the new space is there before the yes is taken.
  ExpectDialog({kInsertEmpty, kContinue}, kYes, [&] {
    opens_when_asked = pc_.DosCalls(0x3D);
    pc_.SetFreeBytes('A', 200'000);  // an empty diskette put in
  });
  uint32_t size = 0;
  ASSERT_TRUE(dos::CopyFile(destination, source, size));
  EXPECT_EQ(opens_when_asked, 1);
  EXPECT_GE(pc_.DosCalls(0x3D), 3);  // measured again, then read
  EXPECT_EQ(size, 100'000u);
  EXPECT_EQ(ReadHost(a_ / "CONFIGZ.1"), contents);
  ExpectNothingHeld();
}

TEST_F(FileLoading, CopyingOntoAFullDisketteAnsweredNoLeavesTheDestinationAlone) {
  WriteHost(c_ / "CONFIGZ.1", Pattern(5000));
  // Creating a file empties an existing one, so the old text survives only if space is checked
  // before the destination is created.
  WriteHost(a_ / "CONFIGZ.1", "anterior");
  pc_.SetFreeBytes('A', 0);
  dos::FileRecord source = Record("C:\\CONFIGZ.1");
  dos::FileRecord destination = Record("A:\\CONFIGZ.1");
  ExpectDialog({kNoSpace}, kAnyKey);
  ExpectDialog({kInsertEmpty}, kNo);
  uint32_t size = 0;
  EXPECT_FALSE(dos::CopyFile(destination, source, size));
  EXPECT_EQ(dos::ResultStatus, 1);
  EXPECT_EQ(ReadHost(a_ / "CONFIGZ.1"), "anterior");
  ExpectNothingHeld();
}

// A copy that fails on its way leaves no part of itself: the destination goes, the source stays
// as it was, and nothing stays held. A create that fails has not touched an old destination.
TEST_F(FileLoading, ACopyThatFailsLeavesNoPartialDestination) {
  struct Case {
    const char* what;
    pc::sim::CallFault fault;
    const char* message;
    bool old_destination_kept;
  };
  const Case cases[] = {
      {"the source's second piece unread",
       pc::sim::OnFile(0x3F, "CONFIGZ.1", pc::dos::kGeneralFailure, 2), kReadError, false},
      {"the destination's second piece unwritten",
       pc::sim::OnFile(0x40, "CONFIGZ.1BK", pc::dos::kGeneralFailure, 2), kWriteError, false},
      {"the destination not created",
       pc::sim::OnFile(0x3C, "CONFIGZ.1BK", pc::dos::kTooManyOpenFiles), kTooManyFiles, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a freshly booted machine, so no file, fault or call count carries over, and
    // the folder has to be asked for again afterwards.
    Boot(testing_support::TestMachine());
    c_ = pc_.HostFolder('C');
    const std::string contents = Pattern(100'000);  // two pieces of 0xFF00 and the rest
    WriteHost(c_ / "CONFIGZ.1", contents);
    WriteHost(c_ / "CONFIGZ.1BK", "copia anterior");
    dos::FileRecord source = Record("C:\\CONFIGZ.1");
    dos::FileRecord destination = Record("C:\\CONFIGZ.1BK");
    pc_.InjectFault(c.fault);
    ExpectDialog({c.message}, kAnyKey);
    uint32_t size = 0;
    EXPECT_FALSE(dos::CopyFile(destination, source, size));
    EXPECT_EQ(dos::ResultStatus, 1);
    // TearDown looks at the script once, after the last case, so each case has to check its own
    // dialog here.
    EXPECT_EQ(pc_.StepsLeft(), 0u) << "the failure's message was not shown";
    if (c.old_destination_kept)
      EXPECT_EQ(ReadHost(c_ / "CONFIGZ.1BK"), "copia anterior");
    else
      EXPECT_FALSE(fs::exists(c_ / "CONFIGZ.1BK"));
    EXPECT_EQ(ReadHost(c_ / "CONFIGZ.1"), contents);
    ExpectNothingHeld();
  }
}

}  // namespace
