#include "platform/os/directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zw::platform {
namespace {

TEST(DirectoryTest, ListsEntriesWithTheirKind) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zw-dir-XXXXXX").string();
  std::filesystem::path dir = mkdtemp(pattern.data());
  std::ofstream(dir / "file.txt") << "12345";
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_directory_symlink(dir / "sub", dir / "link");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  auto entries = ListDirectory(dir.string());
  ASSERT_TRUE(entries);
  std::sort(entries->begin(), entries->end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].name, "dangling");
  EXPECT_FALSE((*entries)[0].directory);
  EXPECT_EQ((*entries)[1].name, "file.txt");
  EXPECT_FALSE((*entries)[1].directory);
  EXPECT_EQ((*entries)[1].size, 5u);
  EXPECT_EQ((*entries)[2].name, "link");
  EXPECT_TRUE((*entries)[2].directory);
  EXPECT_EQ((*entries)[3].name, "sub");
  EXPECT_TRUE((*entries)[3].directory);
  EXPECT_TRUE(IsDirectory((dir / "link").string()));
  EXPECT_FALSE(IsDirectory((dir / "file.txt").string()));
  EXPECT_FALSE(ListDirectory((dir / "file.txt").string()));
  EXPECT_FALSE(ListDirectory((dir / "missing").string()));
  auto cwd = CurrentDirectory();
  ASSERT_TRUE(cwd);
  EXPECT_EQ(*cwd, std::filesystem::current_path().string());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zw::platform
