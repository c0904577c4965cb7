// The answer to one update, as the update processing drives it: started
// after the checks, given one error block for every faulty stored line and
// the lines left out, and finished (stored and logged) once the stored copy
// is written; the update file is deleted only after that.  The netmail
// reply (notification.h) implements it; tests put a recording one in its
// place.

#ifndef TESSLINE_UPDATE_REPLY_H_
#define TESSLINE_UPDATE_REPLY_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "segment/segment_line.h"
#include "util/net_address.h"

namespace tess {

class Reply {
 public:
  virtual ~Reply() = default;

  // Begins the answer to the boss at `boss`; `sysopName` is line 1's
  // sysop field as the update wrote it ("_" for blanks, may be empty).
  virtual void Start(const NetAddress& boss, std::string_view sysopName) = 0;
  // One faulty line: its stored text (with the ";E " marker), its kind,
  // its errors, and the stored text of the most recent host or region line
  // of the update (empty when there was none).
  virtual void AddErrorBlock(std::string_view storedText, SegmentLineKind kind,
                             ErrorSet errors,
                             std::string_view hostLineText) = 0;
  // Behind the error block of line 1 with ER#08: the boss's entry as the
  // nodelist lists it ("2:240/100 Anna_Boss 49-30-1234567").
  virtual void AddListedEntry(std::string_view listedAs) = 0;
  // The lines of the update that were left out because they were not
  // recognised: the first of them as read, and how many there were.
  virtual void AddLeftOutLines(const std::vector<std::string>& lines,
                               size_t count) = 0;
  // Completes the answer: the success text when no line had errors and
  // no line was left out (`anyErrors` false), the
  // info file, the closing lines; stores and logs it.  False when it could
  // not be stored.
  [[nodiscard]] virtual bool Finish(bool anyErrors) = 0;
  // Drops a started answer without storing anything (the update is kept
  // and will be processed again).
  virtual void Abandon() = 0;
};

}  // namespace tess

#endif  // TESSLINE_UPDATE_REPLY_H_
