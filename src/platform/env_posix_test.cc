/*
 * Exercises the real Env of a POSIX machine with real shells, scripts, files and environment
 * variables instead of fakes. The tests share the one object behind Env::Default(), and some
 * change state of the whole process, such as PATH or the current directory, which they set back
 * before they end. What a child did is seen through its exit code or through a file it leaves in a
 * temporary directory.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/env.h"
#include "platform/path.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

TEST(PosixEnvTest, RunAndWaitGivesExitCodes) {
  Env& env = Env::Default();
  EXPECT_EQ(env.RunAndWait("/bin/sh", {"-c", "exit 3"}, ""), 3);
  EXPECT_EQ(env.RunAndWait("sh", {"-c", "exit 0"}, ""), 0);  // found on PATH
  EXPECT_EQ(env.RunAndWait("tesslin-no-such-program", {}, ""), 127);
  EXPECT_EQ(env.RunAndWait("/nonexistent/dir/prog", {"x"}, ""), 127);
  // $$ is the shell's own process id, so the shell dies of SIGTERM instead of exiting, and the
  // signal number 15 comes back as 143.
  EXPECT_EQ(env.RunAndWait("/bin/sh", {"-c", "kill -TERM $$"}, ""), 128 + 15);
}

// CanStart looks, RunAndWait starts: they agree on what cannot start.
TEST(PosixEnvTest, CanStartForetellsWhetherTheStartGives127) {
  ScopedTempDir dir;
  dir.WriteFile("run.sh", "#!/bin/sh\nexit 0\n");
  dir.WriteFile("noexec.sh", "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod(dir.Path("run.sh").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.Path("noexec.sh").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(dir.Path("sub").c_str(), 0755), 0);
  const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
  // "sub" comes first and holds no run.sh, so the search has to go on to the second entry; the old
  // PATH stays at the end so that "sh" is still found.
  setenv("PATH", (dir.Path("sub") + ":" + dir.path() + ":" + oldPath).c_str(),
         1);
  const struct {
    std::string program;
    bool startable;
  } kCases[] = {
      {"sh", true},
      {"run.sh", true},  // found on PATH past a directory without it
      {dir.Path("run.sh"), true},
      {"tesslin-no-such-program", false},
      {"noexec.sh", false},
      {dir.Path("noexec.sh"), false},
      {dir.Path("sub"), false},
      {"sub", false},
      {dir.Path("missing"), false},
      {"", false},
  };
  Env& env = Env::Default();
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.program);
    EXPECT_EQ(env.CanStart(test.program), test.startable);
    if (!test.program.empty()) {
      // Only the difference from 127 counts here. The arguments are meant for sh; run.sh ignores
      // them and exits with 0 by itself.
      EXPECT_EQ(env.RunAndWait(test.program, {"-c", "exit 0"}, "") != 127,
                test.startable);
    }
  }
  // The variable belongs to the whole process. The checks in the loop are EXPECTs, which do not
  // leave the test, so this line is reached even when one fails.
  setenv("PATH", oldPath.c_str(), 1);
}

TEST(PosixEnvTest, ArgumentsArriveUnchanged) {
  ScopedTempDir dir;
  const std::vector<std::string> kArguments = {
      "two words", "", "*.txt", "$HOME", "quote\"d", "back\\slash", "-a"};
  // With -c the shell takes the argument after the script as $0, here the output file, and the
  // rest as "$@". The brackets make an empty argument visible as "[]".
  std::vector<std::string> arguments = {
      "-c", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0\"",
      dir.Path("out")};
  arguments.insert(arguments.end(), kArguments.begin(), kArguments.end());
  ASSERT_EQ(Env::Default().RunAndWait("/bin/sh", arguments, ""), 0);
  std::string expected;
  for (const std::string& argument : kArguments) {
    expected += "[" + argument + "]\n";
  }
  EXPECT_EQ(dir.ReadFile("out"), expected);
}

// The archiver is started in the list directory: the child runs there,
// while a relative program name with "/" still means the run's directory.
TEST(PosixEnvTest, ProgramRunsInTheWorkingDirectory) {
  ScopedTempDir dir;
  dir.WriteFile("work/.keep", "");
  dir.WriteFile("tools/where", "#!/bin/sh\npwd > here.txt\n");
  ASSERT_EQ(chmod(dir.Path("tools/where").c_str(), 0700), 0);
  Env& env = Env::Default();

  EXPECT_EQ(
      env.RunAndWait("/bin/sh", {"-c", "pwd > here.txt"}, dir.Path("work")), 0);
  EXPECT_EQ(dir.ReadFile("work/here.txt"), dir.Path("work") + "\n");

  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // From here "tools/where" exists relative to this process but not below work/, so a lookup made
  // after the child's change of directory would give 127.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const int relativeName = env.RunAndWait("tools/where", {}, "work/");
  const std::string relativeFrom = AbsolutePath("x");
  // The results are kept in variables and checked only after the way back, so a failed check
  // cannot leave later tests in the temporary directory.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(relativeName, 0);
  EXPECT_EQ(relativeFrom, dir.Path("x"));
  EXPECT_EQ(dir.ReadFile("work/here.txt"), dir.Path("work") + "\n");

  EXPECT_EQ(env.RunAndWait("/bin/sh", {"-c", "exit 0"}, dir.Path("missing")),
            127);
  EXPECT_EQ(AbsolutePath("/abs/x"), "/abs/x");
}

TEST(PosixEnvTest, ChildSeesTheEnvironment) {
  ScopedTempDir dir;
  setenv("TESSLIN_TEST_VALUE", "seen", 1);
  ASSERT_EQ(
      Env::Default().RunAndWait(
          "/bin/sh",
          {"-c", "printf %s \"$TESSLIN_TEST_VALUE\" > \"$0\"", dir.Path("out")},
          ""),
      0);
  EXPECT_EQ(dir.ReadFile("out"), "seen");
  EXPECT_EQ(Env::Default().GetVariable("TESSLIN_TEST_VALUE"), "seen");
  // A variable set to nothing gives an empty string, and only an unset one gives nullopt.
  setenv("TESSLIN_TEST_VALUE", "", 1);
  EXPECT_EQ(Env::Default().GetVariable("TESSLIN_TEST_VALUE"), "");
  unsetenv("TESSLIN_TEST_VALUE");
  EXPECT_EQ(Env::Default().GetVariable("TESSLIN_TEST_VALUE"), std::nullopt);
}

TEST(PosixEnvTest, ExecutableDirectoryHoldsThisTest) {
  std::string directory = Env::Default().ExecutableDirectory();
  ASSERT_FALSE(directory.empty());
  // The fallback for an unreadable link is "./", so a leading slash shows that the link was really
  // read.
  EXPECT_EQ(directory.front(), '/');
  EXPECT_EQ(directory.back(), '/');
  EXPECT_TRUE(PathExists(directory + "platform_tests"));
}

TEST(PosixEnvTest, ClockReadsSaneLocalTime) {
  LocalTime now = Env::Default().Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  EXPECT_LE(now.second, 59);
  EXPECT_GE(now.hundredths, 0);
  // The largest nanosecond count, 999999999, divided by 10000000 gives 99.
  EXPECT_LE(now.hundredths, 99);
}

}  // namespace
}  // namespace tess
