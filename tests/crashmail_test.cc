// A real tosser reads the replies: tesslin answers three updates (two
// accepted, one rejected) in a netmail directory, crashmail scans that
// directory as its *.msg netmail area and exports every reply into its
// outbound, and the packets it writes are read back here.  What crashmail
// understood of each reply (names, subject, the 4D addresses it made of
// the header and the INTL, FMPT and TOPT lines, the attributes, the text)
// must be what tesslin meant.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "testing/crlf_text.h"
#include "testing/scoped_temp_dir.h"

namespace tess::e2e {
namespace {

uint16_t WordAt(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

// The zero-terminated text at *offset, at most `limit` bytes; *offset
// moves behind its zero byte.
std::string ZeroTerminated(const std::string& bytes, size_t* offset,
                           size_t limit) {
  const size_t end = bytes.find('\0', *offset);
  if (end == std::string::npos || end - *offset >= limit) {
    *offset = std::string::npos;
    return "";
  }
  std::string text = bytes.substr(*offset, end - *offset);
  *offset = end + 1;
  return text;
}

// One message of a type 2 packet.
struct PackedMessage {
  uint16_t origNode = 0, destNode = 0, origNet = 0, destNet = 0;
  uint16_t attribute = 0;
  std::string dateTime, toName, fromName, subject, text;
  std::string packetFile;  // relative to the outbound
};

// The messages of a packet: a 58-byte packet header, then packed messages
// (type word 2, six words, a 20-byte date, three zero-terminated names and
// the zero-terminated text), ended by a zero word.  False when the bytes
// are not such a packet.
bool ReadPacket(const std::string& bytes, const std::string& name,
                std::vector<PackedMessage>* messages) {
  constexpr size_t kPacketHeaderSize = 58;
  if (bytes.size() < kPacketHeaderSize + 2 || WordAt(bytes, 18) != 2) {
    return false;
  }
  size_t at = kPacketHeaderSize;
  while (at + 2 <= bytes.size() && WordAt(bytes, at) == 2) {
    if (at + 34 > bytes.size()) return false;
    PackedMessage message;
    message.packetFile = name;
    message.origNode = WordAt(bytes, at + 2);
    message.destNode = WordAt(bytes, at + 4);
    message.origNet = WordAt(bytes, at + 6);
    message.destNet = WordAt(bytes, at + 8);
    message.attribute = WordAt(bytes, at + 10);
    message.dateTime = bytes.substr(at + 14, 20);
    message.dateTime.resize(message.dateTime.find('\0'));
    at += 34;
    message.toName = ZeroTerminated(bytes, &at, 36);
    if (at != std::string::npos)
      message.fromName = ZeroTerminated(bytes, &at, 36);
    if (at != std::string::npos)
      message.subject = ZeroTerminated(bytes, &at, 72);
    if (at != std::string::npos) {
      message.text = ZeroTerminated(bytes, &at, bytes.size());
    }
    if (at == std::string::npos) return false;
    messages->push_back(message);
  }
  return at + 2 <= bytes.size() && WordAt(bytes, at) == 0;
}

// The lines of a message text (ended by CR).
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The value behind a kludge ("\x01INTL ", ...); empty when missing.
std::string Kludge(const std::vector<std::string>& lines,
                   const std::string& keyword) {
  for (const std::string& line : lines) {
    if (line.rfind("\x01" + keyword, 0) == 0) {
      return line.substr(keyword.size() + 1);
    }
  }
  return "";
}

// zone:net/node.point of a packed netmail, as a tosser puts it together:
// the zones from INTL, net and node from the header, points from FMPT and
// TOPT.
std::string OriginOf(const PackedMessage& message,
                     const std::vector<std::string>& lines) {
  const std::string intl = Kludge(lines, "INTL ");
  const std::string origin = intl.substr(intl.find(' ') + 1);
  const std::string fmpt = Kludge(lines, "FMPT ");
  return origin.substr(0, origin.find(':')) + ":" +
         std::to_string(message.origNet) + "/" +
         std::to_string(message.origNode) + "." + (fmpt.empty() ? "0" : fmpt);
}

std::string DestinationOf(const PackedMessage& message,
                          const std::vector<std::string>& lines) {
  const std::string intl = Kludge(lines, "INTL ");
  const std::string topt = Kludge(lines, "TOPT ");
  return intl.substr(0, intl.find(':')) + ":" +
         std::to_string(message.destNet) + "/" +
         std::to_string(message.destNode) + "." + (topt.empty() ? "0" : topt);
}

struct ExpectedReply {
  std::string toName;
  std::string packetFile;  // where crashmail must have put it
  std::string destination;
  uint16_t attribute;              // as carried in the packet
  std::vector<std::string> lines;  // the MSGID line is checked by pattern
};

TEST(CrashmailTest, ATosserExportsEveryReplyAsWritten) {
  TESSLINE_REQUIRE_TOOL("crashmail");
  ScopedTempDir work;
  const std::string home = work.Path("home/");
  const std::string netmail = work.Path("home/netmail/");

  // The keeper at the point 2:240/1.5 (so the replies carry FMPT), two
  // bosses of net 240 and a region boss on a point (TOPT).
  work.WriteFile(
      "home/TESSLIN.CFG",
      CrLf({"ADDRESS 2:240/1.5", "ZONE 2", "NAME TEST", "INBOUND inbound",
            "NETMAIL netmail", "UPDATE accepted", "WASTE rejected",
            "NODELIST nodelist/NODELIST", "KILLSENT TRUE", "ERRCRASH TRUE",
            "HOST 24000 BOSS100.PNT secret", "HOST 24001 BOSS200.PNT birch",
            "REGION 24100 REGION24.PNT 2:24/10.3 oak"}));
  work.WriteFile(
      "home/nodelist/NODELIST.150",
      CrLf({";A Test nodelist",
            "Zone,2,Zone_Two,Land,Zoe_Zone,49-10-100000,9600,CM",
            "Region,24,Region_24,Land,Rita_Region,49-40-111111,9600,CM",
            ",10,Harbour_BBS,Land,Ingo_Node,49-40-222222,9600,XA",
            "Host,240,Net_240,Town,Hanna_Host,49-30-100000,9600,CM",
            ",1,Keepers_BBS,Town,Kim_Keeper,49-30-999999,9600,CM",
            ",100,Lighthouse_BBS,Town,Anna_Boss,49-30-1234567,9600,XA",
            ",200,Birch_BBS,Town,Otto_Boss,49-30-555555,9600,XA"}));
  work.WriteFile(
      "home/inbound/BOSS100.PNT",
      CrLf({"; PASSWORD secret",
            "Host,24000,240/100,Town,Anna_Boss,49-30-1234567,9600,XA",
            ",1,Annas_Desk,Town,Anna_Boss,-Unpublished-,9600,MO"}));
  work.WriteFile("home/inbound/BOSS200.PNT",
                 CrLf({"; PASSWORD elm",
                       "Host,24001,240/200,Town,Otto_Boss,49-30-555555,9600,XA",
                       ",1,Twig,Town,Olga_Point,-Unpublished-,9600,MO"}));
  work.WriteFile(
      "home/inbound/REGION24.PNT",
      CrLf({"; PASSWORD oak",
            "Region,24100,Region_24,Land,Ingo_Node,49-40-222222,9600,XA"}));
  work.WriteFile("home/tesslin.not", CrLf({"Lists go out on Fridays."}));
  // crashmail keeps its high-water mark in 1.msg and never exports that
  // message; a keeper running it keeps this stand-in in the directory.
  work.WriteFile("home/netmail/1.msg", std::string(191, '\0'));

  const CommandResult run =
      RunCommand(home, {"TESSLIN=" + home}, TESSLIN_EXE, {"-I"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::map<std::string, std::string> stored;  // name -> bytes
  for (const auto& entry : std::filesystem::directory_iterator(netmail)) {
    // The MSGID serial store stays beside the messages, unread by the tosser.
    if (entry.path().extension() != ".msg") continue;
    stored[entry.path().filename().string()] =
        work.ReadFile("home/netmail/" + entry.path().filename().string());
  }
  ASSERT_EQ(stored.size(), 4u) << run.output;
  ASSERT_EQ(stored.count("4.msg"), 1u) << run.output;

  const std::string cm = work.Path("cm/");
  for (const char* dir : {"inbound", "outbound", "temp", "packets"}) {
    std::filesystem::create_directories(cm + dir);
  }
  const std::string prefs = cm + "crashmail.prefs";
  work.WriteFile("cm/crashmail.prefs",
                 "SYSOP \"Kim Keeper\"\n"
                 "LOGFILE \"" +
                     cm +
                     "crashmail.log\"\n"
                     "LOGLEVEL 3\n"
                     "INBOUND \"" +
                     cm +
                     "inbound\"\n"
                     "OUTBOUND \"" +
                     cm +
                     "outbound\"\n"
                     "TEMPDIR \"" +
                     cm +
                     "temp\"\n"
                     "CREATEPKTDIR \"" +
                     cm +
                     "temp\"\n"
                     "PACKETDIR \"" +
                     cm +
                     "packets\"\n"
                     "STATSFILE \"" +
                     cm +
                     "stats\"\n"
                     "DUPEFILE \"" +
                     cm +
                     "dupes\" 200\n"
                     "AKA 2:240/1.5\n"
                     "ROUTE \"*:*/*.*\" \"*:*/*.*\" 2:240/1.5\n"
                     "FILTER TYPE=NETMAIL\n"
                     "WRITELOG \"SEEN|%f|%o|%t|%d|%s\"\n"
                     "NETMAIL \"NETMAIL\" 2:240/1.5 MSG \"" +
                     netmail + "\"\n");
  const CommandResult scan =
      RunCommand(cm, {}, "crashmail", {"SETTINGS", prefs, "SCAN"});
  ASSERT_EQ(scan.exitCode, 0) << scan.output;

  // How crashmail read each message, in its own words.
  std::vector<std::string> seen;
  const std::string log = work.ReadFile("cm/crashmail.log");
  for (size_t at = log.find("SEEN|"); at != std::string::npos;
       at = log.find("SEEN|", at + 1)) {
    seen.push_back(log.substr(at + 5, log.find('\n', at) - at - 5));
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Tessaline V1.27 DOS|2:240/1.5|Anna Boss|2:240/100|"
                      "Notification of submit",
                      "Tessaline V1.27 DOS|2:240/1.5|Ingo Node|2:24/10.3|"
                      "Notification of submit",
                      "Tessaline V1.27 DOS|2:240/1.5|Otto Boss|2:240/200|"
                      "Notification of submit"}))
      << log;

  // What it wrote into its outbound.
  std::map<std::string, PackedMessage> exported;  // by addressee
  const std::string outbound = cm + "outbound";
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(outbound)) {
    if (!entry.is_regular_file()) continue;
    const std::string name =
        std::filesystem::relative(entry.path(), outbound).string();
    std::vector<PackedMessage> messages;
    ASSERT_TRUE(
        ReadPacket(work.ReadFile("cm/outbound/" + name), name, &messages))
        << name;
    for (const PackedMessage& message : messages) {
      exported[message.toName] = message;
    }
  }

  const std::string frame =
      "------------------------------ Please note ! "
      "------------------------------";
  const std::vector<std::string> info = {frame, "Lists go out on Fridays.",
                                         frame, ""};
  const std::string thanks =
      "Your pointlist update has been processed without errors - thank you !";
  auto lines = [&](std::vector<std::string> head,
                   std::vector<std::string> result) {
    head.push_back("\x01MSGID: 2:240/1.5 <serial>");
    head.push_back("\x01PID: Tessaline+ V1.27 DOS");
    head.insert(head.end(), result.begin(), result.end());
    head.insert(head.end(), info.begin(), info.end());
    head.push_back("--- Tessaline+ V1.27 DOS");
    return head;
  };
  const ExpectedReply expected[] = {
      {"Anna Boss", "00f00064.out", "2:240/100.0", 0x0001,
       lines({"\x01INTL 2:240/100 2:240/1",
              "\x01"
              "FMPT 5"},
             {thanks, ""})},
      {"Otto Boss", "00f000c8.cut", "2:240/200.0", 0x0003,
       lines({"\x01INTL 2:240/200 2:240/1",
              "\x01"
              "FMPT 5"},
             {"Error in pointlist update :", "",
              ";E Host,24001,240/200,Town,Otto_Boss,49-30-555555,9600,XA", "",
              "ER#02 - invalid or missing password !", "",
              "Please check your update and send it again - thank you !", ""})},
      {"Ingo Node", "0018000a.pnt/00000003.out", "2:24/10.3", 0x0001,
       lines({"\x01INTL 2:24/10 2:240/1",
              "\x01"
              "FMPT 5",
              "\x01TOPT 3"},
             {thanks, ""})},
  };
  ASSERT_EQ(exported.size(), std::size(expected));
  const std::regex serial("\x01MSGID: 2:240/1\\.5 [0-9a-f]{1,8}");
  for (const ExpectedReply& reply : expected) {
    SCOPED_TRACE(reply.toName);
    ASSERT_EQ(exported.count(reply.toName), 1u);
    const PackedMessage& message = exported[reply.toName];
    std::vector<std::string> text = TextLines(message.text);
    // crashmail adds its own trace line; everything else must stand as
    // tesslin wrote it.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](const std::string& line) {
                                return line.rfind("\x01Via ", 0) == 0;
                              }),
               text.end());
    EXPECT_EQ(message.packetFile, reply.packetFile);
    EXPECT_EQ(message.fromName, "Tessaline V1.27 DOS");
    EXPECT_EQ(message.subject, "Notification of submit");
    EXPECT_EQ(OriginOf(message, text), "2:240/1.5");
    EXPECT_EQ(DestinationOf(message, text), reply.destination);
    EXPECT_EQ(message.attribute, reply.attribute);
    for (std::string& line : text) {
      if (std::regex_match(line, serial))
        line = "\x01MSGID: 2:240/1.5 <serial>";
    }
    EXPECT_EQ(text, reply.lines);

    // The stored message it came from: same date, same text, and marked
    // sent by the tosser (the kill/sent, local and private bits kept).
    const auto source =
        std::find_if(stored.begin(), stored.end(), [&](const auto& file) {
          return file.second.size() > 190 &&
                 file.second.compare(36, reply.toName.size() + 1,
                                     reply.toName + '\0') == 0;
        });
    ASSERT_NE(source, stored.end());
    EXPECT_EQ(source->second.substr(144, 19), message.dateTime);
    EXPECT_EQ(message.text.find(
                  source->second.substr(190, source->second.size() - 191)),
              0u);
    const std::string after = work.ReadFile("home/netmail/" + source->first);
    ASSERT_GE(after.size(), 190u);
    EXPECT_EQ(WordAt(after, 186), 0x0180 | 0x0008 | reply.attribute);
  }
}

}  // namespace
}  // namespace tess::e2e
