#include "pc/sim/simulated_pc.h"

#include <algorithm>
#include <cstdio>

#include "pc/cp850.h"
#include "pc/dos_process.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/video_bios.h"

namespace pc::sim {
namespace {

uint8_t ScanOfCharacter(uint8_t c) {
  switch (c) {
    case 0x0D: return 0x1C;
    case 0x1B: return 0x01;
    case 0x09: return 0x0F;
    case 0x08: return 0x0E;
    default: return 0;
  }
}

FarPtr CellOfActivePage(int column, int row) {
  const bool mono = video::Monochrome();
  const uint16_t segment = mono ? kMonochromeSegment : kColourSegment;
  const uint32_t page = mono ? 0 : video::ActivePage();
  return {segment, static_cast<uint16_t>(page * video::kPageBytes + row * 160 + column * 2)};
}

}  // namespace

uint16_t KeyWordOf(uint16_t key_code) {
  if ((key_code & 0xFF00) == 0xFF00) return keyboard::KeyWord(static_cast<uint8_t>(key_code), 0);
  const auto c = static_cast<uint8_t>(key_code);
  return keyboard::KeyWord(ScanOfCharacter(c), c);
}

Step Key(uint16_t key_code) { return {Step::Kind::kKeys, {KeyWordOf(key_code)}, false}; }

Step Keys(std::initializer_list<uint16_t> key_codes) {
  Step s{Step::Kind::kKeys, {}, false};
  for (const uint16_t k : key_codes) s.keys.push_back(KeyWordOf(k));
  return s;
}

Step Tick() { return {Step::Kind::kTick, {}, false}; }
Step Stop() { return {Step::Kind::kStop, {}, false}; }

Step AtNextDosCall(Step step) {
  step.at_dos_call = true;
  return step;
}

SimulatedPc::SimulatedPc() { InstallFrontEnd(this); }
SimulatedPc::~SimulatedPc() { InstallFrontEnd(nullptr); }

void SimulatedPc::PowerOn(const MachineConfig& config) {
  InstallFrontEnd(this);
  pc::PowerOn(config);
}

void SimulatedPc::Script(std::vector<Step> steps) {
  for (Step& s : steps) steps_.push_back(std::move(s));
}

void SimulatedPc::Add(Step step) { steps_.push_back(std::move(step)); }

int SimulatedPc::DosCalls(uint8_t function) const { return dos_calls_[function]; }

void SimulatedPc::RunStep(const Step& step) {
  switch (step.kind) {
    case Step::Kind::kKeys:
      for (const uint16_t k : step.keys) keyboard::PressKey(k);
      break;
    case Step::Kind::kTick:
      RaiseTimerTick();
      break;
    case Step::Kind::kStop:
      throw StoppedByScript{};
  }
}

void SimulatedPc::Halt() {
  ++halts_;
  if (steps_.empty())
    throw ScriptExhausted("the script ran out while the program waits for a key\n" +
                          ScreenPicture());
  if (steps_.front().at_dos_call)
    throw ScriptExhausted("the program waits for a key, but the next step waits for a DOS call\n" +
                          ScreenPicture());
  const Step step = steps_.front();
  steps_.pop_front();
  RunStep(step);
}

std::optional<uint16_t> SimulatedPc::BeforeDosCall(uint8_t function) {
  const int n = ++dos_calls_[function];
  if (observer_) observer_(function);
  while (!steps_.empty() && steps_.front().at_dos_call) {
    const Step step = steps_.front();
    steps_.pop_front();
    RunStep(step);
  }
  for (const DosFault& f : faults_)
    if (f.function == function && f.nth == n) return f.error;
  return std::nullopt;
}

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
  return PeekByte(Advance(CellOfActivePage(column, row), 1));
}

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
