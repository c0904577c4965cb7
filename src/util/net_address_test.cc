/*
 * Holds the parser and the two printers to one another: a table of texts gives the four fields and
 * both printed forms, the largest fields fix the widest output, and printed addresses are read
 * back in.
 */
#include "util/net_address.h"

#include <gtest/gtest.h>

#include <string>

namespace tess {
namespace {

TEST(NetAddressTest, FreshAddressIsZero) {
  EXPECT_EQ(NetAddress{}, (NetAddress{0, 0, 0, 0}));
  EXPECT_EQ(FormatAddress4D(NetAddress{}), "0:0/0.0");
  EXPECT_EQ(FormatAddress3D(NetAddress{}), "0:0/0");
}

TEST(NetAddressTest, ParseAndFormat) {
  struct Case {
    std::string text;
    NetAddress address;
    std::string form4D;
    std::string form3D;
  };
  // A field keeps 16 bits, so 65536 reads as 0, 70000 as 70000 - 65536 = 4464 and -1 as 65535.
  // Only the first dot divides node from point: in "2:240/100.5.7" the point piece is "5.7", which
  // is no whole number and so reads as 0.
  const Case cases[] = {
      {"2:240/100.5", {2, 240, 100, 5}, "2:240/100.5", "2:240/100"},
      {"2:240/100.5@fidonet", {2, 240, 100, 5}, "2:240/100.5", "2:240/100"},
      {" 2 : 240 / 100 . 5 @ fido net",
       {2, 240, 100, 5},
       "2:240/100.5",
       "2:240/100"},
      // Everything behind the first "@" goes, even another address.
      {"2:240/100@fidonet@1:2/3", {2, 240, 100, 0}, "2:240/100.0", "2:240/100"},
      {"2:240/100", {2, 240, 100, 0}, "2:240/100.0", "2:240/100"},
      {"240/100", {0, 240, 100, 0}, "0:240/100.0", "0:240/100"},
      {"100", {0, 0, 100, 0}, "0:0/100.0", "0:0/100"},
      {"", {0, 0, 0, 0}, "0:0/0.0", "0:0/0"},
      {"   ", {0, 0, 0, 0}, "0:0/0.0", "0:0/0"},
      {"@fidonet", {0, 0, 0, 0}, "0:0/0.0", "0:0/0"},
      // Without a slash the node piece is the whole text, not a number.
      {"2:240", {2, 0, 0, 0}, "2:0/0.0", "2:0/0"},
      {".5", {0, 0, 0, 5}, "0:0/0.5", "0:0/0"},
      {"2:240/100.5.7", {2, 240, 100, 0}, "2:240/100.0", "2:240/100"},
      {"2:240/1x0.5", {2, 240, 0, 5}, "2:240/0.5", "2:240/0"},
      {"+2:-1/+100.-1",
       {2, 65535, 100, 65535},
       "2:65535/100.65535",
       "2:65535/100"},
      {"65536:65537/70000.65535",
       {0, 1, 4464, 65535},
       "0:1/4464.65535",
       "0:1/4464"},
      {"65535:65535/65535.65535",
       {65535, 65535, 65535, 65535},
       "65535:65535/65535.65535",
       "65535:65535/65535"},
      // A dot in front of the slash spoils the net, node and point pieces.
      {"2:240.5/100", {2, 0, 0, 0}, "2:0/0.0", "2:0/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    // Compared field by field, so that a failure names the field that went wrong.
    const NetAddress parsed = ParseNetAddress(c.text);
    EXPECT_EQ(parsed.zone, c.address.zone);
    EXPECT_EQ(parsed.net, c.address.net);
    EXPECT_EQ(parsed.node, c.address.node);
    EXPECT_EQ(parsed.point, c.address.point);
    EXPECT_EQ(FormatAddress4D(parsed), c.form4D);
    EXPECT_EQ(FormatAddress3D(parsed), c.form3D);
  }
}

// Four numbers of five digits and three separators make 23 characters; three numbers and two
// separators make 17.
TEST(NetAddressTest, LargestAddressFillsTheWidestForms) {
  const NetAddress largest{65535, 65535, 65535, 65535};
  EXPECT_EQ(FormatAddress4D(largest).size(), 23u);
  EXPECT_EQ(FormatAddress3D(largest).size(), 17u);
}

TEST(NetAddressTest, FormattedAddressParsesBack) {
  const NetAddress addresses[] = {
      {2, 240, 100, 5}, {1, 1, 1, 0}, {0, 0, 0, 0}, {65535, 1, 65535, 2}};
  for (const NetAddress& address : addresses) {
    SCOPED_TRACE(FormatAddress4D(address));
    EXPECT_EQ(ParseNetAddress(FormatAddress4D(address)), address);
    // The 3D form leaves the point out, so reading it back can only give the address with point 0.
    NetAddress node = address;
    node.point = 0;
    EXPECT_EQ(ParseNetAddress(FormatAddress3D(address)), node);
  }
}

}  // namespace
}  // namespace tess
