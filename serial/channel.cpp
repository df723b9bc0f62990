/*
 * Passes each operation on a channel to the back end it owns. Until a back end is set, calls that
 * return nothing do nothing and the others answer false or 0, so callers need no check of their
 * own. OpenChannel alone changes the channel's own state; the other calls leave its fields as they
 * were.
 */
#include "serial/channel.h"

namespace zw::serial {

// The result is stored for either kind of back end, so a failed open also clears a FossilReady
// left by an earlier one.
bool OpenChannel(SerialChannel& channel, int port) {
  auto* b = channel.Backend.get();
  channel.FossilReady = b && b->OpenChannel(port);
  return channel.FossilReady;
}

void SetSpeed(SerialChannel& channel, int32_t speed) {
  if (auto* b = channel.Backend.get()) b->SetSpeed(speed);
}

void SendByte(SerialChannel& channel, uint8_t byte) {
  if (auto* b = channel.Backend.get()) b->SendByte(byte);
}

void SendBytes(SerialChannel& channel, std::string_view bytes) {
  if (auto* b = channel.Backend.get()) b->SendBytes(bytes);
}

// A 0 may also be a received zero byte; ByteWaiting, asked first, tells the two apart.
uint8_t ReceiveByte(SerialChannel& channel) {
  auto* b = channel.Backend.get();
  return b ? b->ReceiveByte() : 0;
}

bool ByteWaiting(SerialChannel& channel) {
  auto* b = channel.Backend.get();
  return b && b->ByteWaiting();
}

bool CarrierDetected(SerialChannel& channel) {
  auto* b = channel.Backend.get();
  return b && b->CarrierDetected();
}

void DrainOutput(SerialChannel& channel) {
  if (auto* b = channel.Backend.get()) b->DrainOutput();
}

void PurgeOutput(SerialChannel& channel) {
  if (auto* b = channel.Backend.get()) b->PurgeOutput();
}

void CloseChannel(SerialChannel& channel) {
  if (auto* b = channel.Backend.get()) b->CloseChannel();
}

void FlushChannel(SerialChannel& channel) {
  if (auto* b = channel.Backend.get()) b->Flush();
}

bool PurgeInput(SerialChannel& channel) {
  auto* b = channel.Backend.get();
  return b && b->PurgeInput();
}

void CatchUpChannel(SerialChannel& channel) {
  if (auto* b = channel.Backend.get()) b->CatchUp();
}

}  // namespace zw::serial
