/*
 * Makes a new directory under /tmp and steps into it, then steps back out and deletes it with its
 * contents at the end. The current directory belongs to the whole process, so nested objects must
 * end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace zw::testing {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/zw-test-XXXXXX";
  path_ = mkdtemp(pattern);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  // Taking an error code keeps these calls from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& data) const {
  std::ofstream(path_ + "/" + name, std::ios::binary) << data;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

}  // namespace zw::testing
