// The manual page: man renders it without a warning, and it describes the
// same configuration keywords as the README, so that a keyword added to
// one is not forgotten in the other.

#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "e2e_support.h"
#include "testing/scoped_temp_dir.h"

namespace tess::e2e {
namespace {

using Keywords = std::set<std::string>;

const std::string kManualPage =
    std::string(TESSLINE_SOURCE_DIR) + "/man/tesslin.1";

std::string ReadSourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// The lines from the one that is `heading` up to the next line that begins
// with `nextHeading`.
std::string Section(const std::string& text, const std::string& heading,
                    const std::string& nextHeading) {
  std::istringstream in(text);
  std::string line;
  std::string section;
  bool inside = false;
  while (std::getline(in, line)) {
    if (inside && line.starts_with(nextHeading)) break;
    if (line == heading) inside = true;
    if (inside) section += line + "\n";
  }
  return section;
}

// The README's configuration table: the `KEYWORD`s of each row's first
// cell.
Keywords ReadmeKeywords() {
  const std::string section =
      Section(ReadSourceFile(std::string(TESSLINE_SOURCE_DIR) + "/README.md"),
              "## Configuration", "## ");
  Keywords keywords;
  std::istringstream in(section);
  std::string line;
  const std::regex quoted("`([^`]+)`");
  while (std::getline(in, line)) {
    if (!line.starts_with("| `")) continue;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end;
         it != end; ++it) {
      keywords.insert((*it)[1]);
    }
  }
  return keywords;
}

// The manual page's CONFIGURATION section: the upper-case words of each
// tag line (the line after .TP); values there are lower-case placeholders.
Keywords ManualPageKeywords() {
  const std::string section =
      Section(ReadSourceFile(kManualPage), ".SH CONFIGURATION", ".SH ");
  Keywords keywords;
  std::istringstream in(section);
  std::string line;
  const std::regex keyword("\\b[A-Z][A-Z0-9_]*[A-Z0-9]\\b");
  bool tagLine = false;
  while (std::getline(in, line)) {
    if (tagLine) {
      // Font escapes such as \fR would read as words.
      const std::string text =
          std::regex_replace(line, std::regex("\\\\f."), " ");
      for (std::sregex_iterator it(text.begin(), text.end(), keyword), end;
           it != end; ++it) {
        if (it->str() != "BI" && it->str() != "BR") keywords.insert(it->str());
      }
    }
    tagLine = line == ".TP";
  }
  return keywords;
}

TEST(ManualPageTest, ManRendersItWithoutWarnings) {
  TESSLINE_REQUIRE_TOOL("man");
  ScopedTempDir dir;
  const CommandResult warnings =
      RunCommand(dir.path(), {"LC_ALL=C.UTF-8", "MANWIDTH=80"}, "sh",
                 {"-c", "man --warnings=w -l \"$0\" >/dev/null", kManualPage});
  EXPECT_EQ(warnings.exitCode, 0);
  EXPECT_EQ(warnings.output, "");

  const CommandResult page =
      RunCommand(dir.path(), {"LC_ALL=C.UTF-8", "MANWIDTH=80"}, "man",
                 {"-l", kManualPage});
  ASSERT_EQ(page.exitCode, 0) << page.output;
  for (const char* heading :
       {"TESSLIN(1)", "\nSYNOPSIS\n", "\nOPTIONS\n", "\nEXIT STATUS\n",
        "\nENVIRONMENT\n", "\nCONFIGURATION\n", "\nFILES\n", "\nEXAMPLES\n",
        "\nLINUX CONVENTIONS\n"}) {
    EXPECT_NE(page.output.find(heading), std::string::npos) << heading;
  }
}

TEST(ManualPageTest, NamesTheConfigurationKeywordsOfTheReadme) {
  const Keywords readme = ReadmeKeywords();
  const Keywords page = ManualPageKeywords();
  ASSERT_GT(readme.size(), 30u) << "README configuration table not found";
  std::string onlyReadme;
  std::string onlyPage;
  for (const std::string& keyword : readme) {
    if (!page.contains(keyword)) onlyReadme += " " + keyword;
  }
  for (const std::string& keyword : page) {
    if (!readme.contains(keyword)) onlyPage += " " + keyword;
  }
  EXPECT_EQ(onlyReadme, "") << "in the README only";
  EXPECT_EQ(onlyPage, "") << "in the manual page only";
}

}  // namespace
}  // namespace tess::e2e
