#pragma once
// A member's copy packed into one .tar.gz, to send as one file.
#include <filesystem>
#include <string>
#include <vector>

#include "comb1x2/installation/member_copy.h"

namespace comb1x2 {

// The folder the archive unpacks into: its name without ".tar.gz" (or ".tgz").
std::string ArchiveFolderName(const std::filesystem::path& archive);

// The copy's files under ArchiveFolderName(archive)/, written beside the archive's place,
// synced and renamed over it, so that a failed write leaves any old archive as it was.
bool WriteMemberArchive(const std::filesystem::path& archive, const std::vector<CopyFile>& files,
                        std::string& reason);

}  // namespace comb1x2
