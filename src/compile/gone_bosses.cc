/*
 * Settles once, at construction, whether a nodelist index can be used, then judges each stored
 * host line against it. A null `index_` is the only switch: Check then returns kListed before it
 * parses anything, so nobody is reported. Check only logs and returns the standing; leaving the
 * boss out is up to its caller.
 */
#include "compile/gone_bosses.h"

#include <string>

#include "segment/segment_line.h"

namespace tess {

namespace {

constexpr Localized kNoNodelist{"No nodelist to be read at ",
                                "Keine Nodeliste lesbar unter "};
constexpr Localized kNoNodelistEnd{", bosses not looked up.",
                                   ", Bosse nicht geprueft."};
constexpr Localized kNoNodelistSet{"NODELIST not set, bosses not looked up.",
                                   "NODELIST nicht gesetzt, Bosse nicht "
                                   "geprueft."};
constexpr Localized kBossLead{"Boss ", "Boss "};
constexpr Localized kNotListed{": not in the nodelist",
                               ": nicht in der Nodeliste"};
constexpr Localized kListedDown{": listed Down in the nodelist",
                                ": in der Nodeliste als Down gefuehrt"};
constexpr Localized kLeftOut{", left out of the lists",
                             ", in den Listen weggelassen"};

}  // namespace

GoneBosses::GoneBosses(const Context& context, NewestNodelist& nodelist)
    : context_(context) {
  if (context.settings.nodelistName.empty()) {
    context.LogLine(LogLevel::kWarning, context.Text(kNoNodelistSet));
    return;
  }
  const int error = nodelist.Index(&index_);
  // The nodelist has said why (newest_nodelist.h); a boss missing from a
  // list that is cut short has not left.
  if (!nodelist.complete()) index_ = nullptr;
  // Error 0 with a null index means the nodelist was read but is not complete, which needs no
  // second message; only a read error is logged here, with the path.
  if (index_ != nullptr || error == 0) return;
  context.LogLine(LogLevel::kWarning,
                  std::string(context.Text(kNoNodelist)) + nodelist.path() +
                      std::string(context.Text(kNoNodelistEnd)));
}

BossStanding GoneBosses::Check(std::string_view hostLine,
                               std::string_view fileName) {
  if (!index_) return BossStanding::kListed;
  const Settings& settings = context_.settings;
  const NodelistFields fields = SplitNodelistFields(hostLine);
  NetAddress boss = ParseNetAddress(fields.systemName);
  // A host line holds only net/node, so the zone comes from the settings: "Host,24853,249/100,..."
  // in zone 2 is looked up as 2:249/100. The point is cleared because the boss itself is sought.
  boss.zone = static_cast<uint16_t>(settings.ownZoneNumber);
  boss.point = 0;

  const BossStanding standing = index_->StandingOf(boss);
  if (standing == BossStanding::kListed) return standing;

  std::string text(context_.Text(kBossLead));
  text += FormatAddress3D(boss);
  text += " (";
  text += fileName;
  text += ")";
  text +=
      context_.Text(standing == BossStanding::kDown ? kListedDown : kNotListed);
  if (settings.dropGoneBosses) text += context_.Text(kLeftOut);
  context_.LogLine(LogLevel::kWarning, text);
  return standing;
}

}  // namespace tess
