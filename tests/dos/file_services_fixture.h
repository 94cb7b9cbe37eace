#pragma once
// A fresh program on the simulated PC with A:, B: and C: on temporary folders, and a script of
// dialogs: each expected dialog must be on the screen when the program waits for its answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dos/files.h"
#include "engine/events.h"
#include "pc/sim/simulated_pc.h"
#include "pc/text/cp850.h"
#include "pc/video_bios.h"
#include "support/fresh_program.h"

namespace file_services_test {

namespace fs = std::filesystem;

inline constexpr uint16_t kYes = engine::KEY_ENTER;  // the question opens with "SI" selected
inline constexpr uint16_t kNo = 'N';
inline constexpr uint16_t kAnyKey = engine::KEY_ENTER;

inline std::string ScreenText() {
  std::string all;
  for (int row = 0; row < pc::video::kRows; ++row) all += pc::sim::RowText(row) + "\n";
  return all;
}

inline std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteHost(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class FileServices : public testing_support::FreshProgram {
 protected:
  void SetUp() override {
    FreshProgram::SetUp();
    a_ = pc_.HostFolder('A');
    c_ = pc_.HostFolder('C');
  }

  void TearDown() override {
    EXPECT_EQ(pc_.StepsLeft(), 0u) << "a dialog the test expected was not shown";
  }

  // The next dialog shows every one of the texts (UTF-8, as on the screen); `before` runs while
  // it waits (the user closes the door, changes the diskette), then the key answers it.
  void ExpectDialog(std::vector<std::string> texts, uint16_t key,
                    std::function<void()> before = {}) {
    pc_.Add(pc_.Do([texts, before] {
      const std::string screen = ScreenText();
      for (const std::string& t : texts)
        EXPECT_NE(screen.find(t), std::string::npos) << "not on the screen: \"" << t << "\"\n"
                                                     << pc::sim::ScreenPicture();
      if (before) before();
    }));
    pc_.Add(pc::sim::Key(key));
  }

  static dos::FileRecord Record(const std::string& utf8_path) {
    dos::FileRecord file;
    const auto cp850 = pc::cp850::FromUtf8(utf8_path);
    EXPECT_TRUE(cp850) << utf8_path;
    dos::SetFileName(file, reinterpret_cast<const uint8_t*>(cp850 ? cp850->c_str() : ""));
    return file;
  }

  fs::path a_, c_;
};

}  // namespace file_services_test
