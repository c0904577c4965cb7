#include "msgarea/message_serial.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/left_behind_file.h"
#include "platform/name_match.h"
#include "platform/path.h"
#include "platform/temporary_name.h"
#include "platform/text_file.h"
#include "util/dates.h"

namespace tess {
namespace {

constexpr size_t kMaxSerialDigits = 8;
constexpr uint64_t kHighestSerial = UINT32_MAX;
constexpr std::string_view kStorePrefix = "tesslin-";
constexpr std::string_view kStoreExtension = ".ser";
// Behind the store's name and this process's temporary-name prefix: the
// name of a held store.  Its last part is never empty, so the name parses
// as a temporary name behind the store's own.
constexpr std::string_view kHeldMark = "held";
constexpr int kTakePauseMilliseconds = 100;
constexpr int kUnpausedRounds = 50;
// The longest Finish waits for the clock to pass the last serial.
constexpr uint64_t kMaxFinishWaitSeconds = 5;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint64_t ClockNow(Env& env) { return ClockSecondsOf(env.Now()); }

}  // namespace

std::string SerialStoreName(const NetAddress& address) {
  return std::string(kStorePrefix) + std::to_string(address.zone) + "-" +
         std::to_string(address.net) + "-" + std::to_string(address.node) +
         "-" + std::to_string(address.point) + std::string(kStoreExtension);
}

std::string SerialText(uint32_t serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(serial));
  return text;
}

std::optional<uint32_t> SerialOfText(std::string_view text) {
  if (text.empty() || text.size() > kMaxSerialDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

MessageSerials::MessageSerials(Env& env, std::string storeDir,
                               const NetAddress& address, std::string homeDir,
                               int patienceSeconds)
    : env_(env),
      dir_(std::move(storeDir)),
      path_(dir_ + SerialStoreName(address)),
      heldPath_(path_ + TemporaryNamePrefix() + std::string(kHeldMark)),
      oldFilePath_(std::move(homeDir) + std::string(kSerialFileName)),
      patienceMilliseconds_(std::max(patienceSeconds, 0) * 1000) {}

void MessageSerials::ReadOldSerialFile() {
  oldFilePath_ = env_.files().ResolveCase(oldFilePath_);
  if (oldFilePath_.empty()) return;
  std::string line;
  if (ReadFirstTextLine(env_.files(), oldFilePath_, &line) == 0) {
    oldFileSerial_ = SerialOfText(line);
  }
}

int MessageSerials::ReadTaken(std::optional<uint32_t>* mark) {
  std::string line;
  const int error = ReadFirstTextLine(env_.files(), heldPath_, &line);
  if (error != 0) {
    // Put back for the runs after this one.
    static_cast<void>(GiveBackStore());
    return error;
  }
  // A store without a serial (just made, or damaged) starts anew from the
  // clock: every finished run left its serials behind the clock.
  *mark = SerialOfText(line);
  return 0;
}

int MessageSerials::TakeStore(std::optional<uint32_t>* mark) {
  FileSystem& files = env_.files();
  mark->reset();
  const size_t storeNameLength = BaseName(path_).size();
  const std::string heldPattern = BaseName(path_) + TemporaryNamePattern();
  // Still ours from a give-back of this run that failed: never waited for.
  if (stillHeld_ && files.PathExists(heldPath_)) return ReadTaken(mark);
  // Rounds without a pause (the store made anew, taken by another run
  // meanwhile) are counted too: a store that vanishes again and again
  // ends the loop.
  int unpaused = 0;
  for (int waited = 0;
       waited <= patienceMilliseconds_ && unpaused < kUnpausedRounds;) {
    // Without the store's exact name the netmail directory (of thousands
    // of messages) is read once for both: the store in another letter case
    // and the stores held by runs.
    std::string actual;
    std::vector<std::string> heldStores;
    bool heldListed = false;
    if (files.PathExists(path_)) {
      actual = path_;
    } else {
      for (std::string& found : files.FindMatching(path_ + "*")) {
        if (BaseName(found).size() == storeNameLength) {
          // The first in byte order, as ResolveCase takes it.
          if (actual.empty()) actual = std::move(found);
        } else if (WildcardMatch(heldPattern, BaseName(found))) {
          heldStores.push_back(std::move(found));
        }
      }
      heldListed = true;
    }
    if (!actual.empty()) {
      const int error = files.RenameNoReplace(actual, heldPath_);
      if (error == 0) {
        path_ = actual;
        return ReadTaken(mark);
      }
      if (error != ENOENT) return error;
      // Taken meanwhile: the held stores are looked for anew.
      heldListed = false;
    }
    if (!heldListed) {
      heldStores = files.FindMatching(path_ + TemporaryNamePattern());
    }
    // Held by another run, or not there at all.
    bool held = false;
    for (const std::string& other : heldStores) {
      // A held store's name is the store's own followed by a temporary
      // name.
      if (!IsLeftByEndedProcess(files, other, storeNameLength)) {
        held = true;
        continue;
      }
      // Of two runs taking it over, one renames it; the other finds it gone.
      const int error = files.RenameNoReplace(other, heldPath_);
      if (error == 0) return ReadTaken(mark);
      if (error != ENOENT) return error;
      held = true;
    }
    if (held) {
      env_.SleepMilliseconds(kTakePauseMilliseconds);
      waited += kTakePauseMilliseconds;
      continue;
    }
    // None anywhere: made empty in one step, and taken in the next round
    // by whichever run is first.
    ++unpaused;
    const int error = files.CreateExclusive(path_);
    if (error != 0 && error != EEXIST) return error;
  }
  return EBUSY;
}

int MessageSerials::WriteTaken(uint32_t mark) {
  FileSystem& files = env_.files();
  std::string temporary;
  std::unique_ptr<File> file;
  int error =
      files.CreateUniqueFile(dir_, TemporaryNamePrefix(), &temporary, &file);
  if (error != 0) return error;
  const std::string text = SerialText(mark) + std::string(kTextLineEnd);
  error = file->Write(text.data(), text.size());
  if (const int closed = file->Close(); error == 0) error = closed;
  // On the disk before its name says so: after a crash the store holds
  // the old mark or the new one, never an empty file.
  if (error == 0) error = files.Flush(dir_);
  if (error == 0) error = files.RenameFile(temporary, heldPath_);
  if (error != 0) static_cast<void>(files.RemoveFile(temporary));
  return error;
}

int MessageSerials::GiveBackStore() {
  const int error = env_.files().RenameNoReplace(heldPath_, path_);
  stillHeld_ = error != 0;
  return error;
}

void MessageSerials::GoOverToClock(int error) {
  mode_ = Mode::kClock;
  error_ = error;
}

void MessageSerials::WaitForClock(uint64_t target, uint64_t limit) {
  // A frozen clock (a stopped virtual machine, a faked time) must not
  // hold the run for ever.
  const uint64_t budget = (limit + 1) * 1000;
  for (uint64_t slept = 0; slept <= budget;) {
    const LocalTime now = env_.Now();
    const uint64_t clock = ClockSecondsOf(now);
    if (clock >= target || target - clock > limit) return;
    const uint64_t milliseconds =
        (target - clock) * 1000 - static_cast<uint64_t>(now.hundredths) * 10;
    const int pause = static_cast<int>(
        std::max<uint64_t>(std::min<uint64_t>(milliseconds, 1000), 10));
    env_.SleepMilliseconds(pause);
    slept += static_cast<uint64_t>(pause);
  }
}

uint32_t MessageSerials::NextFromStore(uint64_t clock) {
  uint64_t serial = clock;
  if (last_.has_value()) serial = std::max<uint64_t>(serial, *last_ + 1ull);
  // A count that has just started over is below every mark: the wrap is
  // reserved like any other block.
  if (reserved_.has_value() && serial <= *reserved_) {
    last_ = static_cast<uint32_t>(serial);
    return *last_;
  }
  std::optional<uint32_t> mark;
  if (const int error = TakeStore(&mark); error != 0) {
    GoOverToClock(error);
    // The clock anew: taking the store may have waited.
    return NextByClock(ClockNow(env_));
  }
  // Taking the store may have waited.
  serial = std::max<uint64_t>(serial, ClockNow(env_));
  // What other homes claimed since, and what earlier versions kept.
  for (const std::optional<uint32_t>& floor : {mark, oldFileSerial_}) {
    if (floor.has_value()) {
      serial = std::max<uint64_t>(serial, *floor + 1ull);
    }
  }
  serial &= kHighestSerial;
  const uint32_t claim = static_cast<uint32_t>(
      std::min(serial + kSerialsReserved - 1, kHighestSerial));
  int error = WriteTaken(claim);
  if (const int givenBack = GiveBackStore(); error == 0) error = givenBack;
  if (error != 0) {
    // Nothing of the block is handed out unless it was claimed.
    if (mark.has_value() && (!last_.has_value() || *mark > *last_)) {
      last_ = mark;
    }
    GoOverToClock(error);
    return NextByClock(ClockNow(env_));
  }
  reserved_ = claim;
  if (!oldFilePath_.empty()) {
    // The store now stands above it; left behind, an older version would
    // start from it again.
    static_cast<void>(env_.files().RemoveFile(oldFilePath_));
    oldFilePath_.clear();
    oldFileSerial_.reset();
  }
  last_ = static_cast<uint32_t>(serial);
  return *last_;
}

uint32_t MessageSerials::NextByClock(uint64_t clock) {
  uint64_t serial = clock;
  if (last_.has_value()) serial = std::max<uint64_t>(serial, *last_ + 1ull);
  if (oldFileSerial_.has_value()) {
    serial = std::max<uint64_t>(serial, *oldFileSerial_ + 1ull);
    oldFileSerial_.reset();
  }
  serial &= kHighestSerial;
  WaitForClock(serial, kSerialsReserved);
  last_ = static_cast<uint32_t>(serial);
  return *last_;
}

uint32_t MessageSerials::Next() {
  if (mode_ == Mode::kUnread) {
    ReadOldSerialFile();
    mode_ = Mode::kStore;
  }
  const uint64_t clock = ClockNow(env_);
  const uint32_t serial =
      mode_ == Mode::kStore ? NextFromStore(clock) : NextByClock(clock);
  ++handedOut_;
  return serial;
}

int MessageSerials::Finish() {
  if (handedOut_ == 0 || !last_.has_value()) return 0;
  int error = 0;
  if (mode_ == Mode::kStore && reserved_.has_value() && *reserved_ != *last_) {
    std::optional<uint32_t> mark;
    error = TakeStore(&mark);
    if (error == 0) {
      // Another home may have claimed a block above ours meanwhile.
      if (mark == reserved_) error = WriteTaken(*last_);
      if (error == 0) reserved_ = *last_;
      if (const int givenBack = GiveBackStore(); error == 0) error = givenBack;
    }
  }
  // Only as far as this run itself got ahead of the clock, and only a few
  // seconds: a run of hundreds of replies in a second is not held up for
  // minutes; its store remembers how far it got.
  WaitForClock(uint64_t{*last_} + 1,
               std::min<uint64_t>(handedOut_, kMaxFinishWaitSeconds));
  handedOut_ = 0;
  return error;
}

}  // namespace tess
