#pragma once
// The simulated PC of the tests: a front end driven by a script of steps, and helpers that read
// the screen. Nothing here sleeps: time passes when the script says so.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/front_end.h"
#include "pc/machine.h"

namespace pc::sim {

// One step of a script.
struct Step {
  enum class Kind {
    kKeys,    // one key, or a burst of keys typed at once
    kArrive,  // keys that reach the PC together, as one read of the host's terminal
    kTick,    // one timer tick
    kStop,    // the run stops here: the test takes over (see Run)
    kAction,  // something the test does to the machine (see SimulatedPc::Do)
  };
  Kind kind = Kind::kKeys;
  std::vector<uint16_t> keys;  // BIOS key words
  bool at_dos_call = false;    // run before the next DOS call instead of at a halt
};

// The BIOS key word for a KeyCode of the program (a character code, or 0xFF00 + scan code), as
// the keyboard gives it: a character with its key's scan code ('1' is 0x0231).
uint16_t KeyWordOf(uint16_t key_code);

Step Key(uint16_t key_code);
Step Keys(std::initializer_list<uint16_t> key_codes);  // a burst: all in the buffer at once
// Keys that arrive together, as a paste or a bundle reaches the host's terminal (pc/held_keys.h):
// while the program waits at its poll they are held back and handed over one per halt. A halt
// runs an Arrive step that comes next before it hands over a held key, as the terminal's bytes
// do not wait for the program: so two Arrive steps in a row are one paste read in two parts.
Step Arrive(std::initializer_list<uint16_t> key_codes);
Step Arrive(const std::vector<uint16_t>& key_codes);
Step Tick();
Step Stop();
Step AtNextDosCall(Step step);  // the step runs at the entry of the next DOS function

// Thrown at a halt when the script has run out; the message holds the screen.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Thrown at the halt where a Stop step is reached.
struct StoppedByScript {};

// An injected DOS failure: the n-th call (from 1) of the function since the PC was powered on
// fails with the error. For the tests where the count since power-on is the point (a sweep over
// every call of the start).
struct DosFault {
  uint8_t function = 0;
  int nth = 1;
  uint16_t error = 0;
};

// An injected DOS failure told by what the call works on: the n-th call (from 1, counted from
// the injection on) of the function on the file or on the drive fails with the error.
struct CallFault {
  uint8_t function = 0;
  // A whole DOS path, or a name alone standing for the last part of any path; any letter case.
  // Empty: any file; with no drive either, any call (OnNextCall).
  std::string file;
  char drive = 0;  // the drive's letter ('A'; a path without one is on the current drive); 0 any
  uint16_t error = 0;
  int nth = 1;
};
CallFault OnFile(uint8_t function, std::string file, uint16_t error, int nth = 1);
CallFault OnDrive(uint8_t function, char drive, uint16_t error, int nth = 1);
// Neither file nor drive: the n-th call of the function whatever it works on, a call that works on
// no file (a memory block) too. For the calls that name no file, and for the sweeps that fail
// every call of a function from a point on.
CallFault OnNextCall(uint8_t function, uint16_t error, int nth = 1);

// What a test can do to the diskette in a drive.
enum class Diskette {
  kReady,           // formatted, door closed, not protected
  kDoorOpen,        // the BIOS times out (0x80)
  kUnformatted,     // every BIOS read fails with another status; DOS reads fail too
  kWriteProtected,  // reads work; creates and writes raise the write-protect critical error
};

class SimulatedPc final : public FrontEnd {
 public:
  SimulatedPc();
  ~SimulatedPc() override;

  // Powers the PC on with this front end installed. A config without drives gets A: and B:
  // (1.44 MB diskettes) and C: (a fixed disk, the current drive) on fresh temporary folders,
  // with the folder of the program's path made on C:; they are removed with the PC. The script,
  // the injected faults and the counts of DOS calls start again from none.
  void PowerOn(const MachineConfig& config);

  // The drives on their temporary folders. A letter DOS does not know gives "".
  std::string HostFolder(char drive_letter) const;
  void SetDiskette(char drive_letter, Diskette state);
  // From now on the drive has this many bytes free (in whole clusters); 0 is a full disk.
  void SetFreeBytes(char drive_letter, uint64_t bytes);
  // 0: no diskette drive at all; 1: A: alone (B: unknown to DOS); 2: A: and B:.
  void SetDisketteDrives(int count);

  // A step that runs the action: the test changes the machine at that point of the script, as
  // a user closing a door or swapping a diskette before answering.
  Step Do(std::function<void()> action);

  void Script(std::vector<Step> steps);  // appended to what is left
  void Add(Step step);
  size_t StepsLeft() const { return steps_.size(); }

  void InjectFault(DosFault fault) { faults_.push_back(fault); }
  void InjectFault(CallFault fault) { call_faults_.push_back({std::move(fault), 0}); }
  int DosCalls(uint8_t function) const;                    // calls of a function so far
  int InjectedFaults() const { return injected_faults_; }  // calls failed by a fault so far
  void OnDosCall(std::function<void(uint8_t)> observer) { observer_ = std::move(observer); }

  // The children the program ran (4Bh calls that reached a front end), and what they answer:
  // by default each runs and exits with code 0; an answer may also act, as a child that runs
  // while time passes or that writes a file.
  const std::vector<ChildRequest>& Children() const { return children_; }
  void AnswerChildren(std::function<ExecReply(const ChildRequest&)> answer) {
    child_answer_ = std::move(answer);
  }

  int Beeps() const { return beeps_; }
  uint32_t DelayedMilliseconds() const { return delayed_; }
  int Halts() const { return halts_; }
  // The files and folders DOS asked to sync; they are skipped, as delays are, unless a test or
  // a bench wants them on the disk as on the host.
  int Syncs() const { return syncs_; }
  void SyncForReal(bool on) { syncs_for_real_ = on; }

  // FrontEnd
  void Halt() override;
  std::optional<uint16_t> BeforeDosCall(const DosCall& call) override;
  void Delay(uint32_t milliseconds) override { delayed_ += milliseconds; }
  void Beep() override { ++beeps_; }
  ExecReply RunChild(const ChildRequest& request) override;
  bool SyncToDisk(int host_fd) override {
    ++syncs_;
    return !syncs_for_real_ || FrontEnd::SyncToDisk(host_fd);
  }

 private:
  void RunStep(const Step& step);

  void RemoveTemporaryFolders();

  std::deque<Step> steps_;
  std::vector<std::function<void()>> actions_;
  std::string temporary_root_;
  struct ArmedFault {
    CallFault fault;
    int matched = 0;  // the calls on its file or drive so far
  };
  std::vector<DosFault> faults_;
  std::vector<ArmedFault> call_faults_;
  std::vector<int> dos_calls_ = std::vector<int>(256, 0);
  int injected_faults_ = 0;
  std::function<void(uint8_t)> observer_;
  std::vector<ChildRequest> children_;
  std::function<ExecReply(const ChildRequest&)> child_answer_;
  int beeps_ = 0;
  uint32_t delayed_ = 0;
  int halts_ = 0;
  int syncs_ = 0;
  bool syncs_for_real_ = false;
};

// Runs a program entry (the whole program, or a part of it) on the simulated PC until it
// terminates through DOS or the script stops it. Returns the exit code, or nothing when stopped.
std::optional<uint8_t> Run(const std::function<void()>& program);

// Reading the screen of the active page.
std::string RowText(int row);  // 80 characters, decoded from CP850 to UTF-8
uint8_t CharacterAt(int column, int row);
uint8_t AttributeAt(int column, int row);
std::string ScreenPicture();  // 25 rows of text, framed, with the cursor's place: for failures

}  // namespace pc::sim
