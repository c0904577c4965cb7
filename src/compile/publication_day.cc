/*
 * Finds a publication date by stepping through the calendar one day at a time, forward to a wanted
 * weekday or back by a count. Both ways end in ComputePublicationDay, which derives weekday, day
 * number and day text from the final date, so these fields agree with it.
 */
#include "compile/publication_day.h"

#include "context/settings.h"
#include "listfile/day_files.h"
#include "util/calendar_text.h"
#include "util/dates.h"

namespace tess {

PublicationDay ComputePublicationDay(const LocalTime& today, int publishDay) {
  PublicationDay result;
  result.year = today.year;
  result.month = today.month;
  result.day = today.day;
  if (publishDay >= 0 && publishDay < kNoPublishDay) {
    // At most six steps: the seventh day always has the wanted weekday.
    for (int step = 0; step < 7 && WeekdayOf(result.year, result.month,
                                             result.day) != publishDay;
         ++step) {
      ++result.day;
      if (result.day > DaysInMonth(result.year, result.month)) {
        result.day = 1;
        if (++result.month > 12) {
          result.month = 1;
          ++result.year;
        }
      }
    }
  }
  result.weekday = WeekdayOf(result.year, result.month, result.day);
  // The difference counts the days since 1 January, and the 1 makes that day number 1: 1 March
  // 1999 is 59 days on, so 60.
  result.dayNumber = DayNumber(result.year, result.month, result.day) -
                     DayNumber(result.year, 1, 1) + 1;
  result.dayText = DayText(result.dayNumber);
  return result;
}

PublicationDay DaysBefore(const PublicationDay& day, int days) {
  LocalTime time{day.year, day.month, day.day, 12, 0, 0, 0};
  for (int i = 0; i < days; ++i) {
    if (--time.day == 0) {
      if (--time.month == 0) {
        time.month = 12;
        --time.year;
      }
      time.day = DaysInMonth(time.year, time.month);
    }
  }
  // kNoPublishDay skips the weekday search, which could move the date forward again.
  return ComputePublicationDay(time, kNoPublishDay);
}

}  // namespace tess
