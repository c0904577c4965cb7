// How the program compares file names whatever the machine: letters ignore
// their ASCII case, "*" matches any run of characters and "?" any one.
// Both file systems use these rules, so a pattern finds the same names on
// every machine (Windows' own matching would also look at short names).
// And the random letters of the unique names the file systems make.

#ifndef TESSLINE_PLATFORM_NAME_MATCH_H_
#define TESSLINE_PLATFORM_NAME_MATCH_H_

#include <string>
#include <string_view>

namespace tess {

bool EqualIgnoringCase(std::string_view a, std::string_view b);
bool WildcardMatch(std::string_view pattern, std::string_view name);
// The name with A..Z made a..z: two names are EqualIgnoringCase exactly
// when their folded forms are equal, so the folded form serves as a key.
std::string CaseFolded(std::string_view name);

// `count` letters and digits picked at random: never a "." and so never
// ".msg" at the end of a name they end.
std::string RandomNameLetters(int count);

}  // namespace tess

#endif  // TESSLINE_PLATFORM_NAME_MATCH_H_
