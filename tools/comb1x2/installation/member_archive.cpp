/*
 * Packs files held in memory into a gzip-compressed tar, under one top folder named after the
 * archive. The outer function creates a temporary file next to the destination, has the archive
 * streamed into its descriptor, then syncs it and renames it into place. Inside, the stream is set
 * up first, then each folder and file becomes one entry. A failure at any level travels up as
 * false with a reason, and the outer function then removes the temporary file.
 */
#include "comb1x2/installation/member_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <set>

#include "comb1x2/combination/host_files.h"
#include "pc/posix/unique_fd.h"

namespace comb1x2 {
namespace fs = std::filesystem;

namespace {

// Frees the writer on every return path. The writer lives only inside WriteArchive, so it is gone
// before the caller closes the descriptor it writes to.
struct ArchiveFree {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using ArchiveWriter = std::unique_ptr<archive, ArchiveFree>;
using Entry = std::unique_ptr<archive_entry, EntryFree>;

// Returns false so that callers can report and leave in one statement. The library may have no
// message, hence the null check before the text is joined.
bool Failed(archive* writer, const std::string& what, std::string& reason) {
  const char* why = archive_error_string(writer);
  reason = "no se puede escribir " + what + ": " + (why != nullptr ? why : "error del archivo");
  return false;
}

// A null `bytes` means a folder; a pointer to an empty vector means an empty file, which gets a
// header and no data. The size has to be set before the header is written, because a tar header
// comes ahead of the data and states its length.
bool AddEntry(archive* writer, const std::string& path, const std::vector<uint8_t>* bytes, int mode,
              std::time_t now, std::string& reason) {
  const Entry entry(archive_entry_new());
  archive_entry_copy_pathname(entry.get(), path.c_str());
  archive_entry_set_filetype(entry.get(), bytes != nullptr ? AE_IFREG : AE_IFDIR);
  archive_entry_set_perm(entry.get(), static_cast<mode_t>(mode));
  archive_entry_set_size(entry.get(),
                         bytes != nullptr ? static_cast<la_int64_t>(bytes->size()) : 0);
  archive_entry_set_mtime(entry.get(), now, 0);
  // Anything but ARCHIVE_OK counts as failure, so even a libarchive warning stops the archive.
  if (archive_write_header(writer, entry.get()) != ARCHIVE_OK) return Failed(writer, path, reason);
  if (bytes != nullptr && !bytes->empty() &&
      archive_write_data(writer, bytes->data(), bytes->size()) !=
          static_cast<la_ssize_t>(bytes->size()))
    return Failed(writer, path, reason);
  return true;
}

// Every file under `top`/, each folder once before the files in it.
bool WriteEntries(archive* writer, const std::string& top, const std::vector<CopyFile>& files,
                  std::string& reason) {
  // Taken once, so that all entries carry the same modification time.
  const std::time_t now = std::time(nullptr);
  std::set<std::string> folders;
  if (!AddEntry(writer, top + "/", nullptr, 0755, now, reason)) return false;
  for (const CopyFile& file : files) {
    const fs::path inside = fs::path(file.name).parent_path();
    // insert().second is true only the first time a folder is seen. For "DOS/ZDOS.MAR" the parent
    // is "DOS", so the entry top/DOS/ goes in before the file, and a second file from DOS adds no
    // other. A file at the top has an empty parent and needs none.
    if (!inside.empty() && folders.insert(inside.string()).second &&
        !AddEntry(writer, top + "/" + inside.string() + "/", nullptr, 0755, now, reason))
      return false;
    if (!AddEntry(writer, top + "/" + file.name, &file.bytes, file.executable ? 0755 : 0644, now,
                  reason))
      return false;
  }
  return true;
}

// The archive into an open file: gzip over a tar stream.
bool WriteArchive(int fd, const std::string& top, const std::vector<CopyFile>& files,
                  const std::string& name, std::string& reason) {
  const ArchiveWriter writer(archive_write_new());
  if (!writer) {
    reason = "no se puede escribir " + name + ": sin memoria";
    return false;
  }
  if (archive_write_add_filter_gzip(writer.get()) != ARCHIVE_OK ||
      // GNU tar's format takes the names' bytes as they are (UTF-8, whatever the locale, which may
      // be "C"), and names of any length.
      archive_write_set_format_gnutar(writer.get()) != ARCHIVE_OK ||
      archive_write_open_fd(writer.get(), fd) != ARCHIVE_OK)
    return Failed(writer.get(), name, reason);
  if (!WriteEntries(writer.get(), top, files, reason)) return false;
  // Closed explicitly because this writes out what is still buffered and the end of the stream; an
  // error left to the deleter would be lost.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) return Failed(writer.get(), name, reason);
  return true;
}

}  // namespace

std::string ArchiveFolderName(const fs::path& archive) {
  std::string name = archive.filename().string();
  // "copia.tar.gz" has 12 characters and the suffix 7, so the first 5, "copia", remain. The strict
  // size comparison keeps a file named just ".tar.gz" from yielding an empty folder name.
  for (const std::string_view suffix : {".tar.gz", ".tgz"})
    if (name.size() > suffix.size() && name.ends_with(suffix))
      return name.substr(0, name.size() - suffix.size());
  return name;
}

bool WriteMemberArchive(const fs::path& archive, const std::vector<CopyFile>& files,
                        std::string& reason) {
  const fs::path folder = archive.has_parent_path() ? archive.parent_path() : fs::path(".");
  // The temporary file sits in the destination's own folder because rename cannot move a file
  // across file systems. mkostemp overwrites the X's in this string, so afterwards it holds the
  // real name for the rename and the unlink.
  std::string beside = (folder / ("." + archive.filename().string() + ".XXXXXX")).string();
  pc::posix::UniqueFd file(::mkostemp(beside.data(), O_CLOEXEC));
  if (!file.valid()) {
    reason = "no se puede escribir en " + folder.string() + ": " + SystemErrorText(errno);
    return false;
  }
  const std::string name = archive.filename().string();
  bool written = WriteArchive(file.get(), ArchiveFolderName(archive), files, name, reason);
  // mkostemp creates the file readable by its owner alone, so the mode is widened here. The sync
  // comes before the rename so that the final name does not point at data that has not reached the
  // disk, and the close is checked because it too can report a write error.
  if (written && (::fchmod(file.get(), 0644) != 0 || ::fsync(file.get()) != 0 || !file.Close())) {
    reason = "no se puede escribir " + name + ": " + SystemErrorText(errno);
    written = false;
  }
  if (written && ::rename(beside.c_str(), archive.c_str()) != 0) {
    reason = "no se puede poner " + name + " en su sitio: " + SystemErrorText(errno);
    written = false;
  }
  if (!written) {
    ::unlink(beside.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself last through a crash. Its result is ignored, since
  // the archive is already in place by now.
  const pc::posix::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  return true;
}

}  // namespace comb1x2
