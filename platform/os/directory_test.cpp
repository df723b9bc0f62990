/*
 * Builds a small temporary directory with one entry of each kind and checks what the listing and
 * the directory tests say about it.
 */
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
  // mkdtemp writes the chosen name over the X's in pattern, so it needs a writable buffer.
  std::filesystem::path dir = mkdtemp(pattern.data());
  std::ofstream(dir / "file.txt") << "12345";
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_directory_symlink(dir / "sub", dir / "link");
  // The target is never made, so stat fails on this link and the listing must take its other
  // branch.
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  auto entries = ListDirectory(dir.string());
  ASSERT_TRUE(entries);
  // Directory order is not fixed, so the entries are sorted before they are checked by index.
  std::sort(entries->begin(), entries->end(), [](auto& a, auto& b) { return a.Name < b.Name; });
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].Name, "dangling");
  EXPECT_FALSE((*entries)[0].Directory);
  EXPECT_EQ((*entries)[1].Name, "file.txt");
  EXPECT_FALSE((*entries)[1].Directory);
  EXPECT_EQ((*entries)[1].Size, 5u);
  EXPECT_EQ((*entries)[2].Name, "link");
  EXPECT_TRUE((*entries)[2].Directory);
  EXPECT_EQ((*entries)[3].Name, "sub");
  EXPECT_TRUE((*entries)[3].Directory);
  EXPECT_TRUE(IsDirectory((dir / "link").string()));
  EXPECT_FALSE(IsDirectory((dir / "file.txt").string()));
  // A plain file gives no listing at all, which differs from the empty list of an empty directory.
  EXPECT_FALSE(ListDirectory((dir / "file.txt").string()));
  EXPECT_FALSE(ListDirectory((dir / "missing").string()));
  auto cwd = CurrentDirectory();
  ASSERT_TRUE(cwd);
  EXPECT_EQ(*cwd, std::filesystem::current_path().string());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zw::platform
