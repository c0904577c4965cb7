#include "update/segment_checks.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "util/text.h"

namespace tess {

namespace {

constexpr int32_t kLargestFakenet = 99999999;
constexpr int32_t kLargestPointNumber = 65535;
constexpr std::string_view kOwnBbsFlag = "CM";
constexpr std::string_view kUnpublishedPhone = "-unpublished-";
constexpr std::string_view kPointFlags = "MO";
// Listed in place of a phone number by private and Internet-only systems.
constexpr std::string_view kUnpublishedUpper = "-UNPUBLISHED-";

// The nodelist findings are logged after the comparison, in this order.
constexpr ErrorBit kNodelistErrors[] = {kErrNodelistData, kErrNotListed,
                                        kErrNoNodelist};

enum class Report { kLogged, kSilent };

// Good for one update: the carried state starts empty and Check does not reset it. Context,
// settings and source are held by reference and must outlive the object.
class Checker {
 public:
  Checker(const Context& context, const UpdateSource& source)
      : context_(context), settings_(context.settings), source_(source) {}

  SegmentCheck Check(UpdateFile* update, NodelistLookup& nodelist);

 private:
  void Add(ErrorSet* set, ErrorBit bit, Report report = Report::kLogged) {
    *set |= bit;
    if (report == Report::kLogged) Log(bit);
  }
  void Log(ErrorBit bit) {
    context_.LogLine(LogLevel::kError,
                     settings_.replyTexts.Error(settings_.language, bit));
  }

  // An empty source password switches the check off, whatever the update carries. Otherwise the
  // match is exact, letter case included.
  bool WrongPassword(const UpdateFile& update) const {
    return !source_.password.empty() && update.password != source_.password;
  }
  // Zone OwnZone with the own net and node: where a boss goes whose
  // address cannot be read.
  NetAddress OwnNetBoss() const {
    NetAddress boss = settings_.ownAddress;
    boss.zone = static_cast<uint16_t>(settings_.ownZoneNumber);
    boss.point = 0;
    return boss;
  }
  // net/node in zone OwnZone.
  NetAddress InOwnZone(const std::string& netNode) const {
    // The colon and ".0" give the parser a zone separator and a point; the zone it reads is
    // replaced at once. Text that names no net comes out with net 0, which Check looks for later.
    NetAddress boss = ParseNetAddress(":" + netNode + ".0");
    boss.zone = static_cast<uint16_t>(settings_.ownZoneNumber);
    return boss;
  }

  SegmentCheck CheckEmpty(const UpdateFile& update);
  NetAddress HostSourceBoss(const SegmentLine& line, ErrorSet* set);
  NetAddress ExpandBossLine(SegmentLine* line, NodelistLookup& nodelist,
                            bool* listed);
  void CheckLater(SegmentLine* line);

  const Context& context_;
  const Settings& settings_;
  const UpdateSource& source_;
  std::string hostPhone_;
  std::string hostSpeed_;
  // Point numbers used under the current host or region line: at most a
  // segment's few hundred, looked through rather than hashed, so that a
  // line costs no allocation.
  std::vector<int32_t> points_;
};

SegmentCheck Checker::CheckEmpty(const UpdateFile& update) {
  SegmentCheck check;
  if (WrongPassword(update)) Add(&check.firstLineErrors, kErrPassword);
  Add(&check.firstLineErrors, kErrNoHostEntry);
  if (source_.kind == SourceKind::kRegion) {
    check.boss = source_.bossAddress;
  } else {
    check.boss = OwnNetBoss();
    check.replyTarget = ReplyTarget::kOwnSysop;
  }
  return check;
}

NetAddress Checker::HostSourceBoss(const SegmentLine& line, ErrorSet* set) {
  std::string name = line.systemName;
  if (!Contains(name, ":") && Contains(name, "/") && !Contains(name, ".")) {
    return InOwnZone(name);
  }
  Add(set, kErrNodeNumber);
  // Keep what can still name the boss: drop a zone in front and a point
  // behind.
  if (const size_t colon = name.rfind(':'); colon != std::string::npos) {
    // The last colon counts, but below it is the first dot: "1:2:240/1234.5.6" becomes
    // "240/1234.5.6" here and then "240/1234".
    name.erase(0, colon + 1);
  }
  if (const size_t dot = name.find('.'); dot != std::string::npos) {
    name.erase(dot);
  }
  // What names no net is sent to the keeper's own system in the end.
  return InOwnZone(name);
}

// Reads the address first, then replaces the line as a whole, so nothing of the Boss line survives
// in it.
NetAddress Checker::ExpandBossLine(SegmentLine* line, NodelistLookup& nodelist,
                                   bool* listed) {
  NetAddress boss = ParseNetAddress(line->systemName);
  if (boss.zone == 0) {
    boss.zone = static_cast<uint16_t>(settings_.ownZoneNumber);
  }
  boss.point = 0;

  SegmentLine host;
  host.kind = SegmentLineKind::kHost;
  // The number comes from the source, so the fakenet check of an expanded line can fail only when
  // the source's own number is out of range.
  host.number = std::to_string(source_.fakenet);
  host.systemName = std::to_string(boss.net) + "/" + std::to_string(boss.node);
  const std::string* entry = nodelist.FindEntry(boss);
  *listed = entry != nullptr;
  if (entry != nullptr) {
    const NodelistFields fields = SplitNodelistFields(*entry);
    host.location = CutTo(fields.location, kLocationWidth);
    host.sysopName = CutTo(fields.sysopName, kSysopNameWidth);
    host.phone = CutTo(fields.phone, kPhoneWidth);
    host.speed = CutTo(fields.speed, kSpeedWidth);
    host.flags = CutTo(fields.flags, kFlagsWidth);
  }
  *line = std::move(host);
  return boss;
}

// Host and region lines renew the carried state, point lines use it. The line's errors are
// assigned at the end, not added to what was there.
void Checker::CheckLater(SegmentLine* line) {
  ErrorSet set = 0;
  switch (line->kind) {
    case SegmentLineKind::kHost: {
      const int32_t fakenet = TextToInt32(line->number);
      if (fakenet < 1 || fakenet > kLargestFakenet) Add(&set, kErrFakenet);
      if (source_.kind == SourceKind::kHost &&
          !Contains(line->systemName, "/")) {
        Add(&set, kErrNodeNumber);
      }
      if (!IsValidPhone(line->phone)) Add(&set, kErrPhone);
      if (!IsValidSpeed(line->speed, settings_.speedList)) {
        Add(&set, kErrSpeed);
      }
      // Taken over even when faulty: below a host line whose speed 14400 failed ER#07, points
      // without "CM" still get 14400.
      hostPhone_ = line->phone;
      hostSpeed_ = line->speed;
      points_.clear();
      break;
    }
    case SegmentLineKind::kRegion:
      hostPhone_ = line->phone;
      hostSpeed_ = line->speed;
      points_.clear();
      break;
    default: {
      const int32_t point = TextToInt32(line->number);
      // Numbers are compared by value, so "01" after "1" is a duplicate. Only accepted numbers are
      // recorded.
      if (point < 1 || point > kLargestPointNumber ||
          std::find(points_.begin(), points_.end(), point) != points_.end()) {
        Add(&set, kErrPointNumber);
      } else {
        points_.push_back(point);
      }
      // Letter case does not matter: "xa,cm" marks a BBS too. Such a line keeps its fields, while
      // the other branch overwrites phone, speed and flags without checking them.
      if (ContainsUpperCase(line->flags, kOwnBbsFlag)) {
        if (!IsValidPhone(line->phone)) Add(&set, kErrPointPhone);
        if (!IsValidSpeed(line->speed, settings_.speedList)) {
          Add(&set, kErrSpeed, Report::kSilent);
        }
      } else {
        line->phone = settings_.pointPhoneFromHost
                          ? hostPhone_
                          : std::string(kUnpublishedPhone);
        line->speed = hostSpeed_;
        line->flags = kPointFlags;
      }
      break;
    }
  }
  line->errors = set;
}

SegmentCheck Checker::Check(UpdateFile* update, NodelistLookup& nodelist) {
  if (update->lines.empty()) return CheckEmpty(*update);

  SegmentCheck check;
  SegmentLine& first = update->lines.front();
  // A segment in the 4D form is read as the one in the 3D form it stands
  // for.
  std::optional<NetAddress> fourDBoss;
  bool listed = true;
  if (first.kind == SegmentLineKind::kBoss &&
      source_.kind == SourceKind::kHost) {
    fourDBoss = ExpandBossLine(&first, nodelist, &listed);
  }

  ErrorSet set = 0;
  if (WrongPassword(*update)) Add(&set, kErrPassword);
  // An expanded Boss line is a host line by now and passes; one from a REGION source still has its
  // old kind.
  if (first.kind == SegmentLineKind::kPoint ||
      first.kind == SegmentLineKind::kBoss) {
    Add(&set, kErrNoHostEntry);
  }
  const int32_t fakenet = TextToInt32(first.number);
  if (fakenet < 1 || fakenet > kLargestFakenet || fakenet != source_.fakenet) {
    Add(&set, kErrFakenet);
  }
  // A foreign zone is kept in the address, so the nodelist is searched for the boss that was
  // named.
  if (fourDBoss) {
    check.boss = *fourDBoss;
    if (check.boss.zone != settings_.ownZoneNumber) {
      Add(&set, kErrNodeNumber);
    }
  } else if (source_.kind == SourceKind::kRegion) {
    check.boss = source_.bossAddress;
  } else {
    check.boss = HostSourceBoss(first, &set);
  }
  // The fields of a boss the nodelist does not list were never written by
  // anyone: only the comparison speaks of them.
  if (listed) {
    if (!IsValidPhone(first.phone)) Add(&set, kErrPhone);
    if (!IsValidSpeed(first.speed, settings_.speedList)) Add(&set, kErrSpeed);
  }
  hostPhone_ = first.phone;
  hostSpeed_ = first.speed;

  NodelistComparison comparison =
      nodelist.CompareWithNodelist(check.boss, first.sysopName, first.phone);
  // firstLineErrors is still 0 here and accepted() therefore true: a caller has to test undecided
  // first.
  if (comparison.undecided) {
    check.undecided = true;
    return check;
  }
  set |= comparison.errors;
  check.listedAs = std::move(comparison.listedAs);
  for (ErrorBit bit : kNodelistErrors) {
    if (set & bit) Log(bit);
  }
  // Comes after the comparison, which has to see the address the update gave and not its
  // replacement.
  if (check.boss.net == 0) {
    check.boss = OwnNetBoss();
    check.replyTarget = ReplyTarget::kOwnSysop;
  }
  first.errors = set;
  check.firstLineErrors = set;
  // One error is enough to leave the later lines unchecked and not rewritten.
  if (set != 0) return check;

  for (size_t i = 1; i < update->lines.size(); ++i) {
    CheckLater(&update->lines[i]);
  }
  return check;
}

}  // namespace

bool IsValidPhone(std::string_view phone) {
  if (UpperCase(phone) == kUnpublishedUpper) return true;
  return std::all_of(phone.begin(), phone.end(),
                     [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

bool IsValidSpeed(std::string_view speed,
                  const std::vector<std::string>& speedList) {
  // Matters when the speed list itself holds an empty entry, which would otherwise match.
  if (speed.empty()) return false;
  return std::find(speedList.begin(), speedList.end(), speed) !=
         speedList.end();
}

SegmentCheck CheckSegment(const Context& context, const UpdateSource& source,
                          UpdateFile* update, NodelistLookup& nodelist) {
  return Checker(context, source).Check(update, nodelist);
}

}  // namespace tess
