#pragma once
// What the tests of files kept in a database share: a user who answers the file
// operations' dialogs from a script, and a scratch folder whose "docs" folder serves as
// the documents folder (so working copies land in its check-out folder) while a test
// runs.

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/app_settings.h"
#include "model/check_info.h"
#include "model/internal_file_ui.h"
#include "platform/base/fs_path.h"

// Answers the dialogs as a test script says; every dialog is counted.
class CScriptedFileUi : public IInternalFileUi {
 public:
  CString AskFileToInsert() override {
    ++m_asked;
    return m_insert;
  }
  BOOL AskCheckIn(const CString& source, BOOL& keep, CString& remark) override {
    ++m_asked;
    m_shownSource = source;
    if (m_checkIns.empty()) return FALSE;
    keep = m_checkIns.front();
    m_checkIns.pop_front();
    remark = "note";
    return TRUE;
  }
  BOOL AskEditChoice(int& choice) override {
    ++m_asked;
    ++m_editChoices;
    choice = 1;
    return FALSE;
  }
  void ShowHistory(const CCheckInfo& info) override {
    ++m_asked;
    m_historyShown = static_cast<int>(info.m_history.size());
  }
  BOOL AskNewName(CString& name) override {
    ++m_asked;
    if (m_newName.IsEmpty()) return FALSE;
    name = m_newName;
    return TRUE;
  }

  CString m_insert;             // the file chosen to insert (empty: cancelled)
  std::deque<BOOL> m_checkIns;  // one "keep checked out" answer per check-in dialog
  CString m_shownSource;        // the source the last check-in dialog showed
  CString m_newName;            // the rename prompt's answer (empty: cancelled)
  int m_historyShown = -1;      // entries of the last history shown
  int m_editChoices = 0;        // edit dialogs shown (each cancelled)
  int m_asked = 0;              // dialogs shown
};

// The scratch folder "<temp>/<name>_<pid>" with "docs" inside as the documents folder and
// the scripted dialogs installed, for the lifetime of the object.
class CInternalFileSandbox {
 public:
  explicit CInternalFileSandbox(const std::string& name)
      : m_dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "docs");
    m_savedDocuments = GetDocumentsFolder();
    SetDocumentsFolder(FromFsPath(m_dir / "docs") + "/");
    SetInternalFileUi(&m_ui);
  }
  ~CInternalFileSandbox() {
    SetInternalFileUi(nullptr);
    SetDocumentsFolder(m_savedDocuments);
    std::error_code ec;
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_dir, ec);
  }
  CInternalFileSandbox(const CInternalFileSandbox&) = delete;
  CInternalFileSandbox& operator=(const CInternalFileSandbox&) = delete;

  // A path in the scratch folder; `name` is UTF-8.
  CString Path(const std::string& name) const { return FromFsPath(m_dir / name); }
  // Writes `bytes` into the scratch file `name`, read-only or not.
  void Write(const std::string& name, const std::string& bytes) const {
    std::error_code ec;
    std::filesystem::remove(m_dir / name, ec);
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool ReadOnly(const std::filesystem::path& path) {
    return (std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write) ==
           std::filesystem::perms::none;
  }
  // A working copy's path in the check-out folder.
  static std::filesystem::path Working(const char* name) { return ToFsPath(GetCheckOutFolder()) / name; }

  CScriptedFileUi m_ui;
  std::filesystem::path m_dir;
  CString m_savedDocuments;
};
