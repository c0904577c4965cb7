/*
 * Checks that text is cut into the same lines whether it comes from memory, is streamed from a
 * file or is read in one piece, and that written files appear only as a whole. The reading tests
 * write bytes into a temporary directory, read them back and compare with fixed tables, with a
 * second way of reading, or with LinesByTheRules, a slow reference that works character by
 * character. Readers that keep a buffer are run over long, short and empty files in turn, and
 * GrowingFiles gives them files whose told size is wrong. The writer tests go through Open, writes
 * and then Commit, Abandon or destruction, and look at both the target and the directory's
 * entries.
 */
#include "platform/text_file.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "platform/file_system.h"
#include "testing/faulty_file_system.h"
#include "testing/scoped_temp_dir.h"
#include "testing/test_files.h"

namespace tess {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitTextLinesTest, LineEndsEndOfTextAndLongLines) {
  const std::string kLong300 = std::string(200, 'a') + std::string(100, 'b');
  // What is left of kLong300: all 200 'a' and 55 of the 100 'b'. The other 45 characters are
  // dropped and do not start a line of their own, so "next" comes directly after it in the table.
  const std::string kFirst255 = std::string(200, 'a') + std::string(55, 'b');
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  const Case kCases[] = {
      {"empty", "", {}},
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone CR", "one\rtwo\r", {"one", "two"}},
      {"mixed", "a\r\nb\nc\rd\n", {"a", "b", "c", "d"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines kept", "\n\nx\n\n", {"", "", "x", ""}},
      {"no final line end", "one\ntwo", {"one", "two"}},
      {"single line without end", "only", {"only"}},
      {"only a line end", "\r\n", {""}},
      {"^Z ends the text", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"^Z after a line end", "one\r\n\x1A", {"one"}},
      {"^Z first", "\x1Aone\r\n", {}},
      {"300 characters", kLong300 + "\r\nnext", {kFirst255, "next"}},
      {"blanks and tabs kept", "  a\tb  \n", {"  a\tb  "}},
  };
  // An empty text gives no line, while a lone CR LF gives one empty line: a line end closes a line
  // and does not open the next. Hence "one\r\n" followed by ^Z is one line, not two.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitTextLines(c.text), c.lines);
  }
}

TEST(ReadTextLinesTest, ReadsFileByTheSameRules) {
  ScopedTempDir dir;
  dir.WriteFile("a.txt", "one\r\ntwo\rthree\nfour");
  Lines lines;
  // The overload that takes a file system returns an errno value, 0 on success; the one without
  // it, used below, returns true on success. The two must not be checked alike.
  ASSERT_EQ(ReadTextLines(RealFiles(), dir.Path("a.txt"), &lines), 0);
  EXPECT_EQ(lines, (Lines{"one", "two", "three", "four"}));

  dir.WriteFile("empty.txt", "");
  // `lines` still holds the four lines of a.txt here, so this also shows that a reading replaces
  // the old contents and does not add to them.
  ASSERT_TRUE(ReadTextLines(dir.Path("empty.txt"), &lines));
  EXPECT_TRUE(lines.empty());
}

TEST(ReadTextLinesTest, LargeFileWithLongLines) {
  ScopedTempDir dir;
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += std::to_string(i) + std::string(300, 'x') + "\r\n";
  }
  dir.WriteFile("big.txt", text);
  Lines lines;
  ASSERT_TRUE(ReadTextLines(dir.Path("big.txt"), &lines));
  // An ASSERT, since the next check indexes element 1999.
  ASSERT_EQ(lines.size(), 2000u);
  EXPECT_EQ(lines[1999], ("1999" + std::string(251, 'x')));
}

TEST(ReadTextLinesTest, MissingFileAndDirectoryFail) {
  ScopedTempDir dir;
  // Filled beforehand, so that the checks for an empty list prove that a failed reading clears it.
  Lines lines{"left over"};
  EXPECT_EQ(ReadTextLines(RealFiles(), dir.Path("missing.txt"), &lines),
            ENOENT);
  EXPECT_TRUE(lines.empty());

  lines = {"left over"};
  // Only some error is asked for, not a certain one, unlike the ENOENT of a missing file.
  EXPECT_NE(ReadTextLines(RealFiles(), dir.path(), &lines), 0);
  EXPECT_TRUE(lines.empty());
}

TEST(ReadTextLinesTest, InOnePieceGivesTheLinesOfTheStreamedReading) {
  ScopedTempDir dir;
  // With a fixed seed each run of the same build makes the same texts, so the text number in a
  // failure's trace is enough to find it again.
  std::mt19937 random(7);
  // Texts of few letters and many line ends of every kind, long lines that
  // pass the search window of the reading in one piece, and lines ended
  // by lone CRs only.
  const std::string kLetters = "ab\r\n\r\n\x1A";
  std::vector<std::string> texts = {std::string(9000, 'x') + "\r\ny",
                                    std::string(5000, 'q'), "\r\r\n\n\r"};
  std::string crOnly;
  for (int i = 0; i < 3000; ++i) crOnly += "line " + std::to_string(i) + "\r";
  texts.push_back(crOnly);
  for (int i = 0; i < 200; ++i) {
    std::string text;
    const size_t length = random() % 3000;
    for (size_t k = 0; k < length; ++k) {
      // Now and then a long run of one letter.
      text.append(random() % 50 == 0 ? 300 : 1,
                  kLetters[random() % kLetters.size()]);
    }
    texts.push_back(text);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("text " + std::to_string(i));
    dir.WriteFile("t.txt", texts[i]);
    Lines streamed;
    ASSERT_TRUE(ReadTextLines(dir.Path("t.txt"), &streamed));
    TextLines whole;
    ASSERT_EQ(ReadTextLines(RealFiles(), dir.Path("t.txt"), &whole), 0);
    // Copied into strings, so that both results have the same type and can be compared.
    EXPECT_EQ(Lines(whole.lines.begin(), whole.lines.end()), streamed);
  }
  TextLines missing;
  EXPECT_EQ(ReadTextLines(RealFiles(), dir.Path("missing.txt"), &missing),
            ENOENT);
  EXPECT_TRUE(missing.lines.empty());
}

// The rules of a line, one character at a time.
Lines LinesByTheRules(std::string_view text) {
  // Without a ^Z, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\x1A'));
  Lines lines;
  std::string line;
  bool open = false;
  // Cuts only when the line is complete, so whatever goes past kMaxLineLength is lost and never
  // begins another line.
  const auto end = [&] {
    lines.push_back(line.substr(0, kMaxLineLength));
    line.clear();
    open = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      end();
      // Skips the LF of a CR LF, so that the pair ends one line. In "a\r\r\nb" the first CR ends
      // "a", the second ends an empty line and takes the LF with it, and "b" is left: three lines.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      end();
    } else {
      line += text[i];
      open = true;
    }
  }
  // Adds a last line that has no line end. After a final line end `open` is false, and no empty
  // line is added.
  if (open) end();
  return lines;
}

TEST(SplitTextLinesTest, LinesAreCutByTheRulesWhereverTheEndsFall) {
  std::mt19937 random(11);
  const std::string kLetters = "abcdefgh\r\n\x1A";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // `n` counts draws, not characters: one draw may add a run of 260, which for a letter is five
    // more than a line keeps.
    for (size_t n = random() % 80; n > 0; --n) {
      // Now and then a run as long as a line may be.
      text.append(
          random() % 40 == 0 ? 260 : 1,
          kLetters[random() % (random() % 4 == 0 ? kLetters.size()
                                                 : kLetters.size() - 1)]);
    }
    SCOPED_TRACE(round);
    EXPECT_EQ(SplitTextLines(text), LinesByTheRules(text));
    const TextLines whole = CutTextLines(text);
    EXPECT_EQ(Lines(whole.lines.begin(), whole.lines.end()),
              LinesByTheRules(text));
  }
}

TEST(TextLineReaderTest, AReusedBufferGivesEachFileItsOwnBytesOnly) {
  ScopedTempDir dir;
  // The long file fills the buffer past the short one's end and leaves a
  // line open across its read blocks; a reading stopped early leaves one
  // open too.
  std::string longText;
  for (int i = 0; i < 6000; ++i)
    longText += "long line " + std::to_string(i) + "\r\n";
  // Brings the file to 95190 bytes, more than one 64 KiB block, and ends it with an overlong line
  // that has no line end.
  longText += std::string(300, 'z');
  dir.WriteFile("long.txt", longText);
  dir.WriteFile("short.txt", "one\r\ntw");
  dir.WriteFile("empty.txt", "");
  const Lines longLines = SplitTextLines(longText);
  struct Step {
    const char* file;
    size_t stopAfter;  // lines taken before the reading is stopped
    Lines expected;
  };
  const Step steps[] = {
      {"long.txt", SIZE_MAX, longLines},
      {"short.txt", SIZE_MAX, {"one", "tw"}},
      {"long.txt", 2, {"long line 0", "long line 1"}},
      {"empty.txt", SIZE_MAX, {}},
      {"short.txt", SIZE_MAX, {"one", "tw"}},
  };
  // One reader for all steps: the order of the steps is the test, as each one finds what the one
  // before left in the buffer.
  TextLineReader reader;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.file);
    Lines lines;
    ASSERT_EQ(reader.ForEachLine(RealFiles(), dir.Path(step.file),
                                 [&](std::string_view line) {
                                   lines.emplace_back(line);
                                   // Returning false stops the reading, which still counts as a
                                   // success. With stopAfter 2, the first line gives 1 < 2 and
                                   // goes on, the second gives 2 < 2 and stops; SIZE_MAX is never
                                   // reached.
                                   return lines.size() < step.stopAfter;
                                 }),
              0);
    EXPECT_EQ(lines, step.expected);
  }
  EXPECT_EQ(reader.ForEachLine(RealFiles(), dir.Path("missing.txt"),
                               [](std::string_view) { return true; }),
            ENOENT);
}

// The names in the directory, so a test can see that no temporary file
// was left behind.
Lines Entries(const ScopedTempDir& dir) { return FindMatching(dir.Path("*")); }

// A long file grows the kept buffer past a short one's end; the short one
// still gives its own lines only, and a failed read gives none.
TEST(WholeTextReaderTest, AKeptBufferGivesEachFileItsOwnBytesOnly) {
  ScopedTempDir dir;
  std::string longText;
  for (int i = 0; i < 6000; ++i)
    longText += "long line " + std::to_string(i) + "\r\n";
  dir.WriteFile("long.txt", longText);
  dir.WriteFile("short.txt", "one\r\ntw");
  dir.WriteFile("empty.txt", "");
  struct Step {
    const char* file;
    int error;
    Lines expected;
  };
  // The missing file comes right after a successful reading, so lines left over from short.txt
  // would show up in its empty list.
  const Step steps[] = {
      {"long.txt", 0, SplitTextLines(longText)},
      {"short.txt", 0, {"one", "tw"}},
      {"missing.txt", ENOENT, {}},
      {"empty.txt", 0, {}},
      {"short.txt", 0, {"one", "tw"}},
  };
  WholeTextReader reader;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.file);
    // Not an ASSERT, so that the lines are checked after a failed reading too.
    EXPECT_EQ(reader.Read(RealFiles(), dir.Path(step.file)), step.error);
    EXPECT_EQ(Lines(reader.lines().begin(), reader.lines().end()),
              step.expected);
  }
}

TEST(ReadTextLinesTest, LineEndsAcrossTheReadBlocks) {
  ScopedTempDir dir;
  // A CR LF split by the 64 KiB read blocks is still one line end.
  std::string text(65535, 'x');
  text += "\r\nnext\r\nlast";
  dir.WriteFile("BIG.TXT", text);
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(dir.Path("BIG.TXT"), &lines));
  EXPECT_EQ(lines,
            (std::vector<std::string>{std::string(255, 'x'), "next", "last"}));
  // Reading may stop early.
  std::vector<std::string> first;
  EXPECT_EQ(ForEachTextLine(dir.Path("BIG.TXT"),
                            [&first](std::string&& line) {
                              first.push_back(std::move(line));
                              return first.size() < 2;
                            }),
            0);
  EXPECT_EQ(first.size(), 2u);
}

// A file that tells a size of one byte, as one that grew after its size
// was taken.
class GrowingFile : public File {
 public:
  explicit GrowingFile(std::unique_ptr<File> file) : file_(std::move(file)) {}
  int Seek(int64_t offset) override { return file_->Seek(offset); }
  // Passes on the real bytes and count, so a reader that trusts Size() stops too early and one
  // that reads to the end gets everything.
  int Read(void* destination, size_t count, size_t* done) override {
    return file_->Read(destination, count, done);
  }
  int Write(const void* source, size_t count) override {
    return file_->Write(source, count);
  }
  int64_t Size() override { return 1; }
  int Close() override { return file_->Close(); }

 private:
  std::unique_ptr<File> file_;
};

class GrowingFiles : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  int Open(const std::string& path, FileOpen how,
           std::unique_ptr<File>* file) override {
    const int error = FaultyFileSystem::Open(path, how, file);
    // Wraps only a file that was opened. The inner file is moved into the wrapper before *file is
    // given its new value, so nothing is closed in between.
    if (error == 0) *file = std::make_unique<GrowingFile>(std::move(*file));
    return error;
  }
};

TEST(ReadTextLinesTest, FilesOfManyBlocksAndFilesThatGrewAreReadWhole) {
  ScopedTempDir dir;
  GrowingFiles growing(RealFiles());
  std::mt19937 random(5);
  // Has no ^Z, so that the lines run to the file's end and bytes lost at the tail change the
  // result.
  const std::string kLetters = "abcdefgh\r\n";
  constexpr size_t kBlock = 65536;
  // Sizes just below, at and above a block, where a loop over blocks is most easily off by one.
  // For the empty file, the told size of 1 is too large instead of too small.
  for (const size_t size : {size_t{0}, size_t{1}, kBlock - 1, kBlock,
                            kBlock + 1, 3 * kBlock + 17, size_t{300000}}) {
    SCOPED_TRACE("size " + std::to_string(size));
    std::string text;
    for (size_t i = 0; i < size; ++i) {
      text += kLetters[random() % kLetters.size()];
    }
    dir.WriteFile("t.txt", text);
    const Lines expected = LinesByTheRules(text);
    // The cast gives both pointers one type, which the braced list needs.
    for (FileSystem* files :
         {&RealFiles(), static_cast<FileSystem*>(&growing)}) {
      TextLines read;
      ASSERT_EQ(ReadTextLines(*files, dir.Path("t.txt"), &read), 0);
      EXPECT_EQ(Lines(read.lines.begin(), read.lines.end()), expected);
      EXPECT_EQ(read.text, text);
    }
  }
}

TEST(TextFileWriterTest, PiecesOfAnySizeAreWrittenInOrder) {
  ScopedTempDir dir;
  constexpr size_t kBlock = 65536;
  // Pieces below, at and far above the writer's buffer, in every order.
  const std::vector<std::vector<size_t>> kPieceSizes = {
      {3, 3 * kBlock + 5, 7},
      {kBlock, kBlock, 1},
      {kBlock - 1, 2, kBlock - 1, 200000},
      {200000},
      {0, 1, 0}};
  for (const std::vector<size_t>& sizes : kPieceSizes) {
    std::string expected;
    TextFileWriter writer(RealFiles());
    ASSERT_TRUE(
        writer.Open(dir.Path("OUT.TXT"), TextFileWriter::Mode::kReplace));
    for (const size_t size : sizes) {
      std::string piece(size, '\0');
      for (size_t i = 0; i < size; ++i) {
        // The letter follows from the position in the whole file: after a piece of 3 bytes the
        // next starts with 'd'. As 65536 is no multiple of 26, blocks that are lost, doubled or
        // swapped shift the pattern and show.
        piece[i] = static_cast<char>('a' + (expected.size() + i) % 26);
      }
      writer.WriteRaw(piece);
      expected += piece;
    }
    ASSERT_TRUE(writer.Commit());
    SCOPED_TRACE("pieces " + std::to_string(sizes.size()) + " first " +
                 std::to_string(sizes.front()));
    EXPECT_EQ(dir.ReadFile("OUT.TXT"), expected);
  }
}

TEST(TextFileWriterTest, ReplaceWritesExactBytesAndReplacesOldFile) {
  ScopedTempDir dir;
  dir.WriteFile("LIST.TXT", "old contents\r\n");
  TextFileWriter writer(RealFiles());
  ASSERT_TRUE(
      writer.Open(dir.Path("LIST.TXT"), TextFileWriter::Mode::kReplace));
  writer.WriteLine("first");
  writer.WriteLine("");
  // WriteRaw adds no line end and lets ^Z through as a plain byte, so "last" follows on the same
  // line.
  writer.WriteRaw("raw\x1A");
  writer.WriteLine("last");
  EXPECT_TRUE(writer.ok());
  // Nothing is visible under the target name until Commit.
  EXPECT_EQ(dir.ReadFile("LIST.TXT"), "old contents\r\n");
  ASSERT_TRUE(writer.Commit()) << ErrorText(writer.error());
  EXPECT_EQ(dir.ReadFile("LIST.TXT"),
            "first\r\n\r\nraw\x1A"
            "last\r\n");
  // The target is the only entry left, so the temporary file is gone after Commit.
  EXPECT_EQ(Entries(dir), Lines{dir.Path("LIST.TXT")});
}

TEST(TextFileWriterTest, AppendCreatesThenAppends) {
  ScopedTempDir dir;
  for (const char* text : {"one", "two"}) {
    // A new writer each time, so that the second has to find the end of the file the first one
    // left.
    TextFileWriter writer(RealFiles());
    ASSERT_TRUE(
        writer.Open(dir.Path("log.txt"), TextFileWriter::Mode::kAppend));
    writer.WriteLine(text);
    EXPECT_TRUE(writer.Commit());
  }
  EXPECT_EQ(dir.ReadFile("log.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(Entries(dir), Lines{dir.Path("log.txt")});
}

TEST(TextFileWriterTest, OpenInMissingDirectoryFails) {
  ScopedTempDir dir;
  for (auto mode :
       {TextFileWriter::Mode::kAppend, TextFileWriter::Mode::kReplace}) {
    TextFileWriter writer(RealFiles());
    EXPECT_FALSE(writer.Open(dir.Path("nowhere/list.txt"), mode));
    EXPECT_EQ(writer.error(), ENOENT);
    EXPECT_FALSE(writer.ok());
    // Writing after a failed Open is allowed and does nothing, so callers may leave the check to
    // Commit.
    writer.WriteLine("lost");
    EXPECT_EQ(writer.error(), ENOENT) << "a write keeps the first failure";
    EXPECT_FALSE(writer.Commit());
  }
  EXPECT_TRUE(Entries(dir).empty());
}

TEST(TextFileWriterTest, FailedCommitLeavesTargetAndNoTemporaryFile) {
  ScopedTempDir dir;
  dir.WriteFile("target/inside.txt", "keep");
  TextFileWriter writer(RealFiles());
  // A directory cannot be replaced by a file.
  ASSERT_TRUE(writer.Open(dir.Path("target"), TextFileWriter::Mode::kReplace));
  writer.WriteLine("new");
  EXPECT_FALSE(writer.Commit());
  EXPECT_NE(writer.error(), 0);
  EXPECT_TRUE(IsDirectory(dir.Path("target")));
  EXPECT_EQ(dir.ReadFile("target/inside.txt"), "keep");
  EXPECT_EQ(Entries(dir), Lines{dir.Path("target")});
}

TEST(TextFileWriterTest, UncommittedReplaceIsDropped) {
  ScopedTempDir dir;
  dir.WriteFile("list.txt", "old\r\n");
  {
    // Goes out of scope without Commit, so its destructor has to drop the temporary file.
    TextFileWriter writer(RealFiles());
    ASSERT_TRUE(
        writer.Open(dir.Path("list.txt"), TextFileWriter::Mode::kReplace));
    writer.WriteLine("new");
  }
  EXPECT_EQ(dir.ReadFile("list.txt"), "old\r\n");
  EXPECT_EQ(Entries(dir), Lines{dir.Path("list.txt")});

  TextFileWriter writer(RealFiles());
  ASSERT_TRUE(
      writer.Open(dir.Path("list.txt"), TextFileWriter::Mode::kReplace));
  writer.WriteLine("new");
  writer.Abandon();
  // After Abandon there is nothing left to commit, and Commit reports failure instead of an empty
  // success.
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(dir.ReadFile("list.txt"), "old\r\n");
  EXPECT_EQ(Entries(dir), Lines{dir.Path("list.txt")});
}

TEST(TextFileWriterTest, WriterCanBeReopened) {
  ScopedTempDir dir;
  TextFileWriter writer(RealFiles());
  ASSERT_TRUE(writer.Open(dir.Path("nowhere/a.txt"),
                          TextFileWriter::Mode::kReplace) == false);
  // A failed Open does not poison the next one.
  ASSERT_TRUE(writer.Open(dir.Path("b.txt"), TextFileWriter::Mode::kReplace));
  writer.WriteLine("b");
  EXPECT_TRUE(writer.Commit());
  EXPECT_EQ(dir.ReadFile("b.txt"), "b\r\n");
  // path() names the file of the latest Open, not the one that failed.
  EXPECT_EQ(writer.path(), dir.Path("b.txt"));
}

}  // namespace
}  // namespace tess
