// What the fuzz harnesses share: a machine that stays silent (a still
// clock, a console that keeps nothing, no programs to start), the
// splitting of a fuzz input into text lines, and the check of a property,
// which ends the process with a message so that libFuzzer keeps the input.

#ifndef TESSLINE_FUZZ_FUZZ_SUPPORT_H_
#define TESSLINE_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"
#include "platform/text_file.h"

namespace tess {

class SilentConsole : public Console {
 public:
  void Clear() override {}
  void WriteAt(int, int, int, std::string_view) override {}
  void SetColour(int) override {}
  void Write(std::string_view) override {}
  void NewLine() override {}
};

class SilentEnv : public Env {
 public:
  LocalTime Now() override { return {1998, 6, 5, 14, 3, 7, 0}; }
  void SleepMilliseconds(int) override {}
  Console& console() override { return console_; }
  FileSystem& files() override { return FileSystem::Default(); }
  std::optional<std::string> GetVariable(const std::string&) override {
    return std::nullopt;
  }
  std::string ExecutableDirectory() override { return "/opt/tesslin/"; }
  int RunAndWait(const std::string&, const std::vector<std::string>&,
                 const std::string&) override {
    return 127;
  }
  bool CanStart(const std::string&) override { return false; }

 private:
  SilentConsole console_;
};

inline std::string_view InputText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input's lines as the program reads a text file (text_file.h).
inline std::vector<std::string> InputLines(const uint8_t* data, size_t size) {
  return SplitTextLines(InputText(data, size));
}

// Ends the process when `holds` is false; libFuzzer then keeps the input.
inline void Require(bool holds, const char* property) {
  if (!holds) {
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
  }
}

}  // namespace tess

#endif  // TESSLINE_FUZZ_FUZZ_SUPPORT_H_
