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
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "compile/publication_day.h"
#include "context/settings.h"
#include "e2e_support.h"
#include "log_entries.h"
#include "platform/env.h"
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

// A crashmail set up in the directory `cm` (ending in "/") for the
// AKA `aka`, reading `netmail` as its *.msg netmail area and logging every
// message it handles as "SEEN|from|from address|to|to address|subject".
// Gives the path of its configuration.
std::string WritePrefs(const std::string& cm, const std::string& aka,
                       const std::string& netmail) {
  for (const char* dir : {"inbound", "outbound", "temp", "packets"}) {
    std::filesystem::create_directories(cm + dir);
  }
  const std::string prefs = cm + "crashmail.prefs";
  std::string text = "SYSOP \"Kim Keeper\"\n";
  for (const auto& [keyword, name] :
       {std::pair{"LOGFILE", "crashmail.log"}, std::pair{"INBOUND", "inbound"},
        std::pair{"OUTBOUND", "outbound"}, std::pair{"TEMPDIR", "temp"},
        std::pair{"CREATEPKTDIR", "temp"}, std::pair{"PACKETDIR", "packets"},
        std::pair{"STATSFILE", "stats"}}) {
    text += std::string(keyword) + " \"" + cm + name + "\"\n";
  }
  text +=
      "LOGLEVEL 3\n"
      "DUPEFILE \"" +
      cm +
      "dupes\" 200\n"
      "AKA " +
      aka +
      "\n"
      "ROUTE \"*:*/*.*\" \"*:*/*.*\" " +
      aka +
      "\n"
      "FILTER TYPE=NETMAIL\n"
      "WRITELOG \"SEEN|%f|%o|%t|%d|%s\"\n"
      "NETMAIL \"NETMAIL\" " +
      aka + " MSG \"" + netmail + "\"\n";
  std::ofstream(prefs, std::ios::binary) << text;
  return prefs;
}

// What crashmail's log says it handled, in its own words, sorted.
std::vector<std::string> SeenLines(const std::string& log) {
  std::vector<std::string> seen;
  for (size_t at = log.find("SEEN|"); at != std::string::npos;
       at = log.find("SEEN|", at + 1)) {
    seen.push_back(log.substr(at + 5, log.find('\n', at) - at - 5));
  }
  std::sort(seen.begin(), seen.end());
  return seen;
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
  const std::string prefs = WritePrefs(cm, "2:240/1.5", netmail);
  const CommandResult scan =
      RunCommand(cm, {}, "crashmail", {"SETTINGS", prefs, "SCAN"});
  ASSERT_EQ(scan.exitCode, 0) << scan.output;

  // How crashmail read each message, in its own words.
  const std::string log = work.ReadFile("cm/crashmail.log");
  EXPECT_EQ(SeenLines(log),
            (std::vector<std::string>{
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

// The keeper of region 24 sends the compiled lists on to the zone.  With
// -A the archive goes, without it the list; crashmail exports each
// file-attach and names the file in the flow file of its flavour.
TEST(CrashmailTest, SubmittedListsLeaveAsFileAttachesOfTheirFlavour) {
  TESSLINE_REQUIRE_TOOL("crashmail");
  const PublicationDay day =
      ComputePublicationDay(Env::Default().Now(), kNoPublishDay);
  const std::string archiveDigits = day.dayText.substr(1);
  struct Case {
    std::vector<std::string> options;
    std::string file4D;  // in the list directory
    std::string file3D;
  };
  const Case cases[] = {
      {{"-N", "-A"},
       "PNTLST4D.Z" + archiveDigits,
       "PNTLST3D.Z" + archiveDigits},
      {{"-N"}, "PNTLST4D." + day.dayText, "PNTLST3D." + day.dayText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back());
    ScopedTempDir work;
    const std::string home = work.Path("h/");
    const std::string netmail = work.Path("h/nm/");
    // A stand-in archiver: the archive is a copy of the list.
    work.WriteFile("h/arc", "#!/bin/sh\ncp \"$2\" \"$1\"\n");
    std::filesystem::permissions(work.Path("h/arc"),
                                 std::filesystem::perms::owner_all);
    work.WriteFile(
        "h/TESSLIN.CFG",
        CrLf({"ADDRESS 2:240/1", "ZONE 2", "NAME TEST", "NETMAIL nm",
              "PNTLIST l", "PLIST3D PNTLST3D", "PLIST4D PNTLST4D",
              "KILLSENT TRUE", "ARC_CMD " + work.Path("h/arc"), "ARC_EXT Z",
              "SUBMIT 2:2/20 4D CRASH", "submit 2:2/21 3d hold direct"}));
    work.WriteFile("h/nm/1.msg", std::string(191, '\0'));

    const CommandResult run =
        RunCommand(home, {"TESSLIN=" + home}, TESSLIN_EXE, c.options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string sent4D = work.Path("h/l/" + c.file4D);
    const std::string sent3D = work.Path("h/l/" + c.file3D);
    ASSERT_LE(sent4D.size(), 71u) << "a temporary directory this deep "
                                     "leaves no room in the subject";
    const std::vector<std::string> log =
        LogEntries(work.ReadFile("h/TESSLIN.LOG"));
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "# Submitting " + sent4D + " to 2:2/20"),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "# Submitting " + sent3D + " to 2:2/21"),
              log.end());

    const std::string cm = work.Path("cm/");
    const std::string prefs = WritePrefs(cm, "2:240/1", netmail);
    const CommandResult scan =
        RunCommand(cm, {}, "crashmail", {"SETTINGS", prefs, "SCAN"});
    ASSERT_EQ(scan.exitCode, 0) << scan.output;
    EXPECT_EQ(SeenLines(work.ReadFile("cm/crashmail.log")),
              (std::vector<std::string>{
                  "Tessaline V1.27 DOS|2:240/1|SysOp|2:2/20|" + sent4D,
                  "Tessaline V1.27 DOS|2:240/1|SysOp|2:2/21|" + sent3D}));

    // Crash for 2:2/20, hold for 2:2/21: a packet with the message and a
    // flow file whose one line names the file, as crashmail keeps it.
    const struct {
      std::string flowFile, packet, sent;
    } flows[] = {{"00020014.clo", "00020014.cut", sent4D},
                 {"00020015.hlo", "00020015.hut", sent3D}};
    for (const auto& flow : flows) {
      SCOPED_TRACE(flow.flowFile);
      std::vector<PackedMessage> messages;
      ASSERT_TRUE(ReadPacket(work.ReadFile("cm/outbound/" + flow.packet),
                             flow.packet, &messages));
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].toName, "SysOp");
      EXPECT_EQ(messages[0].subject,
                std::filesystem::path(flow.sent).filename().string());
      std::string line = work.ReadFile("cm/outbound/" + flow.flowFile);
      ASSERT_FALSE(line.empty());
      line = line.substr(0, line.find_first_of("\r\n"));
      // A mark of what to do with the file once sent may stand in front.
      if (line.find_first_of("^#~") == 0) line.erase(0, 1);
      EXPECT_EQ(std::filesystem::path(line).filename(),
                std::filesystem::path(flow.sent).filename());
      std::ifstream in(line, std::ios::binary);
      const std::string named((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      EXPECT_EQ(
          named,
          work.ReadFile("h/l/" +
                        std::filesystem::path(flow.sent).filename().string()));
    }
  }
}

// Nothing goes that cannot be attached or was not published in this run;
// a "! " line says so, and the rest of the run goes on.
TEST(CrashmailTest, WhatCannotBeSubmittedIsNamedAndNotSent) {
  TESSLINE_POSIX_ONLY(::tess::PosixNeed::kShell);
  const PublicationDay day =
      ComputePublicationDay(Env::Default().Now(), kNoPublishDay);
  struct Case {
    const char* name;
    std::string listDir;
    bool list4DIsADirectory;
    std::string warning;  // behind the list directory's full path
  };
  const std::string deep(60, 'd');
  const Case cases[] = {
      {"path too long", deep, false,
       "! Path longer than the 71 characters of a subject, not submitted: "},
      {"list not published", "l", true,
       "! 4D list not published in this run, not submitted to 2:2/20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir work;
    const std::string home = work.Path("h/");
    work.WriteFile("h/TESSLIN.CFG",
                   CrLf({"ADDRESS 2:240/1", "ZONE 2", "NAME TEST", "NETMAIL nm",
                         "PNTLIST " + c.listDir, "PLIST3D PNTLST3D",
                         "PLIST4D PNTLST4D", "SUBMIT 2:2/20 4D"}));
    std::filesystem::create_directories(work.Path("h/nm"));
    if (c.list4DIsADirectory) {
      std::filesystem::create_directories(
          work.Path("h/" + c.listDir + "/PNTLST4D." + day.dayText));
    }
    const CommandResult run =
        RunCommand(home, {"TESSLIN=" + home}, TESSLIN_EXE, {"-N"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> log =
        LogEntries(work.ReadFile("h/TESSLIN.LOG"));
    std::string expected = c.warning;
    if (!c.list4DIsADirectory) {
      expected += work.Path("h/" + c.listDir + "/PNTLST4D." + day.dayText) +
                  " to 2:2/20";
    }
    EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end())
        << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(work.Path("h/nm")));
  }
}

// The keeper's notices reach a real tosser: crashmail scans the netmail
// directory and the announcement's *.msg echo area, puts the reminder into
// a netmail packet to its boss and the announcement into a packet to the
// uplink the area is exported to, under that area's AREA line, its origin
// line intact.
TEST(CrashmailTest, TheRemindersAndTheAnnouncementLeaveAsATosserSendsThem) {
  TESSLINE_REQUIRE_TOOL("crashmail");
  ScopedTempDir work;
  const std::string home = work.Path("h/");
  work.WriteFile(
      "h/TESSLIN.CFG",
      CrLf({"ADDRESS 2:240/1", "ZONE 2", "NAME REGION24", "NETMAIL nm",
            "UPDATE up", "WASTE waste", "INBOUND in", "PNTLIST l",
            "PLIST3D PNTLST3D", "PLIST4D PNTLST4D", "STALEDAYS 30",
            "REMIND TRUE", "ANNOUNCE echo Pointlist_Readers",
            "HOST 24000 BOSS100.PNT a"}));
  work.WriteFile("h/up/BOSS100.PNT",
                 CrLf({"Host,24000,240/100,Town,Anna_Boss,49-30-1234567,9600,"
                       "XA",
                       ",1,Desk,Town,Pat_Point,-Unpublished-,9600,MO"}));
  // Accepted two months ago.
  std::filesystem::last_write_time(
      work.Path("h/up/BOSS100.PNT"),
      std::filesystem::file_time_type::clock::now() -
          std::chrono::hours(24 * 60));
  // crashmail's high-water marks, kept in 1.msg of each area.
  work.WriteFile("h/nm/1.msg", std::string(191, '\0'));
  work.WriteFile("h/echo/1.msg", std::string(191, '\0'));

  const CommandResult run =
      RunCommand(home, {"TESSLIN=" + home}, TESSLIN_EXE, {"-N"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(std::filesystem::exists(work.Path("h/nm/2.msg"))) << run.output;
  ASSERT_TRUE(std::filesystem::exists(work.Path("h/echo/2.msg"))) << run.output;
  const std::string announcement = work.ReadFile("h/echo/2.msg");

  const std::string cm = work.Path("cm/");
  for (const char* dir : {"inbound", "outbound", "temp", "packets"}) {
    std::filesystem::create_directories(cm + dir);
  }
  std::string prefs = "SYSOP \"Kim Keeper\"\n";
  for (const auto& [keyword, name] :
       {std::pair{"LOGFILE", "crashmail.log"}, std::pair{"INBOUND", "inbound"},
        std::pair{"OUTBOUND", "outbound"}, std::pair{"TEMPDIR", "temp"},
        std::pair{"CREATEPKTDIR", "temp"}, std::pair{"PACKETDIR", "packets"},
        std::pair{"STATSFILE", "stats"}}) {
    prefs += std::string(keyword) + " \"" + cm + name + "\"\n";
  }
  prefs += "LOGLEVEL 3\nDUPEFILE \"" + cm +
           "dupes\" 200\n"
           "AKA 2:240/1\n"
           "NODE 2:240/99 \"\" \"\"\n"
           "ROUTE \"*:*/*.*\" \"*:*/*.*\" 2:240/1\n"
           "NETMAIL \"NETMAIL\" 2:240/1 MSG \"" +
           work.Path("h/nm") +
           "\"\n"
           "AREA \"REGION24.POINTS\" 2:240/1 MSG \"" +
           work.Path("h/echo") +
           "\"\n"
           "EXPORT 2:240/99\n";
  work.WriteFile("cm/crashmail.prefs", prefs);
  const CommandResult scan = RunCommand(
      cm, {}, "crashmail", {"SETTINGS", cm + "crashmail.prefs", "SCAN"});
  ASSERT_EQ(scan.exitCode, 0) << scan.output;

  std::map<std::string, PackedMessage> exported;  // by packet file
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(cm + "outbound")) {
    if (!entry.is_regular_file()) continue;
    const std::string name =
        std::filesystem::relative(entry.path(), cm + "outbound").string();
    std::string bytes = work.ReadFile("cm/outbound/" + name);
    // Echomail is packed into PACKETDIR and sent by a flow file naming it
    // (behind a mark of what to do with it once sent).
    if (name.ends_with(".flo")) {
      std::string packet = bytes.substr(0, bytes.find_first_of("\r\n"));
      if (packet.find_first_of("^#~") == 0) packet.erase(0, 1);
      std::ifstream in(packet, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in),
                   std::istreambuf_iterator<char>());
    }
    std::vector<PackedMessage> messages;
    ASSERT_TRUE(ReadPacket(bytes, name, &messages)) << name;
    for (const PackedMessage& message : messages) exported[name] = message;
  }
  ASSERT_EQ(exported.size(), 2u) << work.ReadFile("cm/crashmail.log");

  // The reminder: netmail to the boss.
  ASSERT_EQ(exported.count("00f00064.out"), 1u);
  const PackedMessage& reminder = exported["00f00064.out"];
  EXPECT_EQ(reminder.toName, "Anna Boss");
  EXPECT_EQ(reminder.subject, "Reminder: pointlist segment BOSS100.PNT");
  const std::vector<std::string> reminderLines = TextLines(reminder.text);
  EXPECT_EQ(Kludge(reminderLines, "INTL "), "2:240/100 2:240/1");
  EXPECT_NE(std::find(reminderLines.begin(), reminderLines.end(),
                      "If it is still current, please send it again - "
                      "thank you !"),
            reminderLines.end());

  // The announcement: echomail to the uplink, in its area.
  ASSERT_EQ(exported.count("00f00063.flo"), 1u);
  const PackedMessage& echo = exported["00f00063.flo"];
  EXPECT_EQ(echo.toName, "Pointlist Readers");
  EXPECT_EQ(echo.fromName, "Tessaline V1.27 DOS");
  EXPECT_EQ(echo.subject,
            announcement.substr(72, announcement.find('\0', 72) - 72));
  const std::vector<std::string> lines = TextLines(echo.text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "AREA:REGION24.POINTS");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " * Origin: Tessaline+ V1.27 DOS (2:240/1)"),
            lines.end());
  EXPECT_EQ(Kludge(lines, "INTL "), "");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Stale segments: BOSS100.PNT 2:240/100"),
            lines.end());
  // The text as written, between the AREA line and what the tosser adds.
  const std::string written =
      announcement.substr(190, announcement.size() - 191);
  EXPECT_NE(echo.text.find(written), std::string::npos);
}

}  // namespace
}  // namespace tess::e2e
