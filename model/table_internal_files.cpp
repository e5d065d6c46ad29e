// Files kept in internal-file fields of database-backed tables: each record's column
// holds the file as a one-entry zip archive inside a "File" blob, its check record (who
// holds it checked out, where the working copy lies, the versions stored) lives in the
// column "osys<fieldId>" (table_check_info.cpp). Working copies go to the check-out
// folder; the archive passes through "_datemp.zip" there, which goes when the operation
// ends.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "model/app_settings.h"
#include "model/check_info.h"
#include "model/database.h"
#include "model/database_columns.h"
#include "model/desktop_services.h"
#include "model/internal_file_ui.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "model/zip_archive.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/db_exception.h"

namespace {

constexpr UINT IDS_NO_INSERT_RIGHT = 34299;   // 你无权插入外部文件。
constexpr UINT IDS_OPERATION_FAILED = 34301;  // 操作失败！
constexpr UINT IDS_DELETE_CONFIRM = 34274;    // 真的要删除？
constexpr UINT IDS_CHECKED_IN_WORD = 34344;   // 入库
constexpr UINT IDS_CREATED_WORD = 34346;      // 生成
constexpr UINT IDS_HELD_BY_OTHER = 34347;     // 用户%s已经出库此文件！
constexpr UINT IDS_HELD_BY_YOU = 34348;       // 你已出库了此文件！
constexpr UINT IDS_UNDO_CONFIRM = 34349;      // 是否真的撤消出库？...
constexpr UINT IDS_CHECK_OUT_FOLDER = 34350;  // C:\My Documents\青格舟出库文件
constexpr UINT IDS_NO_HISTORY = 34352;        // 没有历史记录。
constexpr UINT IDS_CHECK_IN_FIRST = 34353;    // 请先入库此文件。
constexpr UINT IDS_NOT_HELD = 34354;          // 你没有出库此文件。
constexpr UINT IDS_CHECKED_OUT_TO = 61792;    // 文件已出库到：\n%s

class CCancellingUi : public IInternalFileUi {
 public:
  CString AskFileToInsert() override { return CString(); }
  BOOL AskCheckIn(const CString&, BOOL&, CString&) override { return FALSE; }
  BOOL AskEditChoice(int&) override { return FALSE; }
  void ShowHistory(const CCheckInfo&) override {}
  BOOL AskNewName(CString&) override { return FALSE; }
};

CCancellingUi g_cancelling;
IInternalFileUi* g_ui = &g_cancelling;

// The part of a path after its last "/" or "\".
CString BaseName(const CString& path) {
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The working copy's path: a file name read from the database is reduced to its base
// name, so no stored name can lead out of the check-out folder. Empty when nothing of
// the name is left.
CString WorkingPath(const CString& cellText) {
  CString name = cellText;
  name.Remove('*');
  name = BaseName(name);
  if (name.IsEmpty() || name == "." || name == "..") return CString();
  return GetCheckOutFolder() + name;
}

CString TempArchive() { return GetCheckOutFolder() + "_datemp.zip"; }

// Removes the passing archive when the operation that made it ends, however it ends.
class CTempArchiveScope {
 public:
  CTempArchiveScope() = default;
  ~CTempArchiveScope() {
    std::error_code ec;
    std::filesystem::remove(ToFsPath(TempArchive()), ec);
  }
  CTempArchiveScope(const CTempArchiveScope&) = delete;
  CTempArchiveScope& operator=(const CTempArchiveScope&) = delete;
};

void ShowFailure() { AfxMessageBox(IDS_OPERATION_FAILED, MB_OK | MB_ICONEXCLAMATION); }

// Makes the check-out folder, the program's own in the user's documents folder: as
// private as the document worked on, and never through a link at its name, which would put
// the working copies where it points. True when it is there; a link there is said.
bool MakeCheckOutFolder() {
  CString folder = GetCheckOutFolder();
  folder.TrimRight('/');
  std::error_code ec;
  std::filesystem::create_directories(ToFsPath(folder).parent_path(), ec);
  const int made = MakeFolder(folder, FolderModeFromSource(CurrentWriteSource()));
  if (made == 0) return true;
  if (made == ELOOP)
    AfxMessageBox(FileErrorText(CFileException(CFileException::genericException, ELOOP, folder), folder),
                  MB_OK | MB_ICONEXCLAMATION);
  else
    ShowFailure();
  return false;
}

void SetReadOnly(const CString& path, bool readOnly) {
  struct stat info {};
  const std::string name = ToFsName(path);
  if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
  ::chmod(name.c_str(), readOnly ? (info.st_mode & ~writable) : (info.st_mode | S_IWUSR));
}

bool ReadWholeFile(const CString& path, std::vector<BYTE>& bytes) {
  std::ifstream in(ToFsPath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// The program's own file of its check-out folder: what has the name is replaced, a link
// itself too, never written through.
bool WriteWholeFile(const CString& path, const BYTE* bytes, std::size_t size) {
  try {
    CAtomicFile file(path, AtomicPlacing::kReplaceName, AtomicFolder::kNoLink);
    file.Write(bytes, size);
    file.Commit();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

// Whether the record says `user` holds the file.
bool HeldBy(const CCheckInfo* info, const CString& user) {
  return info && !info->m_holder.IsEmpty() && info->m_holder.CompareNoCase(user) == 0;
}
// Whether someone other than `user` holds the file; when so, tells the user who.
bool RefusedAsHeldByOther(const CCheckInfo* info, const CString& user) {
  if (!info || info->m_holder.IsEmpty() || info->m_holder.CompareNoCase(user) == 0) return false;
  AfxMessageBox(FormatString(LoadResString(IDS_HELD_BY_OTHER).GetString(), info->m_holder.GetString()),
                MB_OK | MB_ICONEXCLAMATION);
  return true;
}

// Holds the wait cursor for its lifetime.
class CWaitScope {
 public:
  CWaitScope() { UiSink().BeginWaitCursor(); }
  ~CWaitScope() { UiSink().EndWaitCursor(); }
  CWaitScope(const CWaitScope&) = delete;
  CWaitScope& operator=(const CWaitScope&) = delete;
};

}  // namespace

IInternalFileUi& InternalFileUi() { return *g_ui; }

void SetInternalFileUi(IInternalFileUi* ui) { g_ui = ui ? ui : &g_cancelling; }

CString GetCheckOutFolder() {
  CString folder = GetDocumentsFolder();
  if (!folder.IsEmpty() && folder.Right(1) != "/") folder += "/";
  return folder + BaseName(LoadResString(IDS_CHECK_OUT_FOLDER)) + "/";
}

// The field an operation on the cell of `field` in `row` works on; nullptr (and nothing
// happens) outside a database-backed document, for another type, a row out of range, a
// row barred to the current user or a column hidden from him, and, for an operation
// that changes the cell or its file (`write`), a column he may only read.
COField* COTableDef::InternalFileCell(const CString& field, int row, bool write) {
  if (!m_owner || !m_owner->EnsureConnection(FALSE)) return nullptr;
  COField* f = FindField(field);
  if (!f || f->GetType() != kFieldInternalFile) return nullptr;
  if (row < 0 || row >= GetRowCount(TRUE)) return nullptr;
  UpdateBarredRows();
  if (IsRowBarred(row) || !(write ? CanUserWriteField(field) : CanUserReadField(field))) return nullptr;
  return f;
}

bool COTableDef::StoreInternalFileBytes(const CString& field, int row, const CString& name,
                                        const std::vector<BYTE>& bytes) {
  const int record = GetRecordOfRow(row);
  if (record < 0 || !OpenRecordset(FALSE)) return false;
  const CString column = FindColumn(m_recordset, ColumnNameOf(field));
  const COField* f = FindField(field);
  // A file that did not reach its record is told, as any record write that fails.
  if (column.IsEmpty()) {
    NoteRecordWriteFailure(f, WriteFailure::columnGone, CString());
    return false;
  }
  try {
    if (!m_recordset.MoveTo(record)) {
      NoteRecordWriteFailure(f, WriteFailure::rowGone, CString());
      return false;
    }
    m_recordset.Edit();
    const BOOL saved =
        bytes.empty() ? m_recordset.SetFieldEmpty(column)
                      : m_recordset.SaveFile(column, name, static_cast<LONG>(bytes.size()), bytes.data());
    if (saved && m_recordset.Update()) return true;
    m_recordset.CancelUpdate();
    NoteRecordWriteFailure(f, WhyWriteFailed(m_recordset.GetLastErrorCode(), column, record),
                           m_recordset.GetLastErrorDescription());
  } catch (const CDbException& e) {
    m_recordset.CancelUpdate();
    NoteRecordWriteFailure(f, WhyWriteFailed(e.m_code, column, record), e.m_description);
  }
  return false;
}

bool COTableDef::LoadInternalFileBytes(const CString& field, int row, std::vector<BYTE>& bytes) {
  bytes.clear();
  const int record = GetRecordOfRow(row);
  if (record < 0 || !OpenRecordset(FALSE)) return false;
  try {
    if (!m_recordset.MoveTo(record)) return false;
    CString name;
    LONG count = 0;
    std::unique_ptr<BYTE[]> data =
        m_recordset.LoadFile(FindColumn(m_recordset, ColumnNameOf(field)), name, count);
    if (!data || count <= 0) return false;
    bytes.assign(data.get(), data.get() + count);
    return true;
  } catch (const CDbException&) {
  } catch (const CArchiveException&) {
  }
  return false;
}

CString COTableDef::ExtractInternalFile(const CString& field, int row) {
  if (!MakeCheckOutFolder()) return CString();
  const CString working = WorkingPath(FindField(field)->GetCellText(row, 0));
  std::vector<BYTE> archive;
  bool ok = !working.IsEmpty() && LoadInternalFileBytes(field, row, archive);
  if (ok) {
    CWaitScope wait;
    CTempArchiveScope temp;
    ok = WriteWholeFile(TempArchive(), archive.data(), archive.size()) &&
         UnzipArchiveToFile(TempArchive(), working, AtomicFolder::kNoLink) != 0;
  }
  if (ok) return working;
  ShowFailure();
  return CString();
}

CString COTableDef::InsertInternalFile(const CString& field, int row) {
  COField* f = InternalFileCell(field, row, true);
  if (!f) return CString();
  const CString user = m_owner->m_currentUser;
  if (!CanModify(user)) {
    AfxMessageBox(IDS_NO_INSERT_RIGHT, MB_OK | MB_ICONEXCLAMATION);
    return CString();
  }
  if (std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row); RefusedAsHeldByOther(info.get(), user))
    return CString();
  const CString source = InternalFileUi().AskFileToInsert();
  if (source.IsEmpty()) return CString();
  BOOL keep = TRUE;
  CString remark;
  if (!InternalFileUi().AskCheckIn(source, keep, remark)) return CString();
  if (!MakeCheckOutFolder()) return CString();
  const CString name = BaseName(source);
  std::vector<BYTE> archive;
  {
    CWaitScope wait;
    CTempArchiveScope temp;
    if (!ZipFileToArchive(TempArchive(), source, AtomicFolder::kNoLink) ||
        !ReadWholeFile(TempArchive(), archive)) {
      ShowFailure();
      return CString();
    }
    if (!StoreInternalFileBytes(field, row, name, archive)) {
      ShowFailure();
      return CString();
    }
    UpdateCheckInfo(field, row,
                    std::make_unique<CCheckHistory>(user, CTime::GetCurrentTime(), remark,
                                                    LoadResString(IDS_CREATED_WORD)),
                    keep, source, remark);
  }
  const CString text = keep ? "*" + name : name;
  f->SetCellText(row, text);
  return text;
}

void COTableDef::EditInternalFile(const CString& field, int row) {
  COField* f = InternalFileCell(field, row, false);
  if (!f) return;
  const CString user = m_owner->m_currentUser;
  std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row);
  if (HeldBy(info.get(), user) && FileExists(info->m_localPath)) {
    OpenWithShell(info->m_localPath);
    return;
  }
  int choice = 1;
  if (!InternalFileUi().AskEditChoice(choice)) return;
  if (choice == 0) {
    CheckOutInternalFile(field, row);
    info = LoadCheckInfo(field, row);
    if (HeldBy(info.get(), user) && FileExists(info->m_localPath)) OpenWithShell(info->m_localPath);
    return;
  }
  const CString working = ExtractInternalFile(field, row);
  if (working.IsEmpty()) return;
  SetReadOnly(working, true);
  OpenWithShell(working);
}

void COTableDef::CheckOutInternalFile(const CString& field, int row) {
  COField* f = InternalFileCell(field, row, true);
  if (!f) return;
  const CString user = m_owner->m_currentUser;
  std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row);
  if (RefusedAsHeldByOther(info.get(), user)) return;
  if (HeldBy(info.get(), user)) {
    AfxMessageBox(IDS_HELD_BY_YOU, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const CString working = ExtractInternalFile(field, row);
  if (working.IsEmpty()) return;
  SetReadOnly(working, false);
  if (!info) info = std::make_unique<CCheckInfo>();
  info->m_holder = user;
  info->m_time = CTime::GetCurrentTime();
  info->m_localPath = working;
  StoreCheckInfo(field, row, info.get());
  f->SetCellText(row, "*" + BaseName(working));
  AfxMessageBox(FormatString(LoadResString(IDS_CHECKED_OUT_TO).GetString(), working.GetString()),
                MB_OK | MB_ICONINFORMATION);
}

void COTableDef::CheckInInternalFile(const CString& field, int row) {
  COField* f = InternalFileCell(field, row, true);
  if (!f) return;
  const CString user = m_owner->m_currentUser;
  CString name = f->GetCellText(row, 0);
  name.Remove('*');
  std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row);
  if (!info) {
    AfxMessageBox(IDS_NOT_HELD, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (RefusedAsHeldByOther(info.get(), user)) return;
  if (info->m_localPath.IsEmpty()) {
    AfxMessageBox(IDS_NOT_HELD, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const CString source = info->m_localPath;
  BOOL keep = FALSE;
  CString remark;
  if (!InternalFileUi().AskCheckIn(source, keep, remark)) return;
  CWaitScope wait;
  CTempArchiveScope temp;
  std::vector<BYTE> archive;
  if (!ZipFileToArchive(TempArchive(), source, AtomicFolder::kNoLink) ||
      !ReadWholeFile(TempArchive(), archive) || !StoreInternalFileBytes(field, row, name, archive)) {
    ShowFailure();
    return;
  }
  UpdateCheckInfo(field, row,
                  std::make_unique<CCheckHistory>(user, CTime::GetCurrentTime(), remark,
                                                  LoadResString(IDS_CHECKED_IN_WORD)),
                  keep, source, remark);
  if (!keep) {
    SetReadOnly(source, true);
    f->SetCellText(row, name);
  }
}

void COTableDef::UndoCheckOutInternalFile(const CString& field, int row) {
  COField* f = InternalFileCell(field, row, true);
  if (!f) return;
  std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row);
  if (!HeldBy(info.get(), m_owner->m_currentUser)) {
    AfxMessageBox(IDS_NOT_HELD, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (AfxMessageBox(IDS_UNDO_CONFIRM, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  SetReadOnly(info->m_localPath, true);
  info->m_holder.Empty();
  info->m_remark.Empty();
  info->m_localPath.Empty();
  StoreCheckInfo(field, row, info.get());
  CString name = f->GetCellText(row, 0);
  name.Remove('*');
  f->SetCellText(row, name);
}

void COTableDef::GetLatestInternalFile(const CString& field, int row) {
  COField* f = InternalFileCell(field, row, false);
  if (!f) return;
  std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row);
  if (HeldBy(info.get(), m_owner->m_currentUser)) {
    AfxMessageBox(IDS_HELD_BY_YOU, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ExtractInternalFile(field, row);
}

void COTableDef::ShowInternalFileHistory(const CString& field, int row) {
  if (!InternalFileCell(field, row, false)) return;
  std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row);
  if (!info) {
    AfxMessageBox(IDS_NO_HISTORY, MB_OK | MB_ICONINFORMATION);
    return;
  }
  InternalFileUi().ShowHistory(*info);
}

void COTableDef::DeleteInternalFile(const CString& field, int row) {
  COField* f = InternalFileCell(field, row, true);
  if (!f) return;
  std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row);
  if (RefusedAsHeldByOther(info.get(), m_owner->m_currentUser)) return;
  if (AfxMessageBox(IDS_DELETE_CONFIRM, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!StoreInternalFileBytes(field, row, CString(), {})) return;
  ClearCheckInfo(field, row);
  f->SetCellText(row, CString());
}

void COTableDef::RenameInternalFile(const CString& field, int row) {
  COField* f = InternalFileCell(field, row, true);
  if (!f) return;
  std::unique_ptr<CCheckInfo> info = LoadCheckInfo(field, row);
  if (RefusedAsHeldByOther(info.get(), m_owner->m_currentUser)) return;
  if (HeldBy(info.get(), m_owner->m_currentUser)) {
    AfxMessageBox(IDS_CHECK_IN_FIRST, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CString old = f->GetCellText(row, 0);
  old.Remove('*');
  CString name = old;
  if (!InternalFileUi().AskNewName(name) || name == old) return;
  // The name becomes a file name when the file is checked out: no folders in it.
  name = BaseName(name);
  if (name.IsEmpty()) return;
  std::vector<BYTE> archive;
  if (!LoadInternalFileBytes(field, row, archive)) {
    ShowFailure();
    return;
  }
  if (StoreInternalFileBytes(field, row, name, archive)) f->SetCellText(row, name);
}
