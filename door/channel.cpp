/*
 * Passes each channel operation on to the back end that door.channel owns. With no back end,
 * commands do nothing and queries answer false or 0, so callers need no check of their own. Only
 * OpenChannel keeps state here: the port and whether the back end took it.
 */
#include "door/channel.h"

#include "door/door.h"

namespace zw::door {

bool OpenChannel(Door& door, int port) {
  auto* b = door.channel.backend.get();
  // Stored even when the open fails; the back end gets the port as the full int.
  door.channel.ChannelPort = static_cast<uint8_t>(port);
  door.channel.FossilReady = b && b->OpenChannel(port);
  return door.channel.FossilReady;
}

void SetSpeed(Door& door, int32_t speed) {
  if (auto* b = door.channel.backend.get()) b->SetSpeed(speed);
}

void SendByte(Door& door, uint8_t byte) {
  if (auto* b = door.channel.backend.get()) b->SendByte(byte);
}

uint8_t ReceiveByte(Door& door) {
  auto* b = door.channel.backend.get();
  // A 0 may also be a received byte, so ask ByteWaiting first to tell the two apart.
  return b ? b->ReceiveByte() : 0;
}

bool ByteWaiting(Door& door) {
  auto* b = door.channel.backend.get();
  return b && b->ByteWaiting();
}

bool CarrierDetected(Door& door) {
  auto* b = door.channel.backend.get();
  return b && b->CarrierDetected();
}

void DrainOutput(Door& door) {
  if (auto* b = door.channel.backend.get()) b->DrainOutput();
}

void PurgeOutput(Door& door) {
  if (auto* b = door.channel.backend.get()) b->PurgeOutput();
}

void CloseChannel(Door& door) {
  if (auto* b = door.channel.backend.get()) b->CloseChannel();
}

void FlushChannel(Door& door) {
  if (auto* b = door.channel.backend.get()) b->Flush();
}

bool PurgeInput(Door& door) {
  auto* b = door.channel.backend.get();
  return b && b->PurgeInput();
}

void CatchUpChannel(Door& door) {
  if (auto* b = door.channel.backend.get()) b->CatchUp();
}

}  // namespace zw::door
