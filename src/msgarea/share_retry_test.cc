/*
 * Drives RetryShared with scripted error sequences and checks both the number of calls and the
 * error that comes back.
 */
#include "msgarea/share_retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace tess {
namespace {

TEST(ShareRetryTest, RepeatsOnlyTransientErrorsUpToTheLimit) {
  struct Case {
    const char* name;
    std::vector<int> answers;  // the last one repeats
    int expectedCalls;
    int expectedError;
  };
  const Case cases[] = {
      {"success at once", {0}, 1, 0},
      {"busy for ever", {EBUSY}, kShareRetryLimit, EBUSY},
      {"interrupted for ever", {EINTR}, kShareRetryLimit, EINTR},
      {"busy twice, then success", {EAGAIN, EBUSY, 0}, 3, 0},
      {"no such file", {ENOENT}, 1, ENOENT},
      {"busy, then missing", {EBUSY, ENOENT}, 2, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    const int error = RetryShared([&] {
      // Call n takes answer n until the list runs out, then stays on the last: {EBUSY} answers
      // EBUSY on all 150 calls.
      const size_t i = std::min<size_t>(calls, c.answers.size() - 1);
      ++calls;
      return c.answers[i];
    });
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_EQ(error, c.expectedError);
  }
  // The cases above use the constant by name and would pass with another limit; this pins its
  // value.
  EXPECT_EQ(kShareRetryLimit, 150);
}

}  // namespace
}  // namespace tess
