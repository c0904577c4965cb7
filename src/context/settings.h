// Every process-wide setting of a run: the flavour and home directory, the
// command-line options and the configuration file's settings, with the
// list of update sources.  Filled once at start-up, read as const after.

#ifndef TESSLINE_CONTEXT_SETTINGS_H_
#define TESSLINE_CONTEXT_SETTINGS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "context/flavour.h"
#include "context/reply_texts.h"
#include "util/language.h"
#include "util/net_address.h"

namespace tess {

inline constexpr size_t kMaxUpdateSources = 1000;
inline constexpr size_t kMaxInboundDirs = 3;
inline constexpr size_t kMaxSpeeds = 20;
inline constexpr size_t kMaxSpeedLength = 6;
// A password is cut to this width: a source's in the configuration as an
// update's on its PASSWORD line, so the two compare as cut alike.
inline constexpr size_t kMaxPasswordLength = 8;
inline constexpr int kNoPublishDay = 7;

// The kind of a HOST, REGION or DATA line of the configuration.
enum class SourceKind : uint8_t { kData, kHost, kRegion };

// One DATA, HOST or REGION line of the configuration, in file order.
struct UpdateSource {
  SourceKind kind = SourceKind::kData;
  int32_t fakenet = 0;     // the boss's fakenet number (-1 for DATA)
  std::string fileName;    // DATA: the literal 3D list line; else the update
                           // file's name as configured
  NetAddress bossAddress;  // REGION only
  std::string password;    // upper case, at most 8 characters; may be empty
};

// One SUBMIT line: after a compile that published them, the named lists
// (both when the line names neither) go to `address` as file-attach
// netmail, with the attributes the line names.
struct Submission {
  NetAddress address;
  bool list3D = false;
  bool list4D = false;
  bool crash = false;
  bool hold = false;
  bool direct = false;
};

// One ANNOUNCE line: after a compile that published lists, one echomail
// message about them goes into the *.MSG echo area `directory` (ends in
// "/"), to `toName` ("All" unless the line names another; "_" stands for
// a blank).
struct Announcement {
  std::string directory;
  std::string toName;
};

// The command line (defaults in brackets in the usage screen).
struct Options {
  std::string configFileName;     // -C, else HomeDir + "TESSLIN.CFG"
  std::string logFileName;        // -L, else HomeDir + "TESSLIN.LOG"
  bool compileLists = false;      // -N or -A
  bool packLists = false;         // -A
  bool sendInfoFile = false;      // -I
  bool makeDiffs = false;         // -D
  bool waitForOtherCopy = false;  // -W
  uint16_t waitSeconds = 30;      // -W<n>
  bool showOverview = false;      // -S: the region at a glance, nothing
                                  // written
  bool testRun = false;           // -T: change nothing on disk
  std::string testRunDirectory;   // -T<dir>: where its files go; "" none
};

struct Settings {
  Flavour flavour = Flavour::kDos;
  std::string homeDir;  // ends in "/"
  Options options;

  // Directories end in "/" once the configuration has been read; an unset
  // one stays empty, and archiveDir defaults to listDir.
  std::string updateDir;                 // UPDATE
  std::string wasteDir;                  // WASTE
  std::string listName;                  // NAME
  std::string ownZone;                   // ZONE, at most 5 characters
  int32_t ownZoneNumber = 0;             // ZONE by the number rule
  std::vector<std::string> inboundDirs;  // INBOUND, at most 3, each with "/"
  NetAddress ownAddress;                 // ADDRESS
  std::string netmailDir;                // NETMAIL
  std::string listDir;                   // PNTLIST
  std::string list3DName;                // PLIST3D
  std::string list4DName;                // PLIST4D
  std::string diff3DName;                // PDIFF3D
  std::string diff4DName;                // PDIFF4D
  std::string prologFile;       // CPRIGHT, completed with homeDir when relative
  std::string epilogFile;       // EPILOG, likewise
  std::string fakenetListFile;  // FAKELIST, likewise
  int publishDay = kNoPublishDay;   // PUBLISH: 0 Sunday .. 6 Saturday, 7 none
  bool withComments = false;        // COMMENTS
  bool includeFakenetList = true;   // INCLFAKE
  bool killSentReplies = false;     // KILLSENT
  bool pointPhoneFromHost = false;  // PNTPHONE
  bool errorCrashFlag = false;      // ERRCRASH: replies with errors go crash
  bool dropGoneBosses = false;      // DROPGONE: lists leave out bosses that
                                    // left the nodelist
  int staleDays = 0;                // STALEDAYS: age of a stored segment
                                    // worth a warning; 0 for none
  bool remindBosses = false;        // REMIND: stale segments' bosses are
                                    // reminded by netmail
  int keepDays = 0;                 // KEEPDAYS: age of lists, pointdiffs and
                                    // archives deleted; 0 keeps all
  std::vector<std::string> speedList;  // SPEED; 300, 2400, 9600 by default
  std::string dosArcCommand;           // ARC_CMD
  std::string dosArcExtension;  // ARC_EXT, one upper-case character or ""
  std::string os2ArcCommand;    // OS2_ARC_CMD
  std::string os2ArcExtension;  // OS2_ARC_EXT
  std::string archiveDir;       // ARCLIST
  std::vector<UpdateSource> updateSources;  // at most 1000
  std::string nodelistName;                 // NODELIST: path and base name
  std::vector<Submission> submissions;      // SUBMIT, in file order
  std::vector<Announcement> announcements;  // ANNOUNCE, in file order
  ReplyTexts replyTexts;  // built-in texts, ERRMSG replacements
  Language language = Language::kEnglish;  // LANGUAGE

  // The archiver pair of the running flavour.
  std::string arcCommand;
  std::string arcExtension;

  // The version tag of the running flavour, "V1.27 DOS" or "V1.27 OS/2".
  std::string_view versionTag() const { return VersionTag(flavour); }
};

}  // namespace tess

#endif  // TESSLINE_CONTEXT_SETTINGS_H_
