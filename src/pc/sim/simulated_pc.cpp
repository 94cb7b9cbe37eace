/*
 * Drives the PC from a queue of scripted steps instead of a real screen and keyboard. The
 * program's own activity moves the script on: a halt takes the next step, and a DOS call takes the
 * steps marked for it and may be given an injected error. PowerOn empties the queue and the
 * faults, so both are set up after it and before the program starts. Run turns the program's end
 * into a value, and the screen readers at the end look at what was left in video memory.
 */
#include "pc/sim/simulated_pc.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "pc/bios_keys.h"
#include "pc/dos_files.h"
#include "pc/dos_process.h"
#include "pc/drives.h"
#include "pc/held_keys.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/termination.h"
#include "pc/text/cp850.h"
#include "pc/video_bios.h"

namespace pc::sim {
namespace {

// A row takes 160 bytes, two for each cell, so column 10 of row 2 lies 340 bytes into its page.
// The monochrome window has room for a single page, hence page 0 there.
FarPtr CellOfActivePage(int column, int row) {
  const bool mono = video::Monochrome();
  const uint16_t segment = mono ? kMonochromeSegment : kColourSegment;
  const uint32_t page = mono ? 0 : video::ActivePage();
  return {segment, static_cast<uint16_t>(page * video::kPageBytes + row * 160 + column * 2)};
}

// A 1.44 MB diskette: 2,847 clusters of 512 bytes for files.
constexpr uint64_t kDisketteBytes = 2847 * 512;

// Takes either case: 'c' and 'C' both give 2. Anything but a letter gives nothing.
std::optional<uint8_t> DriveNumberOf(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return static_cast<uint8_t>(letter - 'A');
}

// mkdtemp writes the name it chose over the X's, so the pattern itself is the result. An empty
// string means no folder could be made.
std::string MakeTemporaryRoot() {
  std::error_code ec;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
  std::string pattern = (temporary / "escrutinio-pc-XXXXXX").string();
  if (ec) pattern = "/tmp/escrutinio-pc-XXXXXX";
  if (!mkdtemp(pattern.data())) return "";
  return pattern;
}

// The folder of a program path on C: ("C:\PENA\ESCRUTIN.EXE" gives "PENA"), in host form.
std::string ProgramFolderOnC(const std::string& program_path) {
  if (program_path.size() < 3 || (program_path[0] != 'C' && program_path[0] != 'c') ||
      program_path[1] != ':' || program_path[2] != '\\')
    return "";
  // In "C:\PENA\ESCRUTIN.EXE" the last separator is at 7, so four characters are taken from
  // position 3. For a program in the root it is at 2, and the folder is empty.
  const size_t last = program_path.rfind('\\');
  std::string folder = cp850::ToUtf8(program_path.substr(3, last > 3 ? last - 3 : 0));
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

std::vector<dos::DriveSetup> TemporaryDrives(const std::string& root) {
  std::vector<dos::DriveSetup> drives;
  for (const char letter : {'A', 'B', 'C'}) {
    const std::string folder = root + "/" + letter;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    dos::DriveSetup d;
    d.number = static_cast<uint8_t>(letter - 'A');
    d.kind = letter == 'C' ? dos::DriveKind::kFixed : dos::DriveKind::kDiskette;
    d.host_root = folder;
    drives.push_back(d);
  }
  return drives;
}

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Ignores case for the letters A to Z only; accented CP850 letters must be the same byte.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperCase(x) == UpperCase(y);
         });
}

// Whether a call on `path` (as the program named it) is one the fault names.
bool CallMatches(const CallFault& f, std::string_view path) {
  // A fault that names neither file nor drive fits a call without a path too; one that names
  // either does not.
  if (f.file.empty() && f.drive == 0) return true;
  if (path.empty()) return false;
  if (f.drive != 0) {
    // A path without a drive letter counts as one on DOS's current drive.
    const char drive = path.size() >= 2 && path[1] == ':'
                           ? UpperCase(path[0])
                           : static_cast<char>('A' + dos::CurrentDriveNumber());
    if (drive != UpperCase(f.drive)) return false;
  }
  if (f.file.empty()) return true;
  // A fault given as a bare name is compared with the last name of the path, so "ACTA.DAT" fits
  // "C:\PENA\ACTA.DAT". One holding ':' or '\' must equal the path as the program wrote it.
  const bool whole_path = f.file.find_first_of(":\\") != std::string::npos;
  const size_t last = path.find_last_of(":\\");
  return SameText(whole_path || last == std::string_view::npos ? path : path.substr(last + 1),
                  f.file);
}

}  // namespace

CallFault OnFile(uint8_t function, std::string file, uint16_t error, int nth) {
  return {function, std::move(file), 0, error, nth};
}

CallFault OnDrive(uint8_t function, char drive, uint16_t error, int nth) {
  return {function, {}, drive, error, nth};
}

CallFault OnNextCall(uint8_t function, uint16_t error, int nth) {
  return {function, {}, 0, error, nth};
}

// A code with 0xFF in its high byte carries a scan code in the low one: 0xFF3B becomes scan code
// 0x3B with character 0. For other codes only the low byte counts, as a character.
uint16_t KeyWordOf(uint16_t key_code) {
  if ((key_code & 0xFF00) == 0xFF00) return WordOf(static_cast<uint8_t>(key_code), 0);
  return WordOfCharacter(static_cast<uint8_t>(key_code));
}

Step Key(uint16_t key_code) { return {Step::Kind::kKeys, {KeyWordOf(key_code)}, false}; }

Step Keys(std::initializer_list<uint16_t> key_codes) {
  Step s{Step::Kind::kKeys, {}, false};
  for (const uint16_t k : key_codes) s.keys.push_back(KeyWordOf(k));
  return s;
}

Step Arrive(std::initializer_list<uint16_t> key_codes) {
  return Arrive(std::vector<uint16_t>(key_codes));
}

Step Arrive(const std::vector<uint16_t>& key_codes) {
  Step s{Step::Kind::kArrive, {}, false};
  for (const uint16_t k : key_codes) s.keys.push_back(KeyWordOf(k));
  return s;
}

Step Tick() { return {Step::Kind::kTick, {}, false}; }
Step Stop() { return {Step::Kind::kStop, {}, false}; }

// A marked step is taken by BeforeDosCall; Halt refuses to run it.
Step AtNextDosCall(Step step) {
  step.at_dos_call = true;
  return step;
}

SimulatedPc::SimulatedPc() { InstallFrontEnd(this); }

SimulatedPc::~SimulatedPc() {
  InstallFrontEnd(nullptr);
  // The files are reset before the temporary folders that may hold them are deleted.
  dos::ResetFiles();
  RemoveTemporaryFolders();
}

// Actions stored by Do, the count of halts, the observer and the child's answer are not cleared
// here.
void SimulatedPc::PowerOn(const MachineConfig& config) {
  InstallFrontEnd(this);
  dos::ResetFiles();
  RemoveTemporaryFolders();
  // A machine powered on again starts with no fault waiting, no call counted and no step left
  // to run: what an earlier run never reached must not strike in the next one.
  steps_.clear();
  faults_.clear();
  call_faults_.clear();
  std::fill(dos_calls_.begin(), dos_calls_.end(), 0);
  syncs_ = 0;
  syncs_for_real_ = false;
  injected_faults_ = 0;
  children_.clear();
  MachineConfig machine = config;
  // Without drives of its own the configuration gets A:, B: and C: in a fresh temporary folder. If
  // that folder cannot be made, the list stays empty.
  if (machine.drives.empty()) {
    temporary_root_ = MakeTemporaryRoot();
    if (!temporary_root_.empty()) {
      machine.drives = TemporaryDrives(temporary_root_);
      std::error_code ec;
      const std::string program_folder = ProgramFolderOnC(machine.program_path);
      if (!program_folder.empty())
        std::filesystem::create_directories(temporary_root_ + "/C/" + program_folder, ec);
    }
  }
  pc::PowerOn(machine);
  // Set after the power-on, which resets the drives. Only temporary diskettes get this capacity;
  // drives named by the configuration keep theirs.
  for (const dos::DriveSetup& d : machine.drives)
    if (d.kind == dos::DriveKind::kDiskette && !temporary_root_.empty())
      dos::SetCapacity(d.number, kDisketteBytes);
}

void SimulatedPc::RemoveTemporaryFolders() {
  if (temporary_root_.empty()) return;
  std::error_code ec;
  // Folders a test made read-only are opened up first, so that the whole tree can go.
  for (std::filesystem::recursive_directory_iterator it(temporary_root_, ec), end; !ec && it != end;
       it.increment(ec)) {
    // A separate error code, because the loop ends on an error in ec: one entry that refuses the
    // change must not stop the walk. The rights are added before the increment, which is what
    // enters a folder.
    std::error_code perm_ec;
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, perm_ec);
  }
  std::filesystem::remove_all(temporary_root_, ec);
  // An empty name makes the next call do nothing, so PowerOn and the destructor can both call
  // this.
  temporary_root_.clear();
}

std::string SimulatedPc::HostFolder(char drive_letter) const {
  const auto number = DriveNumberOf(drive_letter);
  if (!number) return "";
  const dos::Drive* d = dos::FindDrive(*number);
  return d ? d->host_root : "";
}

// Write protection is kept apart from the medium: a protected diskette is a ready one with the
// flag set, and each other state clears the flag.
void SimulatedPc::SetDiskette(char drive_letter, Diskette state) {
  const auto number = DriveNumberOf(drive_letter);
  if (!number) return;
  dos::Medium medium = dos::Medium::kReady;
  if (state == Diskette::kDoorOpen) medium = dos::Medium::kDoorOpen;
  if (state == Diskette::kUnformatted) medium = dos::Medium::kUnformatted;
  dos::SetMedium(*number, medium);
  dos::SetWriteProtected(*number, state == Diskette::kWriteProtected);
}

void SimulatedPc::SetFreeBytes(char drive_letter, uint64_t bytes) {
  if (const auto number = DriveNumberOf(drive_letter)) dos::SetFreeBytes(*number, bytes);
}

// Only takes drives away: 1 removes B:, 0 removes both, and 2 or more changes nothing.
void SimulatedPc::SetDisketteDrives(int count) {
  if (count < 2) dos::RemoveDrive(dos::kDriveB);
  if (count < 1) dos::RemoveDrive(dos::kDriveA);
}

// The step carries the action's index in place of a key word, 2 for the third action. Nothing is
// taken out of actions_, so the index stays good.
Step SimulatedPc::Do(std::function<void()> action) {
  actions_.push_back(std::move(action));
  return {Step::Kind::kAction, {static_cast<uint16_t>(actions_.size() - 1)}, false};
}

void SimulatedPc::Script(std::vector<Step> steps) {
  for (Step& s : steps) steps_.push_back(std::move(s));
}

void SimulatedPc::Add(Step step) { steps_.push_back(std::move(step)); }

// Includes calls that were given an injected error, as counting comes first.
int SimulatedPc::DosCalls(uint8_t function) const { return dos_calls_[function]; }

void SimulatedPc::RunStep(const Step& step) {
  switch (step.kind) {
    case Step::Kind::kKeys: keyboard::TypeAtOnce(step.keys); break;
    case Step::Kind::kArrive: keyboard::Arrive(step.keys); break;
    case Step::Kind::kTick: RaiseTimerTick(); break;
    // Unwinds through the program up to Run, which catches it.
    case Step::Kind::kStop: throw StoppedByScript{};
    case Step::Kind::kAction:
      if (!step.keys.empty() && step.keys.front() < actions_.size()) actions_[step.keys.front()]();
      break;
  }
}

void SimulatedPc::Halt() {
  ++halts_;
  // An end asked from outside runs the program's ending path at a halt, as on the host.
  EndHereIfRequested();
  // With an arrival next in the script, the keyboard is told of the halt and the step then runs.
  // Otherwise a held-back key, if there is one, is handed over and the script stays where it is.
  const bool arrival_next =
      !steps_.empty() && steps_.front().kind == Step::Kind::kArrive && !steps_.front().at_dos_call;
  // A key held back from an earlier arrival is the next one typed: it needs no step.
  if (arrival_next) {
    keyboard::ProgramHalts();
  } else if (keyboard::HandOneOver()) {
    return;
  }
  // Nothing else could bring a key, so an empty queue throws with a picture of the screen instead
  // of waiting forever.
  if (steps_.empty())
    throw ScriptExhausted("the script ran out while the program waits for a key\n" +
                          ScreenPicture());
  if (steps_.front().at_dos_call)
    throw ScriptExhausted("the program waits for a key, but the next step waits for a DOS call\n" +
                          ScreenPicture());
  // Copied and removed before it runs: a step may throw, and an action may add to the queue.
  const Step step = steps_.front();
  steps_.pop_front();
  RunStep(step);
  // The step itself may have asked for the end.
  EndHereIfRequested();
}

std::optional<uint16_t> SimulatedPc::BeforeDosCall(const DosCall& call) {
  const uint8_t function = call.function;
  const int n = ++dos_calls_[function];
  if (observer_) observer_(function);
  // Runs the marked steps at the front of the queue and stops at the first unmarked one, which is
  // left for a halt.
  while (!steps_.empty() && steps_.front().at_dos_call) {
    const Step step = steps_.front();
    steps_.pop_front();
    RunStep(step);
  }
  std::optional<uint16_t> injected;
  for (ArmedFault& armed : call_faults_) {
    const CallFault& f = armed.fault;
    if (f.function != function || !CallMatches(f, call.file)) continue;
    // Each matching fault counts the call, even when another has already supplied the error. With
    // nth 2 the second matching call fails, and later ones do not.
    if (++armed.matched == f.nth && !injected) injected = f.error;
  }
  // These go by the number of the call among all calls of its function since power-on, whatever
  // the file. An error chosen above takes precedence.
  for (const DosFault& f : faults_)
    if (f.function == function && f.nth == n && !injected) injected = f.error;
  if (injected) ++injected_faults_;
  return injected;
}

ExecReply SimulatedPc::RunChild(const ChildRequest& request) {
  // Recorded whether or not an answer is set; without one the child gets a default reply.
  children_.push_back(request);
  return child_answer_ ? child_answer_(request) : ExecReply{};
}

// Gives a code only when the program ends through ProcessExit. A scripted stop and a plain return
// both give nothing, and other exceptions reach the caller.
std::optional<uint8_t> Run(const std::function<void()>& program) {
  try {
    program();
  } catch (const dos::ProcessExit& exit) {
    return exit.code;
  } catch (const StoppedByScript&) {
    return std::nullopt;
  }
  return std::nullopt;
}

uint8_t CharacterAt(int column, int row) { return PeekByte(CellOfActivePage(column, row)); }

uint8_t AttributeAt(int column, int row) {
  // The attribute byte directly follows its character.
  return PeekByte(Advance(CellOfActivePage(column, row), 1));
}

// The result is UTF-8, so it can hold more bytes than the row has columns.
std::string RowText(int row) {
  std::string bytes;
  for (int c = 0; c < video::kColumns; ++c) bytes.push_back(static_cast<char>(CharacterAt(c, row)));
  return cp850::ToUtf8(bytes);
}

std::string ScreenPicture() {
  const video::CursorState cursor = video::CursorOfActivePage();
  std::string out = "   +" + std::string(80, '-') + "+\n";
  for (int r = 0; r < video::kRows; ++r) {
    char label[8];
    // Four characters wide, so that the bar stands under the '+' of the border.
    std::snprintf(label, sizeof label, "%2d |", r);
    out += label + RowText(r) + "|\n";
  }
  out += "   +" + std::string(80, '-') + "+\n";
  char tail[96];
  std::snprintf(tail, sizeof tail, "cursor at column %d, row %d, shape %04X\n", cursor.column,
                cursor.row, cursor.shape);
  return out + tail;
}

}  // namespace pc::sim
