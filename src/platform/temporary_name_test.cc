/*
 * Checks that temporary names can be traced back to the process that made them. Names are built
 * from this process's prefix or written out by hand, then parsed into host tag, process id and
 * start mark. The last test goes through a real TextFileWriter, so maker and parser are also held
 * together on disk.
 */
#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

TEST(TemporaryNameTest, NamesOfThisProcessTellTheirOwner) {
  const std::string prefix = TemporaryNamePrefix();
  // Two of these unique parts are all digits, like the number fields before them, so only their
  // position tells them apart.
  for (const std::string unique : {"Xy12Ab", "1", "999"}) {
    SCOPED_TRACE(unique);
    const auto owner = OwnerOfTemporaryName(prefix + unique);
    ASSERT_TRUE(owner.has_value());
    EXPECT_EQ(owner->hostTag, HostTag(HostName()));
    EXPECT_EQ(owner->processId, CurrentProcessId());
    EXPECT_EQ(owner->startMark, ProcessStartMark(CurrentProcessId()));
  }
}

TEST(TemporaryNameTest, OnlyNamesOfTheFullFormAreOurs) {
  // The two hyphens in a row enclose an empty start mark, which is still a valid name.
  const auto owner = OwnerOfTemporaryName(".tesslin-0badcafe-4711--x");
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->hostTag, "0badcafe");
  EXPECT_EQ(owner->processId, 4711);
  EXPECT_EQ(owner->startMark, "");

  // Near misses: the twenty-digit process id, for one, is above the int64_t maximum of about
  // 9.2e18 and must be refused, not wrapped.
  const char* const kNotOurs[] = {
      "tslAb12Cd",                    // a reply name of earlier versions
      "17",                           // a bare number: anybody's
      ".tesslin-Ab12Cd",              // a text file name of earlier versions
      ".tesslin-0badcafe-4711-99-",   // no unique part
      ".tesslin-0badcafe-4711-99",    // no separator before it
      ".tesslin-0BADCAFE-4711-99-x",  // upper-case tag
      ".tesslin-0badcaf-4711-99-x",   // short tag
      ".tesslin-0badcafe--99-x",      // no process id
      ".tesslin-0badcafe-47a1-99-x",  // not a number
      ".tesslin-0badcafe-4711-9a-x",  // nor is the mark
      ".tesslin-0badcafe-99999999999999999999-1-x",  // too large
      "x.tesslin-0badcafe-4711-99-x",
      ".TESSLIN-0badcafe-4711-99-x",
  };
  for (const char* name : kNotOurs) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(OwnerOfTemporaryName(name).has_value());
  }
}

TEST(TemporaryNameTest, HostTagsAreStableAndTellHostsApart) {
  EXPECT_EQ(HostTag(""), "811c9dc5");
  EXPECT_EQ(HostTag("fido"), HostTag("fido"));
  EXPECT_NE(HostTag("fido"), HostTag("fido2"));
  // The length must not follow the host name's, since a seven-digit tag is refused above.
  EXPECT_EQ(HostTag("a-very-long-host-name.example.org").size(), 8u);
}

TEST(TemporaryNameTest, AReplacedTextFileIsBuiltUnderSuchAName) {
  ScopedTempDir dir;
  TextFileWriter writer(RealFiles());
  ASSERT_TRUE(
      writer.Open(dir.Path("LIST.TXT"), TextFileWriter::Mode::kReplace));
  const std::vector<std::string> entries = FindMatching(dir.Path("*"));
  // Open creates the temporary file at once, and LIST.TXT would appear only at Commit, so the
  // single entry is the temporary one.
  ASSERT_EQ(entries.size(), 1u);
  const auto owner = OwnerOfTemporaryName(BaseName(entries[0]));
  ASSERT_TRUE(owner.has_value()) << entries[0];
  EXPECT_EQ(owner->processId, CurrentProcessId());
  writer.Abandon();
}

}  // namespace
}  // namespace tess
