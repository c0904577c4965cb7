// Text files as the program reads and writes them.
//
// Reading: a line ends at LF, CR LF or a lone CR; a ^Z byte ends the file;
// a line longer than 255 characters keeps its first 255.  A file without any
// line end still gives its text as one line; an empty file gives no line.
//
// Writing: every line is ended by CR LF.  A TextFileWriter either writes the
// target directly (the log, which grows line by line) or builds the file
// under a temporary name in the target's directory and puts it in place only
// when Commit succeeds, so a reader never sees half a file and a failure
// never destroys the previous one.

#ifndef TESSLINE_PLATFORM_TEXT_FILE_H_
#define TESSLINE_PLATFORM_TEXT_FILE_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tess {

inline constexpr size_t kMaxLineLength = 255;
// The byte that ends a text where it stands (^Z).
inline constexpr char kEndOfText = 0x1A;
// What ends every line written.
inline constexpr std::string_view kTextLineEnd = "\r\n";

// Text is read from regular files only (FileOpen::kReadRegular): a pipe, a
// device or a socket gives kErrorNotRegularFile without being read, a
// directory EISDIR.

// Calls onLine with each line of the text file in turn, holding no more of
// the file than one line; onLine returns false to stop early.  0, or the
// error that ended the reading (the lines read so far have been given).
[[nodiscard]] int ForEachTextLine(
    FileSystem& files, const std::string& path,
    const std::function<bool(std::string&&)>& onLine);

// Reads text files line by line into a buffer kept from one file to the
// next: once it has its size, a file costs no allocation, no zero-filling
// and no string per line.  Lines are cut as ForEachTextLine cuts them.
class TextLineReader {
 public:
  // Calls onLine with each line of the file at `path` in turn, holding no
  // more of the file than one read block and one line; onLine returns
  // false to stop early.  A line is valid during its call only: the next
  // line or file reuses its bytes.  0, or the error that ended the reading
  // (the lines read so far have been given).
  [[nodiscard]] int ForEachLine(
      FileSystem& files, const std::string& path,
      const std::function<bool(std::string_view)>& onLine);

 private:
  std::unique_ptr<char[]> buffer_;  // one read block, once a file was read
  std::string carry_;  // a line that runs across read blocks, as cut so far
};

// Reads small text files whole, one after the other, through a buffer
// kept from one file to the next; a file is not asked for its size.  Lines
// are cut as ReadTextLines cuts them (TextLines below).
class WholeTextReader {
 public:
  // 0, or the error that kept the file from being read (lines() is then
  // empty).  The lines stay valid up to the next Read.
  [[nodiscard]] int Read(FileSystem& files, const std::string& path);
  const std::vector<std::string_view>& lines() const { return lines_; }

 private:
  std::string buffer_;  // its size is the room, never made smaller
  std::vector<std::string_view> lines_;
};

// Reads all lines of a text file, a string apiece.  0, or the error that
// kept the file from being opened or read (*lines is then empty).
[[nodiscard]] int ReadTextLines(FileSystem& files, const std::string& path,
                                std::vector<std::string>* lines);

// The whole of a regular file, as it is, into *text.  0, or the error that
// kept the file from being opened or read.
[[nodiscard]] int ReadWholeFile(FileSystem& files, const std::string& path,
                                std::string* text);

// The lines of a text held in one piece: a list or a nodelist has tens of
// thousands of lines, and a string apiece would cost as much again.  The
// text is on the heap, so the lines stay valid when TextLines is moved.
struct TextLines {
  std::string_view text;                // the lines, one behind the other
  std::vector<std::string_view> lines;  // pointing into text
  // What holds the text: a file's bytes as read (never zero-filled first),
  // or a text made in memory.
  std::unique_ptr<char[]> readBytes;
  std::unique_ptr<const std::string> madeText;
};

// Reads all lines of a text file, as ReadTextLines does, into *lines.  0,
// or the error that kept the file from being read (*lines is then empty).
[[nodiscard]] int ReadTextLines(FileSystem& files, const std::string& path,
                                TextLines* lines);

// The lines of a text already in memory, cut as ReadTextLines cuts a
// file's; the text is kept in one piece, as read.
TextLines CutTextLines(std::string text);

// Lines given one by one, held as one piece.
TextLines JoinLines(const std::vector<std::string>& lines);

// Reads the first line of a text file only (empty for an empty file).
// 0, or the error that kept the file from being opened or read.
[[nodiscard]] int ReadFirstTextLine(FileSystem& files, const std::string& path,
                                    std::string* line);

// Splits a text held in memory by the same rules as ReadTextLines.
std::vector<std::string> SplitTextLines(std::string_view text);

class TextFileWriter {
 public:
  enum class Mode {
    kAppend,   // open the file for appending, creating it when missing
    kReplace,  // write under a temporary name; Commit renames over the target
  };

  explicit TextFileWriter(FileSystem& files) : files_(files) {}
  ~TextFileWriter();  // an uncommitted kReplace file is removed
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // False when the file cannot be opened or created; error() tells why.
  // The failure is kept like a write's, so a caller may write on and learn
  // it at Commit.
  bool Open(const std::string& path, Mode mode);
  // Writes the text and CR LF.  A failure is kept in error(); after the
  // first one every write does nothing, so a caller writes on and asks
  // once, at Commit.
  void WriteLine(std::string_view text);
  // Writes the bytes as they are.
  void WriteRaw(std::string_view bytes);
  // kAppend: closes the file.  kReplace: closes the temporary file and
  // renames it over the target.  True only when every write, the close and
  // the rename succeeded; otherwise the
  // temporary file is removed and the target is left as it was.
  [[nodiscard]] bool Commit();
  // Closes and, for kReplace, removes the temporary file.
  void Abandon();

  bool ok() const { return error_ == 0; }
  int error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  // Writes what the buffer holds, unless a write has failed before.
  void Flush();

  FileSystem& files_;
  std::unique_ptr<File> file_;
  std::string buffer_;
  Mode mode_ = Mode::kAppend;
  std::string path_;
  std::string temporaryPath_;
  int error_ = 0;
};

}  // namespace tess

#endif  // TESSLINE_PLATFORM_TEXT_FILE_H_
