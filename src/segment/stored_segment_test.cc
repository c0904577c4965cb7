/*
 * Runs ClassifyStoredLine over a table of sample lines and compares each kind with the expected
 * one. No files are read, since the function needs only the line.
 */
#include "segment/stored_segment.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(StoredSegmentTest, ClassifiesTheLinesOfAStoredCopy) {
  struct Case {
    const char* line;
    StoredLineKind expected;
  };
  // "host" and "PVT" differ from table keywords only in letter case, so they pin the exact match.
  // "Boss" is a known keyword that is still dropped, while "Hub" is unknown. The second ";E" line
  // has no comma and must still count as an error comment.
  const Case cases[] = {
      {";E ,1,P,T,S,1,300,", StoredLineKind::kErrorComment},
      {";E  -- ER#10 - invalid or missing point no. ! --",
       StoredLineKind::kErrorComment},
      {",1,P,T,S,1,300,", StoredLineKind::kPoint},
      {"Pvt,1,P,T,S,1,300,", StoredLineKind::kPoint},
      {"Point,1,P,T,S,1,300,", StoredLineKind::kPoint},
      {"Hold,1,P,T,S,1,300,", StoredLineKind::kPoint},
      {"Down,1,P,T,S,1,300,", StoredLineKind::kPoint},
      {"Host,100,240/1,T,S,1,300,", StoredLineKind::kHost},
      {"Region,24,R,T,S,1,300,", StoredLineKind::kRegion},
      {"host,100,240/1,T,S,1,300,", StoredLineKind::kDropped},
      {"PVT,1,P,T,S,1,300,", StoredLineKind::kDropped},
      {"Boss,2:240/1", StoredLineKind::kDropped},
      {"Hub,1,P,T,S,1,300,", StoredLineKind::kDropped},
      {" ,1,P,T,S,1,300,", StoredLineKind::kDropped},
      {";", StoredLineKind::kDropped},
      {"; password SECRET", StoredLineKind::kDropped},
      {"", StoredLineKind::kDropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ClassifyStoredLine(c.line), c.expected);
  }
}

}  // namespace
}  // namespace tess
