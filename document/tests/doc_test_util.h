/*
 * Gives a document test its own temp folder, and installs a recording UI sink and a scripted login
 * prompt while the fixture lives. Expected bytes come from golden files or inline golden text as
 * byte vectors, so they compare directly with stored documents and with files read back.
 */
#pragma once
// Helpers of the document tests: a scratch folder, file bytes, scripted login and UI.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/login_prompt.h"
#include "platform/base/cstring.h"
#include "platform/base/tests/golden.h"
#include "platform/base/ui_sink.h"

inline CString U(const char* utf8) { return CString::FromUtf8(utf8); }

inline std::vector<BYTE> LoadDocumentGolden(const std::string& name) {
  return LoadGoldenFile(std::string(TV_SOURCE_DIR) + "/document/tests/golden/" + name);
}

// Bytes written as golden text inline.
inline std::vector<BYTE> Hex(const char* text) {
  std::istringstream in(text);
  return ParseGolden(in);
}

inline std::vector<BYTE> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A path that cannot be opened gives an empty vector, so it looks the same as an empty file.
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder removed afterwards, a recording UI sink and a scripted login prompt.
class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() : m_uiScope(&m_ui), m_loginScope(&m_login) {}
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("document_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id and test name left behind, because some
    // tests count the folder's entries.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  CString Path(const char* name) const { return CString((m_dir / name).string()); }

  CRecordingUiSink m_ui;
  CScriptedLoginPrompt m_login;
  std::filesystem::path m_dir;

 private:
  // Declared after m_ui and m_login, so the scopes are built once those exist and are destroyed
  // before them.
  CScopedUiSink m_uiScope;
  CScopedLoginPrompt m_loginScope;
};
