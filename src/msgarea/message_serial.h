// The serial of the MSGID line of the replies.  A tosser that checks
// netmail for duplicates drops a message whose MSGID it has seen before,
// so the pair (own address, serial) must never repeat, over years, across
// runs, and across the home directories of one keeper that answer for the
// same address into the same netmail directory.
//
// A serial is the local clock in whole seconds since 1 January 1970, but
// never below the last serial handed out + 1: replies written within one
// second count on from there.  Past ffffffff the count starts over at 0.
//
// The serial store.  What runs handed out is kept in one file per own
// address in the netmail directory (SerialStoreName), shared by every home
// that writes netmail for that address: one line with a serial in
// lower-case hexadecimal.  A tosser reads only *.msg there.  The store is
// changed only by the run that holds it: a run takes it by renaming it to a
// name of its own (the store's name, then this process's temporary-name
// prefix and "held"; never one that the leftover search removes), which at
// most one run can do, and gives it back by renaming it home without
// replacing anything.  A store held by a process of this host that no
// longer runs is taken over by the same kind of rename; one held by a live
// run, or by a run of another host, is waited for until it comes back, for
// the run's patience at most (a minute, or the run's -W time if longer): a
// run holds it for a write and a flush, which on a busy disk or a network
// file system can take seconds.  Only a holder that keeps it longer (hung,
// or killed on another host) puts the waiting run into clock mode.  A
// missing store is made empty, exclusively, and then taken like any other.
//
// While handing out, the store holds the highest serial that may be in
// use: when a serial would pass that mark, a block of kSerialsReserved is
// claimed by writing its last serial (written, flushed, renamed into place)
// before the first of them is handed out, so a killed run never leaves a
// serial that a later run could use again.  Finish gives the unused rest
// back: the store is set to the last serial handed out if it still holds
// this run's mark.  It then waits until the clock has passed that serial
// when this run itself got at most a few seconds ahead of the clock, so
// that every serial of a finished run lies behind the clock: a store that
// is lost, or holds no serial, is started anew from the clock without
// repeating one.  Only a run that made replies faster than one a second
// for longer than that leaves serials ahead of the clock; lost with its
// store, they can come again in a run started within that lead.
//
// Clock mode.  When the store cannot be taken, read or written, the serials
// follow the clock: a serial above the clock is handed out only once the
// clock has reached it (a pause of up to a second per serial), and Finish
// waits as above, so that nothing of this run can be handed out by a later
// run while the clock is right.  A serial that lies more than
// kSerialsReserved seconds ahead of the clock (the clock set back behind
// what the store recorded) is handed out without waiting.
//
// The serial file of earlier versions, kSerialFileName in the home
// directory, is read once as a floor (the higher of the two counts) and
// removed once the store holds a serial at least as high.

#ifndef TESSLINE_MSGAREA_MESSAGE_SERIAL_H_
#define TESSLINE_MSGAREA_MESSAGE_SERIAL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/env.h"
#include "util/net_address.h"

namespace tess {

// The serial file of earlier versions in the home directory; one of
// another letter case is the same file.
inline constexpr std::string_view kSerialFileName = "TESSLIN.SER";

// How many serials one write of the store claims.
inline constexpr uint32_t kSerialsReserved = 1024;

// How long a store held by another run is waited for at least.
inline constexpr int kHeldStoreWaitSeconds = 60;

// The name of the serial store of an address, e.g. "tesslin-2-240-5-0.ser"
// for 2:240/5.
std::string SerialStoreName(const NetAddress& address);

// The text of a serial: lower-case hexadecimal without leading zeros.
std::string SerialText(uint32_t serial);
// The serial a text stands for: 1 to 8 hexadecimal digits of either
// case and nothing else; nullopt for any other text.
std::optional<uint32_t> SerialOfText(std::string_view text);

class MessageSerials {
 public:
  // `storeDir` (the netmail directory) and `homeDir` end in "/".  Nothing
  // is read before the first Next.  A store held by another run is waited
  // for `patienceSeconds` at most.
  MessageSerials(Env& env, std::string storeDir, const NetAddress& address,
                 std::string homeDir,
                 int patienceSeconds = kHeldStoreWaitSeconds);

  // The next serial: the clock's seconds since 1970, at least the last
  // serial of this or an earlier run + 1.  When the store turns out
  // unusable, the run goes over to clock mode for good and TakeError tells
  // why.
  uint32_t Next();

  // Gives the reserved serials not handed out back to the store and waits
  // until the clock has passed the last serial handed out (see above).
  // Called after the last Next of a phase; a later Next of the same run
  // goes on from there.  0, or the error of a failed give-back, which
  // leaves the mark: the block stays this run's, a later phase goes on in
  // it without waiting, and the next run starts above it and repeats
  // nothing.
  [[nodiscard]] int Finish();

  // The errno value (EBUSY: held by a live run all the while) that put the
  // run into clock mode, once; 0 otherwise.
  [[nodiscard]] int TakeError() { return std::exchange(error_, 0); }
  // The store's path.
  const std::string& path() const { return path_; }

 private:
  enum class Mode { kUnread, kStore, kClock };

  void ReadOldSerialFile();
  uint32_t NextFromStore(uint64_t clock);
  uint32_t NextByClock(uint64_t clock);
  // Waits until the clock reads `target` or later, unless it is more than
  // `limit` seconds behind it; never sleeps much longer than `limit`
  // seconds in all, even on a clock that stands still.
  void WaitForClock(uint64_t target, uint64_t limit);
  void GoOverToClock(int error);

  // The store under this run's name; *mark gets the serial it holds
  // (nullopt for none).  0, or why it could not be taken.
  [[nodiscard]] int TakeStore(std::optional<uint32_t>* mark);
  [[nodiscard]] int ReadTaken(std::optional<uint32_t>* mark);
  // Replaces the taken store's content; 0 or the error.
  [[nodiscard]] int WriteTaken(uint32_t mark);
  [[nodiscard]] int GiveBackStore();

  Env& env_;
  std::string dir_;
  std::string path_;
  std::string heldPath_;  // the store while this run holds it
  std::string oldFilePath_;
  Mode mode_ = Mode::kUnread;
  std::optional<uint32_t> oldFileSerial_;
  std::optional<uint32_t> last_;      // the last serial handed out or known
  std::optional<uint32_t> reserved_;  // the mark this run wrote
  uint64_t handedOut_ = 0;  // how many serials this run gave since Finish
  int patienceMilliseconds_ = 0;
  bool stillHeld_ = false;  // a give-back failed: the held store is ours
  int error_ = 0;
};

}  // namespace tess

#endif  // TESSLINE_MSGAREA_MESSAGE_SERIAL_H_
