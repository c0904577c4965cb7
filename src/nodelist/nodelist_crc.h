// Whether a nodelist is whole, by the CRC its header line carries.
//
// A nodelist's first line ends in the CRC of everything behind it:
//
//   ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616"
//
// the decimal number behind the last ':' (blanks around it allowed; read
// in core/list_header.h).  The CRC is the lists' own (core/list_crc.h) over
// every line after the first, each counted with CR LF whatever ends it in the
// file (nodelists travel with bare LF too), up to a ^Z or the end of the file.
// A last line without a line end is counted with CR LF as well.
//
// A first line without such a number is a hand-made nodelist: nothing can
// be said about its being whole.  A number of more than five digits or
// above 65535 is a CRC that matches no body.

#ifndef TESSLINE_NODELIST_NODELIST_CRC_H_
#define TESSLINE_NODELIST_NODELIST_CRC_H_

#include <string_view>

namespace tess {

enum class NodelistCrc {
  kNone,     // the header has no CRC (a hand-made nodelist)
  kMatches,  // the body is what the header says
  kWrong,    // it is not: cut short, still being written, or damaged
};

// `text`: the bytes of a nodelist file as read.  The body is summed only
// when the header has a CRC.
NodelistCrc CheckNodelistCrc(std::string_view text);

}  // namespace tess

#endif  // TESSLINE_NODELIST_NODELIST_CRC_H_
