// Editing one typed line: keys in, the line and what the echo must do out.
// The door's local logon, the door's console and the maker each feed it
// their keys and draw its echo their own way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/lines.h"

namespace zw::text {

// Which keys are typed into the line, apart from Enter (13) and Backspace (8).
enum class TypedKeys {
  kFromSpace,                  // 32 and up; other control codes are ignored
  kFromSpaceButDel,            // the same without DEL (127)
  kAsciiOthersAsPoint,         // tab and 32-126 as they are, every other code as "."
  kAsciiAccentsOthersAsPoint,  // the same, and code page 437's letters with diacritics as they are
};

struct Echo {
  enum Type {
    kNothing,  // the key changed nothing and shows nothing
    kChar,     // show `Ch`
    kRubOut,   // take the last character shown off again
    kEnter,    // the line is done
  };
  Type Kind = kNothing;
  char Ch = 0;
};

class LineEditor {
 public:
  // Keys past maxLength are ignored, or with echoPastMax shown but not kept,
  // so the caller still sees what he types.
  explicit LineEditor(TypedKeys keys, size_t maxLength = kMaxLine, bool echoPastMax = false)
      : Keys_(keys), MaxLength_(maxLength), EchoPastMax_(echoPastMax) {}

  Echo Press(uint8_t key);
  const std::string& line() const { return Line_; }

 private:
  TypedKeys Keys_;
  size_t MaxLength_;
  bool EchoPastMax_;
  std::string Line_;
};

}  // namespace zw::text
