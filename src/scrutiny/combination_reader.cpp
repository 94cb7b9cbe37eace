#include "scrutiny/combination_reader.h"

#include "dialogs/message_box.h"
#include "dos/memory_blocks.h"
#include "dos/memory_message.h"
#include "dos/result_status.h"
#include "dos/strings.h"
#include "pc/text.h"
#include "scrutiny/combination_format.h"

namespace scrutiny {
namespace {

constexpr auto kSizeError = " ERROR en el tamaño de algún fichero de columnas"_cp850;
constexpr auto kNotValid = "          Combinación de Columnas no válida "_cp850;
constexpr auto kParExtension = "PAR"_cp850;
constexpr uint32_t kMostParagraphs = 0xFFFF;

// The reader's own record for the file it has open: closed on every path out.
dos::FileRecord open_file;

void GiveExtension(dos::FileRecord& path, const uint8_t* extension) {
  const size_t at = dos::ExtensionPosition(path.name);
  if (at < sizeof path.name) dos::CopyString(std::span(path.name).subspan(at), extension, 4);
}

bool Fail(ColumnFileCursor& cursor) {
  dos::CloseFile(open_file);
  ReleaseCursor(cursor);
  return dos::ReturnFailure();
}

// Opens the file the path names now, with the not-found prompt armed, and takes its size.
bool OpenAndSize(const dos::FileRecord& path, uint32_t& size) {
  open_file = dos::FileRecord{};
  dos::CopyString(open_file.name, path.name, sizeof open_file.name);
  open_file.name[sizeof open_file.name - 1] = 0;
  dos::ArmNotFoundPrompt();
  return dos::OpenFile(open_file) && dos::GetFileSize(open_file, size);
}

bool ReadWholeAndClose(pc::FarPtr buffer, uint32_t size) {
  return dos::ReadFile(open_file, buffer, size) && dos::CloseFile(open_file);
}

ParHeader HeaderOf(const ColumnFileCursor& cursor) {
  return ReadParHeader(ParBytes(cursor)).value_or(ParHeader{});
}

}  // namespace

std::span<const uint8_t> ParBytes(const ColumnFileCursor& cursor) {
  return pc::RamSpan({cursor.par_block, 0}, cursor.par_bytes);
}

void ReleaseCursor(ColumnFileCursor& cursor) {
  if (cursor.column_buffer != 0) dos::FreeBlock(cursor.column_buffer);
  if (cursor.par_block != 0) dos::FreeBlock(cursor.par_block);
  cursor.column_buffer = 0;
  cursor.par_block = 0;
}

bool OpenCombination(dos::FileRecord& base_path, ColumnFileCursor& cursor) {
  cursor = ColumnFileCursor{};
  cursor.path = &base_path;
  GiveExtension(base_path, kParExtension.data());
  uint32_t size = 0;
  if (!OpenAndSize(base_path, size)) return Fail(cursor);
  // (size / 16) + 1 paragraphs: a PAR file of a megabyte or more cannot have a block.
  if (size / 16 + 1 > kMostParagraphs) {
    dos::ShowMemoryMessage();
    return Fail(cursor);
  }
  cursor.par_block = dos::AllocateParagraphs(static_cast<uint16_t>(size / 16 + 1));
  if (cursor.par_block == 0) return Fail(cursor);
  cursor.par_bytes = size;
  if (!ReadWholeAndClose({cursor.par_block, 0}, size)) return Fail(cursor);
  // A file too short to hold its format type is no combination; nothing reads the fields it lacks.
  const auto type = FormatTypeOfPar(ParBytes(cursor));
  if (!type) {
    cursor.fault = CombinationFault::kParTooShort;
    return Fail(cursor);
  }
  cursor.format_type = *type;
  cursor.column_buffer = dos::AllocateParagraphs(kColumnBufferParagraphs);
  if (cursor.column_buffer == 0) return Fail(cursor);
  return dos::ReturnSuccess();
}

bool NextColumnFile(ColumnFileCursor& cursor, ColumnFileView& view) {
  if (cursor.par_block == 0 || cursor.column_buffer == 0 || cursor.path == nullptr) return Fail(cursor);
  const ParHeader header = HeaderOf(cursor);
  const uint32_t k = cursor.next_file++;
  if (k + 1 > header.file_count) {
    ReleaseCursor(cursor);
    dos::ResultStatus = dos::kStatusNoMoreFiles;
    return false;
  }
  dos::NumberedExtension(k, cursor.path->name);
  uint32_t size = 0;
  if (!OpenAndSize(*cursor.path, size)) return Fail(cursor);
  const bool last = k + 1 == header.file_count;
  if (!ColumnFileSizeFits(size, k, header)) {
    if (!last) dialogs::MessageBox(dialogs::TwoLines(kSizeError.data(), kNotValid.data()));
    cursor.fault = last ? CombinationFault::kLastColumnFileSize : CombinationFault::kColumnFileSize;
    return Fail(cursor);
  }
  // Whatever L says, nothing larger than the buffer is read into it.
  if (size > kColumnBufferBytes) {
    cursor.fault = CombinationFault::kLastColumnFileSize;
    return Fail(cursor);
  }
  const pc::FarPtr buffer{cursor.column_buffer, 0};
  if (!ReadWholeAndClose(buffer, size)) return Fail(cursor);
  view.buffer = buffer;
  view.columns = ColumnsOfFile(k, header);
  view.file = static_cast<uint16_t>(k);
  view.expected_checksum = 0;
  if (cursor.format_type == 1) {
    // The entry is read only where the PAR file holds it.
    if (cursor.par_bytes < kType1HeaderBytes || !ChecksumTableInside(header, cursor.par_bytes)) {
      cursor.fault = CombinationFault::kChecksumTableOutside;
      return Fail(cursor);
    }
    view.expected_checksum = FileChecksumEntry(ParBytes(cursor), header, k);
  }
  view.counted = pc::RamSpan(buffer, view.columns * kColumnBytes);
  return dos::ReturnSuccess();
}

}  // namespace scrutiny
