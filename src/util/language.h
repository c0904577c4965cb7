// The two languages of every message the program writes.

#ifndef TESSLINE_UTIL_LANGUAGE_H_
#define TESSLINE_UTIL_LANGUAGE_H_

#include <string_view>

namespace tess {

enum class Language { kEnglish = 0, kGerman = 1 };

// A fixed text in both languages; Pick chooses by the language in force.
struct Localized {
  std::string_view english;
  std::string_view german;

  std::string_view Pick(Language language) const {
    return language == Language::kGerman ? german : english;
  }
};

}  // namespace tess

#endif  // TESSLINE_UTIL_LANGUAGE_H_
