/*
 * Fixes which address texts are accepted and which outbound paths an address leads to, with a
 * table of cases and a loop in each test. The first test also checks that formatting writes the
 * point only when it is not 0. The second runs its whole table against one outbound and one
 * default zone, so a row varies only in address and flavour.
 */
#include "league/address.h"

#include <gtest/gtest.h>

namespace zw::league {
namespace {

TEST(Address, ReadsTheFormsFtnSoftwareWrites) {
  struct Case {
    const char* text;
    // An empty optional marks a text that must be refused.
    std::optional<Address> expected;
  } cases[] = {
      {"21:1/100", Address{21, 1, 100, 0}},
      {"21:1/100.0", Address{21, 1, 100, 0}},
      {"2:5020/1042.7", Address{2, 5020, 1042, 7}},
      {"21:1/100@fsxnet", Address{21, 1, 100, 0}},
      {"4095:32767/32767.32767", Address{4095, 32767, 32767, 32767}},
      {"", std::nullopt},
      {"21:1", std::nullopt},
      {"1/100", std::nullopt},
      {"0:1/100", std::nullopt},     // no zone 0
      {"4096:1/100", std::nullopt},  // the outbound names zones in three hexadecimal digits
      {"21:1/32768", std::nullopt},
      {"21:1/100.", std::nullopt},
      {"21:-1/100", std::nullopt},
      {"21:1/1 00", std::nullopt},
      {"21/1:100", std::nullopt},
      {"21:1/100@", std::nullopt},
      {"21:1/100@../../x", std::nullopt},  // a domain never names a path
      {"21:1/100/../x", std::nullopt},
  };
  // The input is added to the failure message, so a failing row can be told from the others.
  for (const Case& c : cases) EXPECT_EQ(ParseAddress(c.text), c.expected) << c.text;
  EXPECT_EQ(FormatAddress({21, 1, 100, 0}), "21:1/100");
  EXPECT_EQ(FormatAddress({2, 5020, 1042, 7}), "2:5020/1042.7");
}

TEST(Address, OutboundNamesAreBinkleyStyle) {
  struct Case {
    Address to;
    Flavour flavour;
    const char *folder, *flow, *busy;
  } cases[] = {
      {{21, 1, 100, 0}, Flavour::Normal, "/o/outb", "/o/outb/00010064.flo", "/o/outb/00010064.bsy"},
      {{21, 1, 100, 0}, Flavour::Hold, "/o/outb", "/o/outb/00010064.hlo", "/o/outb/00010064.bsy"},
      {{21, 1, 100, 0}, Flavour::Crash, "/o/outb", "/o/outb/00010064.clo", "/o/outb/00010064.bsy"},
      {{21, 1, 100, 0}, Flavour::Direct, "/o/outb", "/o/outb/00010064.dlo", "/o/outb/00010064.bsy"},
      {{2, 5020, 1042, 0}, Flavour::Normal, "/o/outb.002", "/o/outb.002/139c0412.flo", "/o/outb.002/139c0412.bsy"},
      {{21, 1, 100, 5},
       Flavour::Normal,
       "/o/outb/00010064.pnt",
       "/o/outb/00010064.pnt/00000005.flo",
       "/o/outb/00010064.pnt/00000005.bsy"},
  };
  for (const Case& c : cases) {
    // The outbound is given with a trailing slash and the expected folders have none, so the rows
    // also cover its trimming. With 21 as the default zone only the zone 2 row gets a suffix; its
    // 5020 and 1042 are 139c and 0412 in hexadecimal.
    OutboundFiles f = OutboundFilesOf("/o/outb/", 21, c.to, c.flavour);
    EXPECT_EQ(f.Folder, c.folder);
    EXPECT_EQ(f.Flow, c.flow);
    EXPECT_EQ(f.Busy, c.busy);
  }
}

}  // namespace
}  // namespace zw::league
