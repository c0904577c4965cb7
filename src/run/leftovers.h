// What a killed run leaves behind in the program's directories, found and
// removed by the next run: files under temporary names (temporary_name.h)
// whose process ran on this host and runs no more, and the work files of
// a compile.  Files of a run still at work, of runs on other hosts and of
// other programs are never touched: a temporary name says whose it is, and
// a work file is named by this configuration alone.

#ifndef TESSLINE_RUN_LEFTOVERS_H_
#define TESSLINE_RUN_LEFTOVERS_H_

#include <map>
#include <string>
#include <vector>

#include "context/context.h"

namespace tess {

// The names of the entries other than directories in each directory
// searched, without the leftovers removed: what a later step would read
// from the same directory again.
using DirectoryListings = std::map<std::string, std::vector<std::string>>;

// Removes the leftover temporary files in each of `directories` (each
// ending in "/", or "" for the current directory; one named twice is
// searched once) and each of `workFiles` that exists (any letter case).
// Every file removed, or found and not removable, gets one "! " line.
// Each directory searched is read once; its listing is returned.
DirectoryListings RemoveLeftovers(const Context& context,
                                  const std::vector<std::string>& directories,
                                  const std::vector<std::string>& workFiles);

}  // namespace tess

#endif  // TESSLINE_RUN_LEFTOVERS_H_
