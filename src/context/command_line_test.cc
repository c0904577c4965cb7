/*
 * Checks how ParseCommandLine turns argument lists into Options and what ShowUsage puts on a
 * console. The option test walks a table whose rows hold the complete expected state, so an option
 * that disturbs an unrelated field fails too. Help requests have their own table, where the result
 * code alone is compared. The usage test compares the screen as text first, then picks out
 * recorded calls to check position and colour.
 */
#include "context/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fake_env.h"

namespace tess {
namespace {

// The trailing slash matters: expected paths are this text with the option's value directly behind
// it, so -Ctest.cfg gives /home/Tess/test.cfg.
constexpr char kHome[] = "/home/Tess/";

// The initial values are the outcome of a run without arguments, which the first row of the table
// checks. They are written out here rather than taken from Options, so a changed default there
// shows up as a failure.
struct Expected {
  std::string configFileName = "/home/Tess/TESSLIN.CFG";
  std::string logFileName = "/home/Tess/TESSLIN.LOG";
  bool compileLists = false;
  bool packLists = false;
  bool sendInfoFile = false;
  bool makeDiffs = false;
  bool waitForOtherCopy = false;
  uint16_t waitSeconds = 30;
  bool showOverview = false;
  bool testRun = false;
  std::string testRunDirectory;
};

// The brackets keep empty arguments and leading blanks visible: {"", " -N"} becomes "arguments: []
// [ -N]".
std::string Describe(const std::vector<std::string>& arguments) {
  std::string text = "arguments:";
  for (const std::string& argument : arguments) text += " [" + argument + "]";
  return text;
}

TEST(CommandLineTest, OptionsAndTheirValues) {
  struct Case {
    std::vector<std::string> arguments;
    Expected expected;
  };
  // Each call starts from a fresh Expected, so a row names just its differences from the defaults.
  // The change must take its parameter by reference, or its edits would be lost.
  auto with = [](auto change) {
    Expected expected;
    change(expected);
    return expected;
  };
  const Case cases[] = {
      {{}, Expected{}},
      // Relative paths are put behind the home directory, case kept.
      {{"-Ctest.cfg"},
       with([](Expected& e) { e.configFileName = "/home/Tess/test.cfg"; })},
      {{"-c/etc/Tess/T.cfg"},
       with([](Expected& e) { e.configFileName = "/etc/Tess/T.cfg"; })},
      {{"-LLogs/T.log"},
       with([](Expected& e) { e.logFileName = "/home/Tess/Logs/T.log"; })},
      {{"-l/var/log/t.log"},
       with([](Expected& e) { e.logFileName = "/var/log/t.log"; })},
      // An empty value leaves the home directory itself.
      {{"-C", "-L"}, with([](Expected& e) {
         e.configFileName = "/home/Tess/";
         e.logFileName = "/home/Tess/";
       })},
      {{"-Cone.cfg", "-Ctwo.cfg"},
       with([](Expected& e) { e.configFileName = "/home/Tess/two.cfg"; })},
      {{"-n"}, with([](Expected& e) { e.compileLists = true; })},
      {{"-NEW"}, with([](Expected& e) { e.compileLists = true; })},
      {{"-a"}, with([](Expected& e) {
         // Packing brings compiling with it: -a alone sets both fields.
         e.compileLists = true;
         e.packLists = true;
       })},
      {{"-i"}, with([](Expected& e) { e.sendInfoFile = true; })},
      {{"-N", "-X", "-D"}, with([](Expected& e) {
         // The unknown -X is passed over and does not end the parsing: -D behind it still counts.
         e.compileLists = true;
         e.makeDiffs = true;
       })},
      {{"-W"}, with([](Expected& e) { e.waitForOtherCopy = true; })},
      {{"-w5"}, with([](Expected& e) {
         e.waitForOtherCopy = true;
         e.waitSeconds = 5;
       })},
      {{"-W0"}, with([](Expected& e) {
         // A given 0 is a value of its own and does not fall back to the default 30.
         e.waitForOtherCopy = true;
         e.waitSeconds = 0;
       })},
      {{"-Wabc"}, with([](Expected& e) {
         // Text that is no number gives 0, whereas a bare -W keeps 30.
         e.waitForOtherCopy = true;
         e.waitSeconds = 0;
       })},
      {{"-W65535"}, with([](Expected& e) {
         // The largest value that the 16-bit field can hold.
         e.waitForOtherCopy = true;
         e.waitSeconds = 65535;
       })},
      {{"-W70000"}, with([](Expected& e) {
         // Too large gives 0, not the low 16 bits, which would be 70000 - 65536 = 4464.
         e.waitForOtherCopy = true;
         e.waitSeconds = 0;
       })},
      // 4294967301 is above 65536 even though its low bits read 5.
      {{"-W4294967301"}, with([](Expected& e) {
         e.waitForOtherCopy = true;
         e.waitSeconds = 0;
       })},
      // The number must be glued to the option.
      {{"-W", "5"}, with([](Expected& e) { e.waitForOtherCopy = true; })},
      {{"-s"}, with([](Expected& e) { e.showOverview = true; })},
      {{"-N", "-S"}, with([](Expected& e) {
         e.compileLists = true;
         e.showOverview = true;
       })},
      {{"-t"}, with([](Expected& e) { e.testRun = true; })},
      // The directory is the keeper's, as written: not behind the home.
      {{"-TOut/Test"}, with([](Expected& e) {
         e.testRun = true;
         e.testRunDirectory = "Out/Test";
       })},
      // Only the first seven arguments count.
      {{"x1", "x2", "x3", "x4", "x5", "x6", "-D", "-N", "-?"},
       with([](Expected& e) { e.makeDiffs = true; })},
      {{"", "N", "--N", " -N"}, Expected{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.arguments));
    Options options;
    options.compileLists = true;  // every field is set anew
    // A different result ends the whole test, leaving later rows unchecked. The nine-argument row
    // depends on this check: if its last argument, -?, were read, the result would be kShowUsage.
    ASSERT_EQ(ParseCommandLine(c.arguments, kHome, &options),
              CommandLineResult::kRun);
    EXPECT_EQ(options.configFileName, c.expected.configFileName);
    EXPECT_EQ(options.logFileName, c.expected.logFileName);
    // The last row expects false here: N without a dash, --N and a dash behind a blank do not
    // count as -N.
    EXPECT_EQ(options.compileLists, c.expected.compileLists);
    EXPECT_EQ(options.packLists, c.expected.packLists);
    EXPECT_EQ(options.sendInfoFile, c.expected.sendInfoFile);
    EXPECT_EQ(options.makeDiffs, c.expected.makeDiffs);
    EXPECT_EQ(options.waitForOtherCopy, c.expected.waitForOtherCopy);
    EXPECT_EQ(options.waitSeconds, c.expected.waitSeconds);
    EXPECT_EQ(options.showOverview, c.expected.showOverview);
    EXPECT_EQ(options.testRun, c.expected.testRun);
    EXPECT_EQ(options.testRunDirectory, c.expected.testRunDirectory);
  }
}

TEST(CommandLineTest, HelpRequests) {
  // A question mark works bare or with text behind it, and the letter form in either case behind a
  // dash or a slash. The last two rows show that a request is also found behind other options,
  // even an unknown one.
  const std::vector<std::string> requests[] = {
      {"?"},  {"?x"},    {"-?"},    {"/?"},       {"-h"},
      {"/H"}, {"-HELP"}, {"/help"}, {"-N", "-?"}, {"-W5", "-X", "/h"},
  };
  for (const std::vector<std::string>& arguments : requests) {
    SCOPED_TRACE(Describe(arguments));
    // Its fields are not compared afterwards, so the test leaves open what they hold after a help
    // request.
    Options options;
    EXPECT_EQ(ParseCommandLine(arguments, kHome, &options),
              CommandLineResult::kShowUsage);
  }
}

TEST(CommandLineTest, UsageScreen) {
  RecordingConsole console;
  ShowUsage(console);
  EXPECT_EQ(
      console.text(),
      "\n\n\n"
      " Usage :\n"
      "\n"
      " TESSLIN [-C<myconfig.cfg>] [-L<mylog.log>] [-N] [-A] [-I] [-D] "
      "[-W<sec>]\n"
      "         [-S] [-T<dir>]\n"
      " Parameters are optional; without any parameter TESSLIN will use\n"
      " TESSLIN.CFG as cfg- and TESSLIN.LOG as log-file.\n"
      "\n"
      " -Cd:\\path\\config.cfg  : alternate config-file to use\n"
      " -Ld:\\path\\logfile.log : alternate log-file to use\n"
      " -N                    : compile new pointlists\n"
      " -A                    : arc pointlists with defined archiver\n"
      " -I                    : sending TESSLIN.NOT in answer msg\n"
      " -D                    : create 3d- and 4d-pointdiff\n"
      " -W30                  : wait 30 sec if another copy of Tessaline is\n"
      "                         currently active (30=default\n"
      " -S                    : show the region at a glance, write nothing\n"
      " -Td:\\test             : test run: show the changes, make none\n"
      "Ready.");
  // Colours: option letters white, values yellow, brackets light blue.
  const std::vector<std::string>& calls = console.calls();
  // Calling front() or back() on an empty vector is undefined, so the test has to stop here.
  ASSERT_FALSE(calls.empty());
  // The numbers are column, row and colour, counted from 1: three line feeds and one blank put
  // this text at column 2 of row 4.
  EXPECT_EQ(calls.front(), "WriteAt(2,4,15,Usage :)");
  EXPECT_EQ(calls[1], "WriteAt(2,6,7,TESSLIN)");
  EXPECT_EQ(calls[2], "WriteAt(10,6,9,[)");
  // The bracket stands in column 10 and -C takes 11 and 12, so the value starts in 13.
  EXPECT_EQ(calls[4], "WriteAt(13,6,14,<myconfig.cfg>)");
  // The row follows from the number of usage lines above: one more line there would make it 22.
  EXPECT_EQ(calls.back(), "WriteAt(1,21,15,Ready.)");
}

}  // namespace
}  // namespace tess
