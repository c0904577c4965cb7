// The date a compiled pointlist is published for, its day number within
// the year and the three-digit day-number text that names the list files
// (day_files.h).

#ifndef TESSLINE_COMPILE_PUBLICATION_DAY_H_
#define TESSLINE_COMPILE_PUBLICATION_DAY_H_

#include <string>

#include "platform/env.h"
#include "util/calendar_text.h"

namespace tess {

struct PublicationDay {
  int year = 0;
  int month = 0;
  int day = 0;
  int weekday = 0;      // 0 Sunday .. 6 Saturday
  int dayNumber = 0;    // 1..366
  std::string dayText;  // "001".."366"

  CalendarDate Date() const { return {year, month, day}; }
};

// Today, or the next date (today included) whose weekday is `publishDay`
// when that is below 7.
PublicationDay ComputePublicationDay(const LocalTime& today, int publishDay);

// The day `days` days before `day` (across months and years).
PublicationDay DaysBefore(const PublicationDay& day, int days);

}  // namespace tess

#endif  // TESSLINE_COMPILE_PUBLICATION_DAY_H_
