// The date a compiled pointlist is published for, its day number within
// the year and the three-digit day-number text that names the list files.

#ifndef TESSLINE_COMPILE_PUBLICATION_DAY_H_
#define TESSLINE_COMPILE_PUBLICATION_DAY_H_

#include <string>

#include "core/language.h"
#include "platform/env.h"

namespace tess {

struct PublicationDay {
  int year = 0;
  int month = 0;
  int day = 0;
  int weekday = 0;      // 0 Sunday .. 6 Saturday
  int dayNumber = 0;    // 1..366
  std::string dayText;  // "001".."366"
};

// Today, or the next date (today included) whose weekday is `publishDay`
// when that is below 7.
PublicationDay ComputePublicationDay(const LocalTime& today, int publishDay);

// The day `days` days before `day` (across months and years).
PublicationDay DaysBefore(const PublicationDay& day, int days);

// "Friday, June 05, 1998" / "Freitag, den 05. Juni 1998".
std::string PublicationDateText(const PublicationDay& day, Language language);

}  // namespace tess

#endif  // TESSLINE_COMPILE_PUBLICATION_DAY_H_
