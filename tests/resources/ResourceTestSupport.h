#pragma once
// Shared helpers of the resource library's tests: a temporary data folder filled by the
// synthetic data writers, and a recorder of missing-resource boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Libraries/ResourceManager/ResourceManager.h"
#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/DataSet.h"

namespace qvtest {

class TTempDir {
public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvres-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TTempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

class TMessageRecorder {
public:
  TMessageRecorder() {
    old_ = ResourceManager::SetMissingResourceHook([this](const std::string& caption, const std::string& text) {
      captions.push_back(caption);
      texts.push_back(text);
    });
  }
  ~TMessageRecorder() { ResourceManager::SetMissingResourceHook(old_); }
  std::vector<std::string> captions;
  std::vector<std::string> texts;

private:
  ResourceManager::TMessageHook old_;
};

// A data folder of the four archives (plus loose files) that the library opens.
class TResourceTest : public ::testing::Test {
protected:
  void OpenData() {
    data.Write(dir.Path());
    ResourceManager::SetDataDirectory((dir.Path() + "/").c_str());
    ASSERT_TRUE(ResourceManager::OpenArchives(true, true, nullptr));
  }
  void TearDown() override { ResourceManager::CloseArchives(); }

  TTempDir dir;
  TMessageRecorder boxes;
  gamedata::TDataSet data;
};

inline std::string ReadAll(ResourceManager::t_lod_file& lod, std::size_t n) {
  std::string out(n, '\0');
  if (lod.read(out.data(), n) != 0)
    return "<failed>";
  return out;
}

} // namespace qvtest
