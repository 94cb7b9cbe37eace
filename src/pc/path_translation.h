#pragma once
// The one place where a DOS path becomes a host path.
//
// The drive letter (or DOS's current drive) gives the host folder of the drive's root; a path
// without a leading '\' starts at the drive's current directory. Each name is then looked up
// among what exists in its folder without regard to letter case, as DOS compares names; a name
// that does not exist yet keeps the case it is given. '\' and '/' both separate names, "." and
// ".." mean what they do in DOS, and names travel as CP850 on the PC and as UTF-8 on the host.
// A host name that CP850 cannot spell is not there for DOS. On a drive whose root holds named
// folders (C:\ESCRUTIN), the first name picks one of them, and ".." stops at that root.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::dos {

struct HostPath {
  uint16_t error = 0;   // 0, or the DOS error: invalid drive (15), path not found (3)
  uint8_t drive = 0;    // 0 = A:
  std::string path;     // the host path of the file or folder named last
  bool exists = false;  // the last name matched something that exists
  // The path names the root of named folders, or a name in it that is none of them: nothing
  // can be made, opened or removed there.
  bool in_closed_root = false;
};

// Every folder on the way must exist; the last name need not. A name with a wildcard or a
// control character cannot name a file, and going above the drive's root is not possible.
// The host path spelt exactly as the names are is tried first; the folders are searched for a
// name spelt alike only when nothing is there.
HostPath ToHostPath(std::string_view dos_path_cp850);

// The host path spelt exactly as the DOS names are, found without asking the host: whether it
// exists is for the caller's own open to tell. An error (whatever its kind) means that only
// ToHostPath can say what the path stands for. Written into `spelt`, whose string keeps its room
// from one call to the next. The host folder of the last DOS folder spelt is kept until the
// drives change: the host is never asked, so nothing done on it can make the spelling stale.
void SpellHostPath(std::string_view dos_path_cp850, HostPath& spelt);

// Forgets the host folder SpellHostPath keeps (the PC's power-on).
void ResetPathTranslation();

// The upper-case form of a CP850 character, as DOS compares names (accented letters included).
uint8_t UpperCaseCp850(uint8_t c);

// The DOS form (CP850, '\' separators, without the drive) of a host folder under a drive's root;
// nothing when it lies outside the root or a name cannot be spelt in CP850.
bool DosFormUnderRoot(std::string_view host_root, std::string_view host_folder, std::string& out);

}  // namespace pc::dos
