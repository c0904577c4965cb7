// The CRC in the header of a pointlist or a nodelist: CRC-16/XMODEM
// (generator 0x1021, start value 0, most significant bit first, no
// reflection, no final inversion) over every byte of the list after the
// header line's CR LF.  Its check value for the nine ASCII digits
// "123456789" is 0x31C3 (12739).  The lists this program writes are summed
// here, and so are the nodelists it reads (nodelist/nodelist_crc.h); the
// header line that carries the CRC is written and read in list_header.h.

#ifndef TESSLINE_LISTFILE_LIST_CRC_H_
#define TESSLINE_LISTFILE_LIST_CRC_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tess {

// Continues `crc` over the bytes; start a new CRC with 0.
uint16_t UpdateListCrc(uint16_t crc, std::string_view bytes);

// The list CRC of the whole file, read in blocks of 64 KiB.  0 on
// success with *crc set; otherwise the error of opening or reading, and
// *crc is left as it was.
[[nodiscard]] int ComputeFileCrc(FileSystem& files, const std::string& path,
                                 uint16_t* crc);

}  // namespace tess

#endif  // TESSLINE_LISTFILE_LIST_CRC_H_
