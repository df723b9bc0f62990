// Every drop-file reader on the same bytes: none may crash, overflow or read
// past the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/dropfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zw::door::BbsKind;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (BbsKind kind :
       {BbsKind::Quick, BbsKind::Rbbs, BbsKind::Pcb12, BbsKind::Pcb14, BbsKind::Pcb15, BbsKind::Wwiv, BbsKind::Phoenix,
        BbsKind::CallInfo, BbsKind::DoorSys, BbsKind::Spitfire, BbsKind::TwoAm, BbsKind::TriBbs, BbsKind::Door32}) {
    zw::door::DoorSession session;
    session.BbsType = kind;
    zw::door::DropFormatOf(session)->Parse(bytes, session);
  }
  return 0;
}
