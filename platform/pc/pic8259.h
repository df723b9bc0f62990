// The two cascaded 8259 interrupt controllers of a PC: lines 0-7 on the
// first (command port 20h, mask 21h, vectors 08h-0Fh), lines 8-15 on the
// second (A0h, A1h, vectors 70h-77h) through line 2 of the first. Requests
// are taken on the rising edge of a line; fully nested priorities.
#pragma once
#include <cstdint>
#include <optional>

namespace zw::platform {

class Pic8259Pair {
 public:
  static constexpr uint16_t kMasterCommand = 0x20, kMasterMask = 0x21, kSlaveCommand = 0xA0, kSlaveMask = 0xA1;
  static constexpr uint8_t kEndOfInterrupt = 0x20;

  bool HandlesPort(uint16_t port) const {
    return port == kMasterCommand || port == kMasterMask || port == kSlaveCommand || port == kSlaveMask;
  }
  uint8_t Read(uint16_t port) const;
  void Write(uint16_t port, uint8_t value);

  // The level of every line 0-15 (bit n is line n) as the devices drive it.
  void SetLevels(uint16_t levels);
  // The vector of the request to deliver now, if any; it is then in service.
  std::optional<uint8_t> Acknowledge();

  uint8_t masterMask() const { return Chip_[0].Imr; }
  uint8_t slaveMask() const { return Chip_[1].Imr; }
  uint8_t inService(int chip) const { return Chip_[chip].Isr; }
  // A request waits that its mask lets through, or one is in service.
  bool busy() const {
    return ((Chip_[0].Irr & ~Chip_[0].Imr) | Chip_[0].Isr | (Chip_[1].Irr & ~Chip_[1].Imr) | Chip_[1].Isr) != 0;
  }

 private:
  struct Chip {
    uint8_t Irr = 0, Isr = 0, Imr = 0xFF, Levels = 0;
    uint8_t VectorBase = 0;
  };
  // The highest-priority request of a chip not held back by its mask or by
  // one of equal or higher priority in service.
  static int Deliverable(const Chip& chip);
  static void EndOfInterrupt(Chip& chip, uint8_t command);
  void Latch(Chip& chip, uint8_t levels);
  Chip Chip_[2] = {Chip{0, 0, 0xFF, 0, 0x08}, Chip{0, 0, 0xFF, 0, 0x70}};
};

}  // namespace zw::platform
