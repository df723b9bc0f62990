/*
 * Builds PCBOARD.SYS records in memory, gives them to a DropRun as a file and compares the session
 * that results with a table of callers. What is compared is the finished session: names are
 * already in upper case and the time limit is already cut to the maximum, which the parsers alone
 * do not do. A Code of -1 goes with a record that was read and 0 with one that ended the program.
 * MbfSingle is also tested by itself.
 */
#include <cmath>

#include "door/dropfile_pcboard.h"
#include "door/dropfile_test.h"

namespace zw::door {
namespace {

// A PCBOARD.SYS record, built byte by byte.
struct Record {
  std::string Bytes = std::string(128, '\0');
  // Overwrites in place: as long as offset plus text stays within 128 the record keeps its length,
  // on which the parsers' size check depends.
  Record& Put(size_t offset, std::string_view text) {
    Bytes.replace(offset, text.size(), text);
    return *this;
  }
  Record& Byte(size_t offset, uint8_t value) {
    Bytes[offset] = static_cast<char>(value);
    return *this;
  }
  // Low byte first, as the reader joins them: 300 is stored as 2C 01.
  Record& Word(size_t offset, uint16_t value) { return Byte(offset, value & 0xFF).Byte(offset + 1, value >> 8); }
  Record& Mbf(size_t offset, double value) {
    // Zero has its own form, an exponent byte of 0; the fraction formula below would start from -1
    // for it.
    if (value == 0) return Put(offset, std::string(4, '\0'));
    int exponent;
    double m = std::frexp(std::fabs(value), &exponent);  // value = m * 2^exponent, 0.5 <= m < 1
    auto fraction = static_cast<uint32_t>(std::lround((m * 2 - 1) * 8388608.0));
    Byte(offset, fraction & 0xFF).Byte(offset + 1, (fraction >> 8) & 0xFF);
    Byte(offset + 2, ((fraction >> 16) & 0x7F) | (value < 0 ? 0x80 : 0));
    // The inverse of MbfSingle. frexp's m is half of the 1.f form, so the bias here is 128 against
    // 129 there: 60 is 0.9375 * 2^6, stored with exponent byte 134 and fraction bytes 00 00 70.
    return Byte(offset + 3, static_cast<uint8_t>(exponent + 128));
  }
};

// As PCBoard 15 writes it for a caller at 28800 on COM1 with 45 minutes left.
Record Pcb15Record() {
  // The speed at 13 is the one the parser takes; the field at 18 is only compared with Local, so
  // the expected rate is 38400 and not 28800.
  Record r;
  r.Put(0, "-1 0-1-1 -1").Put(11, "Y").Put(12, "A").Put(13, "38400").Put(18, "28800");
  r.Word(23, 17).Put(25, "MARY           ").Put(40, "SECRET      ").Word(52, 872).Put(56, "14:32");
  r.Word(61, 60).Put(80, "    ").Put(84, "MARY SMITH               ");
  r.Word(109, 45).Byte(111, 1).Put(112, "00:00").Put(125, "1").Put(126, " ").Byte(127, 1);
  return r;
}

TEST(Pcboard14, Table) {
  struct Case {
    const char* Label;
    BbsKind Kind;
    door::Record Record;
    // In order: first name, last name, security level, minutes, graphics mode, local or not, port,
    // speed. The door:: prefix is needed because the member has the type's own name.
    door::Caller Caller;
  } cases[] = {
      {"PCB15 remote", BbsKind::Pcb15, Pcb15Record(), {"MARY", "SMITH", 50, 45, 3, false, 1, 38400}},
      {"PCB14 remote", BbsKind::Pcb14, Pcb15Record(), {"MARY", "SMITH", 50, 45, 3, false, 1, 38400}},
      {"Local", BbsKind::Pcb15, Pcb15Record().Put(18, "Local"), {"MARY", "SMITH", 50, 45, 3, true, 0, 0}},
      {"LOCAL is no Local",
       BbsKind::Pcb15,
       Pcb15Record().Put(18, "LOCAL"),
       {"MARY", "SMITH", 50, 45, 3, false, 1, 38400}},
      {"RIP bit on PCB15",
       BbsKind::Pcb15,
       Pcb15Record().Put(11, "N").Byte(127, 2),
       {"MARY", "SMITH", 50, 45, 5, false, 1, 38400}},
      {"RIP bit on PCB14",
       BbsKind::Pcb14,
       Pcb15Record().Put(11, "N").Byte(127, 2),
       {"MARY", "SMITH", 50, 45, 1, false, 1, 38400}},
      {"bit 0 is no RIP",
       BbsKind::Pcb15,
       Pcb15Record().Put(11, "N").Byte(127, 0xFD),
       {"MARY", "SMITH", 50, 45, 1, false, 1, 38400}},
      {"7-bit", BbsKind::Pcb15, Pcb15Record().Put(11, "7"), {"MARY", "SMITH", 50, 45, 1, false, 1, 38400}},
      {"unknown graphics", BbsKind::Pcb15, Pcb15Record().Put(11, "y"), {"MARY", "SMITH", 50, 45, 1, false, 1, 38400}},
      {"speed with a blank",
       BbsKind::Pcb15,
       Pcb15Record().Put(13, "9600 "),
       {"MARY", "SMITH", 50, 45, 3, false, 1, 9600}},
      {"port 0", BbsKind::Pcb15, Pcb15Record().Put(125, "0"), {"MARY", "SMITH", 50, 45, 3, true, 0, 38400}},
      {"port not a digit", BbsKind::Pcb15, Pcb15Record().Byte(125, 0), {"MARY", "SMITH", 50, 45, 3, true, 0, 38400}},
      {"time 16-bit", BbsKind::Pcb15, Pcb15Record().Word(109, 300), {"MARY", "SMITH", 50, 300, 3, false, 1, 38400}},
      {"time signed", BbsKind::Pcb15, Pcb15Record().Word(109, 0xFFFF), {"MARY", "SMITH", 50, -1, 3, false, 1, 38400}},
      {"MAXTIME cut", BbsKind::Pcb15, Pcb15Record().Word(109, 5000), {"MARY", "SMITH", 50, 999, 3, false, 1, 38400}},
      {"names trimmed of blanks and NULs",
       BbsKind::Pcb15,
       Pcb15Record().Put(25, std::string("  mary\0\0\0\0\0\0\0\0\0", 15)).Put(84, "mary  van dyke           "),
       {"MARY", "VAN DYKE", 50, 45, 3, false, 1, 38400}},
      {"full name of one word",
       BbsKind::Pcb15,
       Pcb15Record().Put(84, std::string("CHER\0", 5) + std::string(20, '\0')),
       {"MARY", "CHER", 50, 45, 3, false, 1, 38400}},
      {"padded one word keeps a blank",
       BbsKind::Pcb15,
       Pcb15Record().Put(84, "CHER" + std::string(21, ' ')),
       {"MARY", " ", 50, 45, 3, false, 1, 38400}},
  };
  // The cases differ from the base record in two fields at most. A limit of 0xFFFF is read as -1
  // and passes, while 5000 is cut to 999; port 0 makes the call local but leaves the speed at
  // 38400.
  for (const Case& c : cases) {
    DropRun run(c.Kind);
    run.File("pcboard.sys", c.Record.Bytes).Read();
    ASSERT_EQ(run.Code, -1) << c.Label;
    ExpectCaller(run.S, c.Caller, c.Label);
  }
}

TEST(Pcboard, AShortRecordIsRefusedWithTheReadersError) {
  struct Case {
    BbsKind Kind;
    const char* Error;
  } cases[] = {{BbsKind::Pcb14, "... Unable to open pcboard.sys file..."},
               {BbsKind::Pcb15, "... Unable to open pcboard.sys file..."},
               {BbsKind::Pcb12, "Can't read system file PCBOARD.SYS"}};
  for (const Case& c : cases) {
    DropRun run(c.Kind);
    // 127 bytes is one short of a record and is refused; 428 bytes pass, because the parser reads
    // fixed offsets within the first 128 and ignores the rest.
    run.File("PCBOARD.SYS", Pcb15Record().Bytes.substr(0, 127)).Read();
    EXPECT_EQ(run.Code, 0) << c.Error;
    EXPECT_TRUE(run.Shows(std::string("ERROR: ") + c.Error)) << c.Error;

    DropRun longer(c.Kind);
    longer.File("PCBOARD.SYS", Pcb15Record().Bytes + std::string(300, 'z')).Read();
    EXPECT_EQ(longer.Code, -1) << c.Error;
  }
}

// In {0, 0, 0xA0, 0x82} the sign is set, the fraction is 0x20 / 0x80 = 0.25 and the exponent 130 -
// 129 = 1, so the value is -(1.25 * 2) = -2.5. Exponent byte 0 gives 0 even with all fraction bits
// set.
TEST(MbfSingle, Values) {
  struct Case {
    unsigned char Bytes[4];
    double Value;
  } cases[] = {{{0, 0, 0, 0x81}, 1.0},
               {{0, 0, 0x70, 0x86}, 60.0},
               {{0, 0, 0xA0, 0x82}, -2.5},
               {{0, 0, 0, 0x80}, 0.5},
               {{0xFF, 0xFF, 0xFF, 0}, 0.0},
               {{0, 0, 0x61, 0x8C}, 3600.0},
               {{0, 0, 0, 0xFF}, std::ldexp(1.0, 126)}};
  // Exact comparison works because each value fits a 24-bit mantissa.
  for (const Case& c : cases) EXPECT_EQ(MbfSingle(c.Bytes), c.Value) << c.Value;
  Record r;
  r.Mbf(0, 86399.0).Mbf(4, -0.75);
  EXPECT_EQ(MbfSingle(reinterpret_cast<const unsigned char*>(r.Bytes.data())), 86399.0);
  EXPECT_EQ(MbfSingle(reinterpret_cast<const unsigned char*>(r.Bytes.data() + 4)), -0.75);
}

// As PCBoard 12 writes it for a caller at 2400 with an hour left.
Record Pcb12Record() {
  Record r;
  r.Put(0, "-1 0-1-1-1").Put(10, "24").Put(12, "-1").Put(14, "MARY SMITH               ");
  r.Put(39, "SECRET      ").Put(51, "0").Put(52, "14:32").Put(57, "1");
  // The parser adds the first two numbers and takes off the third, in seconds: 0 + 3600 - 0 is 60
  // minutes.
  r.Mbf(72, 0).Mbf(76, 3600).Mbf(80, 0);
  return r;
}

TEST(Pcboard12, Table) {
  struct Case {
    const char* Label;
    door::Record Record;
    door::Caller Caller;
  } cases[] = {
      {"2400", Pcb12Record(), {"MARY", "SMITH", 0, 60, 3, false, 3, 2400}},
      {"12", Pcb12Record().Put(10, "12"), {"MARY", "SMITH", 0, 60, 3, false, 3, 1200}},
      {"19", Pcb12Record().Put(10, "19"), {"MARY", "SMITH", 0, 60, 3, false, 3, 19200}},
      {"4", Pcb12Record().Put(10, "4 "), {"MARY", "SMITH", 0, 60, 3, false, 3, 4800}},
      {"96", Pcb12Record().Put(10, "96"), {"MARY", "SMITH", 0, 60, 3, false, 3, 9600}},
      {"3", Pcb12Record().Put(10, "3 "), {"MARY", "SMITH", 0, 60, 3, false, 3, 300}},
      {"1", Pcb12Record().Put(10, "1 "), {"MARY", "SMITH", 0, 60, 3, false, 3, 300}},
      {"L", Pcb12Record().Put(10, "L "), {"MARY", "SMITH", 0, 60, 3, true, 3, 300}},
      {"plain", Pcb12Record().Put(57, "0"), {"MARY", "SMITH", 0, 60, 1, false, 3, 2400}},
      {"NUL as blank",
       Pcb12Record().Put(14, std::string("mary\0ann\0smith", 14) + std::string(11, '\0')),
       {"MARY", "ANNSMITH", 0, 60, 3, false, 3, 2400}},
      {"A + B - C",
       Pcb12Record().Mbf(72, 600).Mbf(76, 3000).Mbf(80, 1200),
       {"MARY", "SMITH", 0, 40, 3, false, 3, 2400}},
      {"half away from zero", Pcb12Record().Mbf(72, 30).Mbf(76, 0), {"MARY", "SMITH", 0, 1, 3, false, 3, 2400}},
      {"whole parts first", Pcb12Record().Mbf(72, 15.9).Mbf(76, 14.9), {"MARY", "SMITH", 0, 0, 3, false, 3, 2400}},
      {"at most 255", Pcb12Record().Mbf(76, 20000), {"MARY", "SMITH", 0, 255, 3, false, 3, 2400}},
      {"huge", Pcb12Record().Put(76, std::string("\0\0\0\xFF", 4)), {"MARY", "SMITH", 0, 255, 3, false, 3, 2400}},
      {"past the limit is none left",
       Pcb12Record().Mbf(76, 0).Mbf(80, 600),
       {"MARY", "SMITH", 0, 0, 3, false, 3, 2400}},
      {"huge negative",
       Pcb12Record().Put(72, std::string("\0\0\x80\xFF", 4)),
       {"MARY", "SMITH", 0, 0, 3, false, 3, 2400}},
  };
  // The time cases by number: 600 + 3000 - 1200 = 2400 seconds is 40 minutes, 20000 is 333 minutes
  // and cut to 255, and 0 - 600 is -10 and becomes 0. In "NUL as blank" the first NUL ends MARY
  // and the second is dropped, which joins ANNSMITH.
  for (const Case& c : cases) {
    DropRun run(BbsKind::Pcb12);
    run.S.ComPort = 3;  // from COMPORT: this file names no port
    // A value unlike the expected 0 shows that the parser writes the level itself.
    run.S.SecurityLevel = 77;
    run.File("PCBOARD.SYS", c.Record.Bytes).Read();
    ASSERT_EQ(run.Code, -1) << c.Label;
    ExpectCaller(run.S, c.Caller, c.Label);
  }
}

}  // namespace
}  // namespace zw::door
