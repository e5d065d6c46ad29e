// Autosave: a changed archive document writes itself at the autosave interval into
// "AutoSave<n>.adb" in the user's application data folder, readable by the user alone,
// and the profile records the file while the document is open, so the next start can
// offer it when the program did not end normally. A database-backed document is never
// autosaved: its data is in the database already, and a copy of it recovered as an
// archive could only be saved over the database file. The copy is written on a thread of
// its own from a copy of the document taken at the tick, so the window stays live however
// large the document is.

#include <QTimer>

#include <utility>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/data_doc.h"
#include "app/main_frame.h"
#include "document/background_save.h"
#include "document/document_file.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/win_app.h"

namespace {
constexpr char kSection[] = "AutoSave";
constexpr int kOwnerOnly = 0600;
constexpr int kPollMs = 50;  // how soon the end of a write is noticed

// Values are written only when they change: each write syncs the settings file to disk,
// which can wait behind the previous autosave's bytes still being flushed.
void RecordValue(CWinApp& app, const CString& name, const CString& value) {
  if (app.GetProfileString(kSection, name.GetString()) == value) return;
  app.WriteProfileString(kSection, name.GetString(), value.IsEmpty() ? nullptr : value.GetString());
}
}  // namespace

BOOL CDataDoc::IsAutoSaveDue() {
  if (IsConnected()) return FALSE;
  if (!m_autoSaveDirty && ChangeGeneration() == m_autoSavedGeneration) return FALSE;
  CWinApp* app = AfxGetApp();
  int interval = app != nullptr ? app->GetProfileInt(kSection, "Interval", 5) : 5;
  if (interval < 1) return FALSE;
  if (!m_strPathName.IsEmpty()) {
    int dot = m_strPathName.ReverseFind('.');
    CString ext = dot >= 0 ? m_strPathName.Mid(dot) : m_strPathName;
    if (ext == ".adb") return FALSE;
  }
  DWORD now = GetTickCount();
  if (static_cast<int>(now - m_lastAutoSaveTick) >= interval * 60000 - 500) {
    m_lastAutoSaveTick = now;
    return TRUE;
  }
  return FALSE;
}

void CDataDoc::DoAutoSave(BOOL force) {
  if (IsConnected()) return;
  if (m_autoSaveWrite != nullptr) {
    if (!m_autoSaveWrite->IsDone()) {
      // One write at a time. A due autosave is still due at the next tick.
      if (force) m_autoSaveAgain = true;
      return;
    }
    FinishAutoSave();
    if (m_autoSaveWrite != nullptr) return;  // the forced one asked for meanwhile runs
  }
  if (!force && !IsAutoSaveDue()) return;
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  if (m_autoSavePath.IsEmpty()) {
    const CString folder = AutoSaveFolder();
    if (folder.IsEmpty()) return;
    for (int n = 0; n < kAutoSaveNumbers; ++n) {
      CString name = FormatString("AutoSave%d", n);
      if (!app->GetProfileString(kSection, name.GetString()).IsEmpty()) continue;
      // Another running program may have taken the number without recording it yet.
      CString path = folder + name + ".adb";
      if (!LockAutoSaveFile(path, m_autoSaveLock)) continue;
      m_autoSaveValueName = name;
      m_autoSavePath = path;
      break;
    }
    if (m_autoSavePath.IsEmpty()) {
      // Every number is taken by documents open or not yet recovered: nothing is
      // overwritten, the document just has no autosave copy this time.
      UiSink().SetStatusText(LoadResString(IDS_AUTOSAVE_NUMBERS_USED));
      return;
    }
  }
  // The value is written once the file is whole (FinishAutoSave): until then the file of
  // that name may hold another document's older copy, which a crash would offer as this
  // document's work. A value written before keeps naming this document's previous copy,
  // which stays whole until the new one replaces it.
  UiSink().SetStatusText(LoadResString(IDS_AUTOSAVING));
  std::unique_ptr<CDocumentData> copy;
  try {
    copy = CopyDocumentForSave(m_data, m_autoSavePath);
  } catch (const CException&) {
    // Tried again at the next due time: the document still counts as changed.
    UiSink().SetStatusText(LoadResString(AFX_IDS_IDLEMESSAGE));
    return;
  }
  m_autoSaveWriteGeneration = ChangeGeneration();
  m_autoSaveWriteMarks = m_modifiedMarks;
  // The program's own file in its own folder: whatever has its name is replaced, a link
  // too, and nothing is written where a link points.
  m_autoSaveWrite = std::make_unique<CBackgroundSave>(m_autoSavePath, std::move(copy), kOwnerOnly,
                                                      AtomicPlacing::kReplaceName);
  if (m_autoSavePoll == nullptr) {
    m_autoSavePoll = std::make_unique<QTimer>();
    m_autoSavePoll->setInterval(kPollMs);
    QObject::connect(m_autoSavePoll.get(), &QTimer::timeout, [this] {
      if (m_autoSaveWrite == nullptr || m_autoSaveWrite->IsDone()) FinishAutoSave();
    });
  }
  m_autoSavePoll->start();
}

void CDataDoc::FinishAutoSave() {
  if (m_autoSavePoll != nullptr) m_autoSavePoll->stop();
  std::unique_ptr<CBackgroundSave> write = std::move(m_autoSaveWrite);
  if (write == nullptr) return;
  // The autosave text goes; one shown since (a save's) stays.
  CMainFrame* frame = GetMainFrame();
  CStatusBar* bar = frame != nullptr ? frame->m_wndStatusBar : nullptr;
  if (bar == nullptr || bar->GetPaneText(0) == LoadResString(IDS_AUTOSAVING))
    UiSink().SetStatusText(LoadResString(AFX_IDS_IDLEMESSAGE));
  bool written = true;
  try {
    write->Finish();
  } catch (const CException&) {
    // Tried again at the next due time: the document still counts as changed.
    written = false;
  }
  if (written) {
    if (CWinApp* app = AfxGetApp(); app != nullptr && !m_autoSaveValueName.IsEmpty()) {
      // Which document the copy holds, for the offer to name it and to propose its place.
      // Only a name: recovered work never takes that path by itself.
      CString document = !m_strPathName.IsEmpty() ? m_strPathName : m_originPath;
      if (document.IsEmpty()) document = m_strTitle;
      RecordValue(*app, AutoSaveDocumentValue(m_autoSaveValueName), document);
      RecordValue(*app, m_autoSaveValueName, m_autoSavePath);
    }
    // The copy is no save: the document stays as modified as it was. A change made while
    // the copy was written is not in it and makes the next autosave due.
    if (m_modifiedMarks == m_autoSaveWriteMarks) m_autoSaveDirty = FALSE;
    m_autoSavedGeneration = m_autoSaveWriteGeneration;
  }
  if (std::exchange(m_autoSaveAgain, false)) DoAutoSave(TRUE);
}

void CDataDoc::WaitForAutoSave() {
  while (m_autoSaveWrite != nullptr) FinishAutoSave();
}

void CDataDoc::RemoveAutoSaveEntry() {
  // The file the entry names is whole before the entry goes.
  m_autoSaveAgain = false;
  WaitForAutoSave();
  if (!m_autoSaveValueName.IsEmpty()) {
    if (CWinApp* app = AfxGetApp()) {
      app->WriteProfileString(kSection, m_autoSaveValueName.GetString(), nullptr);
      app->WriteProfileString(kSection, AutoSaveDocumentValue(m_autoSaveValueName).GetString(), nullptr);
    }
  }
  m_autoSaveLock.reset();
}

BOOL CDataDoc::LockAutoSaveFile(const CString& path, std::unique_ptr<CFile>& lock) {
  // A file of its own: the autosave file itself is replaced at every write. It stays
  // when released, so that two programs never lock two different files of one name.
  lock = std::make_unique<CFile>();
  CFileException error;
  if (lock->Open(path + ".lock",
                 CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive,
                 &error)) {
    return TRUE;
  }
  lock.reset();
  return error.m_cause == CFileException::sharingViolation ? FALSE : TRUE;
}
