// Every fuzz target starts from seeds of its own in the tree (fuzz/corpus/<target without
// _fuzz>), so that a short run reaches past the first bytes of its input; a new target
// without seeds fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryTargetHasSeedsInTheTree) {
  const fs::path fuzz = fs::path(TV_SOURCE_DIR) / "fuzz";
  int targets = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(fuzz)) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = "_fuzz.cpp";
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    ++targets;
    const fs::path seeds = fuzz / "corpus" / file.substr(0, file.size() - suffix.size());
    int files = 0;
    if (fs::is_directory(seeds)) {
      for (const fs::directory_entry& seed : fs::directory_iterator(seeds)) files += seed.is_regular_file();
    }
    EXPECT_GT(files, 0) << "no seeds for " << file << " in " << seeds.string();
  }
  EXPECT_GT(targets, 0);
}

}  // namespace
