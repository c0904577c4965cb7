// The stored-message file: one message per file in the area directory, a
// fixed 190-byte header and the text behind it, and how the files are
// named and numbered.
//
// Header, all integers little-endian, texts 8-bit:
//
//   offset width field          as this system writes it
//   0      36    fromUserName   first 35 characters, a zero byte, rest zero
//   36     36    toUserName     first 35 characters, a zero byte, rest zero
//   72     72    subject        first 71 characters, a zero byte, rest zero
//   144    20    DateTime       "DD Mon YY  HH:MM:SS" and a zero byte
//   164    2     timesRead      0
//   166    2     destNode
//   168    2     origNode
//   170    2     cost           0
//   172    2     origNet
//   174    2     destNet
//   176    8     (two readings) 0: the written and arrived date stamps of
//                                 some readers, the destination and origin
//                                 zone and point of others
//   184    2     replyTo        low 16 bits of the message replied to
//   186    2     attribute      bits below
//   188    2     nextReply      0
//   190    -     text
//
// Zones and points are not in the header; they travel in the text as the
// INTL, FMPT and TOPT kludge lines (a kludge line begins with byte 1).
// Bytes 176 to 183 stay zero: a reader that takes them for zones and
// points then goes by the kludge lines, and one that takes them for date
// stamps finds none, where any other value would be a wrong zone to the
// first kind.
// Text: every line is its characters and one carriage return (13), no line
// feed; one zero byte follows the last line and ends the file.
//
// Names: message n is "<n>.msg" in the area directory.  The scan counts a
// name ending in ".msg" in any letter case whose part before the first "."
// is a decimal number from 1 to kMaxScannedNumber, with an optional "+"
// and any leading zeros ("007.MSG" is message 7); other names are not
// messages.

#ifndef TESSLINE_MSGAREA_STORED_MESSAGE_H_
#define TESSLINE_MSGAREA_STORED_MESSAGE_H_

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tess {

inline constexpr int64_t kHeaderSize = 190;

// Field offsets and widths of the header (table above).
inline constexpr int64_t kFromNameOffset = 0;
inline constexpr int64_t kToNameOffset = 36;
inline constexpr int64_t kSubjectOffset = 72;
inline constexpr int64_t kDateTimeOffset = 144;
inline constexpr int64_t kTimeOffset = 155;  // "HH:MM:SS" inside DateTime
inline constexpr int64_t kTimesReadOffset = 164;
inline constexpr int64_t kDestNodeOffset = 166;
inline constexpr int64_t kOrigNodeOffset = 168;
inline constexpr int64_t kCostOffset = 170;
inline constexpr int64_t kOrigNetOffset = 172;
inline constexpr int64_t kDestNetOffset = 174;
inline constexpr int64_t kReplyToOffset = 184;
inline constexpr int64_t kAttributeOffset = 186;
inline constexpr int64_t kNextReplyOffset = 188;

// The characters kept of a name or subject; a zero byte follows them.
inline constexpr size_t kMaxNameLength = 35;
inline constexpr size_t kMaxSubjectLength = 71;

// Attribute bits.
enum MessageAttribute : uint16_t {
  kAttrPrivate = 0x0001,
  kAttrCrash = 0x0002,
  kAttrReceived = 0x0004,
  kAttrSent = 0x0008,
  kAttrFileAttached = 0x0010,
  kAttrKillSent = 0x0080,
  kAttrLocal = 0x0100,
  kAttrHold = 0x0200,
  kAttrFileRequest = 0x0800,
  kAttrReturnReceiptRequest = 0x1000,
  kAttrIsReturnReceipt = 0x2000,
  kAttrAuditRequest = 0x4000,
};

inline constexpr char kLineEnd = 13;
inline constexpr char kKludgeMark = 1;

// The extension of stored messages as this system writes it: the mixed
// case of the format where the file system ignores letter case (Windows);
// the lower-case form on POSIX systems, where the tools that pick up
// stored messages look for it.
inline constexpr const char* kMessageExtensionMixed = ".Msg";
inline constexpr const char* kMessageExtensionLower = ".msg";
const char* MessageExtension();

// The numbers the scan counts; a new message gets at most one more.
inline constexpr int kMaxScannedNumber = 31999;

// The set of message numbers present in an area: bit n for message n.
using MessageNumberSet = std::bitset<32008>;

// The number for a new message: the highest in use plus one; once that
// would pass kMaxScannedNumber, the lowest free number above 1 (1.msg is
// where some tossers keep their mark).  0 when every number is taken.
int NextFreeNumber(const MessageNumberSet& numbers, int highest);

// The numbers of the stored messages in `areaPath` (a directory ending in
// "/", or "" for the current one).  Directories are never counted; a
// missing directory gives the empty set.
MessageNumberSet ScanMessageNumbers(FileSystem& files,
                                    const std::string& areaPath);

// The numbers of the stored messages among `names`, the files (not
// directories) of an area as FindMatchingNonDirectories gives them.
MessageNumberSet MessageNumbersOfNames(const std::vector<std::string>& names);

// The highest number in the set; 0 when it is empty.
int HighestNumber(const MessageNumberSet& numbers);

// The number a file name stands for, or 0 when it names no message.
int MessageNumberOfName(const std::string& name);

// areaPath + "<n>" + MessageExtension().
std::string MessageFileName(const std::string& areaPath, int number);

// True when message `number` stands in `areaPath` with its extension in
// upper case ("7.MSG"), the one spelling besides the lower-case one that
// other writers of stored messages use.  Mixed spellings ("7.Msg") are
// not looked for: the listing the numbers were taken from counts them,
// and one written after it goes unseen.
bool TakenInAnotherCase(FileSystem& files, const std::string& areaPath,
                        int number);

}  // namespace tess

#endif  // TESSLINE_MSGAREA_STORED_MESSAGE_H_
