/*
 * Checks the folder functions and the tick count against the real system rather than fakes. The
 * temporary-folder tests first build a TempRoot, which redirects TMPDIR, and then look at what
 * GetTempFolder creates or refuses under that root. The other folder tests move the current
 * folder, which belongs to the whole process, so they note it beforehand and return to it at the
 * end.
 */
#include "platform/core/Folders.h"
#include "platform/core/TickCount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Points TMPDIR at a fresh folder for one test.
class TempRoot {
public:
  // The root is worked out before TMPDIR changes, because temp_directory_path reads that variable
  // itself.
  TempRoot() {
    root = fs::temp_directory_path() / ("qv-folders-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The old value is copied because a later setenv may invalidate the pointer from getenv;
    // hadOld keeps an unset variable apart from an empty one.
    const char* old = std::getenv("TMPDIR");
    hadOld = old != nullptr;
    if (old)
      oldValue = old;
    ::setenv("TMPDIR", root.c_str(), 1);
  }
  ~TempRoot() {
    if (hadOld)
      ::setenv("TMPDIR", oldValue.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;

private:
  bool hadOld = false;
  std::string oldValue;
};

} // namespace

TEST(FoldersTest, TemporaryFolderIsPrivateToTheUser) {
  TempRoot temp;
  std::string folder = GetTempFolder();
  EXPECT_EQ(folder, temp.root.string() + "/quorvane-" + std::to_string(::getuid()) + "/");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(GetTempFolder(), folder) << "a second call reuses it";
  ::setenv("TMPDIR", (temp.root.string() + "/").c_str(), 1);
  EXPECT_EQ(GetTempFolder(), folder) << "a trailing slash is not doubled";
}

TEST(FoldersTest, PlantedLinkIsRefused) {
  TempRoot temp;
  fs::create_directories(temp.root / "elsewhere");
  // The link leads to a real folder of the same user, so a check that followed it would find
  // nothing wrong.
  fs::create_directory_symlink(temp.root / "elsewhere", temp.root / ("quorvane-" + std::to_string(::getuid())));
  EXPECT_THROW(GetTempFolder(), std::system_error);
}

// A folder of that name that another user owns must not receive our files either.
TEST(FoldersTest, AnotherUsersFolderIsRefused) {
  TempRoot temp;
  const fs::path folder = temp.root / ("quorvane-" + std::to_string(::getuid()));
  fs::create_directory(folder);
  // A group of -1 leaves the group as it is; only the owner matters here.
  if (::chown(folder.c_str(), ::getuid() + 1, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "only the superuser can give a folder away";
  EXPECT_THROW(GetTempFolder(), std::system_error);
}

TEST(FoldersTest, ModuleAndCurrentFolder) {
  std::string module = GetModuleFileName();
  EXPECT_TRUE(PathExists(module));
  EXPECT_FALSE(IsFolder(module));
  EXPECT_TRUE(IsFolder(GetModuleFolder()));
  EXPECT_FALSE(IsFolder(GetModuleFolder() + "no such folder"));
  // The name has 13 characters, so finding it at size minus 13 means the path ends with it.
  EXPECT_EQ(module.rfind("test_platform"), module.size() - 13);
  EXPECT_EQ(GetModuleFolder() + "test_platform", module);

  std::string before = GetCurrentFolder();
  ASSERT_EQ(before.back(), '/');
  EXPECT_TRUE(SetCurrentFolder(GetModuleFolder()));
  EXPECT_TRUE(fs::equivalent(GetCurrentFolder(), GetModuleFolder()));
  EXPECT_FALSE(SetCurrentFolder("/no/such/folder/here"));
  EXPECT_TRUE(SetCurrentFolder("/"));
  EXPECT_EQ(GetCurrentFolder(), "/");
  // A current folder removed under the program has no name; callers fall back.
  const fs::path gone = fs::temp_directory_path() / ("qv-gone-" + std::to_string(::getpid()));
  fs::create_directory(gone);
  ASSERT_TRUE(SetCurrentFolder(gone.string()));
  fs::remove(gone);
  EXPECT_EQ(GetCurrentFolder(), "");
  EXPECT_TRUE(SetCurrentFolder(before));
}

// A current folder deeper than the first buffer holds is still named whole.
TEST(FoldersTest, ALongCurrentFolderIsNamedWhole) {
  const std::string before = GetCurrentFolder();
  const fs::path root = fs::temp_directory_path() / ("qv-deep-" + std::to_string(::getpid()));
  fs::create_directory(root);
  ASSERT_TRUE(SetCurrentFolder(root.string()));
  const std::string level(200, 'd');
  std::string expected = root.string() + "/";
  int depth = 0;
  // 22 levels of 200 characters and a slash add 4,422 to the root's length.
  for (; depth < 22; ++depth) {  // past 4,096 characters
    // Relative names keep the argument at 200 characters however deep the folder gets.
    if (::mkdir(level.c_str(), 0700) != 0 || !SetCurrentFolder(level))
      break;
    expected += level + "/";
  }
  EXPECT_EQ(depth, 22);
  EXPECT_GT(expected.size(), 4096u);
  EXPECT_EQ(GetCurrentFolder(), expected);
  // Taken down one level at a time: the whole path is too long for the system's calls.
  for (; depth > 0; --depth) {
    EXPECT_TRUE(SetCurrentFolder(".."));
    EXPECT_EQ(::rmdir(level.c_str()), 0);
  }
  EXPECT_TRUE(SetCurrentFolder(before));
  fs::remove(root);
}

TEST(FoldersTest, TickCountAdvancesInMilliseconds) {
  auto start = GetTickCount();
  ::usleep(30000);
  auto elapsed = GetTickCount() - start; // unsigned: correct across the wrap
  // The lower bound sits 5 ms under the sleep to allow for a coarse tick; the upper one leaves
  // room for a busy machine.
  EXPECT_GE(elapsed, 25u);
  EXPECT_LT(elapsed, 5000u);
}
