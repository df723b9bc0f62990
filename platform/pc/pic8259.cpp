#include "platform/pc/pic8259.h"

namespace zw::platform {

int Pic8259Pair::Deliverable(const Chip& chip) {
  for (int line = 0; line < 8; ++line) {
    uint8_t bit = static_cast<uint8_t>(1u << line);
    if (chip.isr & bit) return -1;
    if ((chip.irr & bit) && !(chip.imr & bit)) return line;
  }
  return -1;
}

void Pic8259Pair::EndOfInterrupt(Chip& chip, uint8_t command) {
  if ((command & 0xE0) == 0x60) {  // specific: the line in the low bits
    chip.isr &= static_cast<uint8_t>(~(1u << (command & 7)));
    return;
  }
  for (int line = 0; line < 8; ++line) {
    uint8_t bit = static_cast<uint8_t>(1u << line);
    if (chip.isr & bit) {
      chip.isr &= static_cast<uint8_t>(~bit);
      return;
    }
  }
}

void Pic8259Pair::Latch(Chip& chip, uint8_t levels) {
  chip.irr |= static_cast<uint8_t>(levels & ~chip.levels);  // rising edges
  chip.levels = levels;
}

uint8_t Pic8259Pair::Read(uint16_t port) const {
  switch (port) {
    case kMasterCommand: return chip_[0].irr;
    case kMasterMask: return chip_[0].imr;
    case kSlaveCommand: return chip_[1].irr;
    case kSlaveMask: return chip_[1].imr;
    default: return 0xFF;
  }
}

void Pic8259Pair::Write(uint16_t port, uint8_t value) {
  switch (port) {
    case kMasterCommand:
      if ((value & 0x18) == 0) EndOfInterrupt(chip_[0], value);  // an operation command with an EOI
      break;
    case kMasterMask: chip_[0].imr = value; break;
    case kSlaveCommand:
      if ((value & 0x18) == 0) EndOfInterrupt(chip_[1], value);
      break;
    case kSlaveMask: chip_[1].imr = value; break;
    default: break;
  }
}

void Pic8259Pair::SetLevels(uint16_t levels) {
  Latch(chip_[1], static_cast<uint8_t>(levels >> 8));
  // The second controller's output is line 2 of the first.
  uint8_t master = static_cast<uint8_t>(levels & 0xFB);
  if (Deliverable(chip_[1]) >= 0) master |= 0x04;
  Latch(chip_[0], master);
}

std::optional<uint8_t> Pic8259Pair::Acknowledge() {
  if (chip_[0].irr == 0) return std::nullopt;
  int line = Deliverable(chip_[0]);
  if (line < 0) return std::nullopt;
  if (line == 2) {
    int slaveLine = Deliverable(chip_[1]);
    if (slaveLine < 0) {  // the request went away: nothing to deliver
      chip_[0].irr &= static_cast<uint8_t>(~0x04u);
      return std::nullopt;
    }
    chip_[0].irr &= static_cast<uint8_t>(~0x04u);
    chip_[0].isr |= 0x04;
    chip_[1].irr &= static_cast<uint8_t>(~(1u << slaveLine));
    chip_[1].isr |= static_cast<uint8_t>(1u << slaveLine);
    return static_cast<uint8_t>(chip_[1].vectorBase + slaveLine);
  }
  chip_[0].irr &= static_cast<uint8_t>(~(1u << line));
  chip_[0].isr |= static_cast<uint8_t>(1u << line);
  return static_cast<uint8_t>(chip_[0].vectorBase + line);
}

}  // namespace zw::platform
