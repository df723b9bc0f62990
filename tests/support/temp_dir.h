// A fresh directory that is the current one for the life of the object.
#pragma once
#include <filesystem>
#include <string>

namespace zw::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return Path_; }
  void Write(const std::string& name, const std::string& data) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string Path_;
  std::filesystem::path Previous_;
};

}  // namespace zw::testing
