// Files of the project's own tree that tests read in place (the example
// door directory, the test data), by their path from the top.
#pragma once
#include <string>

namespace zw::testing {

inline std::string SourcePath(const std::string& relative) { return std::string(ZW_SOURCE_DIR) + "/" + relative; }

}  // namespace zw::testing
