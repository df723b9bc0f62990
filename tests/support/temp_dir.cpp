/*
 * Gives a test a new directory under /tmp and makes it the current one; destruction goes back to
 * the previous directory and deletes the new one with its contents.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace zw::testing {

TempDir::TempDir() {
  char pattern[] = "/tmp/zw-test-XXXXXX";
  Path_ = mkdtemp(pattern);
  Previous_ = std::filesystem::current_path();
  std::filesystem::current_path(Path_);
}

TempDir::~TempDir() {
  // With an error code passed in, a failed step does not throw filesystem_error out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::current_path(Previous_, ignored);
  std::filesystem::remove_all(Path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& data) const {
  std::ofstream(Path_ + "/" + name, std::ios::binary) << data;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(Path_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(Path_ + "/" + name); }

}  // namespace zw::testing
