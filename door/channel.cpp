/*
 * Passes each serial channel operation on to the backend the door holds, and lets the door run
 * with none: sends, drains, purges and speed changes then do nothing, and queries answer false or
 * 0.
 */
#include "door/channel.h"

#include "door/door.h"

namespace zw::door {

// The port is recorded before the open is tried, so ChannelPort changes even when the open fails;
// FossilReady is set anew by each call.
bool OpenChannel(Door& door, int port) {
  auto* b = door.Channel.Backend.get();
  door.Channel.ChannelPort = static_cast<uint8_t>(port);
  door.Channel.FossilReady = b && b->OpenChannel(port);
  return door.Channel.FossilReady;
}

void SetSpeed(Door& door, int32_t speed) {
  if (auto* b = door.Channel.Backend.get()) b->SetSpeed(speed);
}

void SendByte(Door& door, uint8_t byte) {
  if (auto* b = door.Channel.Backend.get()) b->SendByte(byte);
}

// Without a backend the answer is 0, which a byte value can also be; ByteWaiting is false then.
uint8_t ReceiveByte(Door& door) {
  auto* b = door.Channel.Backend.get();
  return b ? b->ReceiveByte() : 0;
}

bool ByteWaiting(Door& door) {
  auto* b = door.Channel.Backend.get();
  return b && b->ByteWaiting();
}

bool CarrierDetected(Door& door) {
  auto* b = door.Channel.Backend.get();
  return b && b->CarrierDetected();
}

void DrainOutput(Door& door) {
  if (auto* b = door.Channel.Backend.get()) b->DrainOutput();
}

void PurgeOutput(Door& door) {
  if (auto* b = door.Channel.Backend.get()) b->PurgeOutput();
}

void CloseChannel(Door& door) {
  if (auto* b = door.Channel.Backend.get()) b->CloseChannel();
}

void FlushChannel(Door& door) {
  if (auto* b = door.Channel.Backend.get()) b->Flush();
}

bool PurgeInput(Door& door) {
  auto* b = door.Channel.Backend.get();
  return b && b->PurgeInput();
}

void CatchUpChannel(Door& door) {
  if (auto* b = door.Channel.Backend.get()) b->CatchUp();
}

}  // namespace zw::door
