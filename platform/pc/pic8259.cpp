#include "platform/pc/pic8259.h"

namespace zw::platform {

int Pic8259Pair::Deliverable(const Chip& chip) {
  for (int line = 0; line < 8; ++line) {
    uint8_t bit = static_cast<uint8_t>(1u << line);
    if (chip.Isr & bit) return -1;
    if ((chip.Irr & bit) && !(chip.Imr & bit)) return line;
  }
  return -1;
}

void Pic8259Pair::EndOfInterrupt(Chip& chip, uint8_t command) {
  if ((command & 0xE0) == 0x60) {  // specific: the line in the low bits
    chip.Isr &= static_cast<uint8_t>(~(1u << (command & 7)));
    return;
  }
  // Unspecific: the lowest-numbered line in service is the one that ends.
  for (int line = 0; line < 8; ++line) {
    uint8_t bit = static_cast<uint8_t>(1u << line);
    if (chip.Isr & bit) {
      chip.Isr &= static_cast<uint8_t>(~bit);
      return;
    }
  }
}

void Pic8259Pair::Latch(Chip& chip, uint8_t levels) {
  chip.Irr |= static_cast<uint8_t>(levels & ~chip.Levels);  // rising edges
  chip.Levels = levels;
}

uint8_t Pic8259Pair::Read(uint16_t port) const {
  switch (port) {
    case kMasterCommand: return Chip_[0].Irr;
    case kMasterMask: return Chip_[0].Imr;
    case kSlaveCommand: return Chip_[1].Irr;
    case kSlaveMask: return Chip_[1].Imr;
    default: return 0xFF;
  }
}

void Pic8259Pair::Write(uint16_t port, uint8_t value) {
  switch (port) {
    case kMasterCommand:
      if ((value & 0x18) == 0) EndOfInterrupt(Chip_[0], value);  // an operation command with an EOI
      break;
    case kMasterMask: Chip_[0].Imr = value; break;
    case kSlaveCommand:
      if ((value & 0x18) == 0) EndOfInterrupt(Chip_[1], value);
      break;
    case kSlaveMask: Chip_[1].Imr = value; break;
    default: break;
  }
}

void Pic8259Pair::SetLevels(uint16_t levels) {
  // Most calls change nothing: no edge, and no request from the second controller.
  const auto high = static_cast<uint8_t>(levels >> 8), low = static_cast<uint8_t>(levels & 0xFB);
  if (Chip_[1].Irr == 0 && high == Chip_[1].Levels && low == Chip_[0].Levels) return;
  Latch(Chip_[1], high);
  // The second controller's output is line 2 of the first.
  uint8_t master = low;
  if (Deliverable(Chip_[1]) >= 0) master |= 0x04;
  Latch(Chip_[0], master);
}

std::optional<uint8_t> Pic8259Pair::Acknowledge() {
  if (Chip_[0].Irr == 0) return std::nullopt;
  int line = Deliverable(Chip_[0]);
  if (line < 0) return std::nullopt;
  if (line == 2) {
    int slaveLine = Deliverable(Chip_[1]);
    if (slaveLine < 0) {  // the request went away: nothing to deliver
      Chip_[0].Irr &= static_cast<uint8_t>(~0x04u);
      return std::nullopt;
    }
    Chip_[0].Irr &= static_cast<uint8_t>(~0x04u);
    Chip_[0].Isr |= 0x04;
    Chip_[1].Irr &= static_cast<uint8_t>(~(1u << slaveLine));
    Chip_[1].Isr |= static_cast<uint8_t>(1u << slaveLine);
    return static_cast<uint8_t>(Chip_[1].VectorBase + slaveLine);
  }
  Chip_[0].Irr &= static_cast<uint8_t>(~(1u << line));
  Chip_[0].Isr |= static_cast<uint8_t>(1u << line);
  return static_cast<uint8_t>(Chip_[0].VectorBase + line);
}

}  // namespace zw::platform
