/*
 * Imports a delimited text file in two passes: a short preview that is repeated whenever file,
 * separator or encoding changes, and a full read on OK. Both passes take their settings from
 * Options, so the import splits and decodes as the controls say at that moment. m_pPreview holds
 * the table the grid shows, and m_pTable the result for the caller. ReportNoTable serves both
 * passes when no table comes back.
 */
#include "tabletools/import_text_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "grid/long_operation.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/table_preview_grid.h"
#include "tabletools/tabletools_strings.h"

namespace {

// The encodings 1597 offers after "自动", in its order.
constexpr TextEncoding kChoosable[] = {TextEncoding::kUtf8, TextEncoding::kGb18030, TextEncoding::kUtf16LeBom,
                                       TextEncoding::kUtf16BeBom};

}  // namespace

CImportTextDlg::CImportTextDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("导入文本表格"));
  auto* top = MakeQtChild<QHBoxLayout>(this);
  m_pGrid = MakeQtChild<CTablePreviewGrid>();
  SetControlId(m_pGrid, kGrid);
  m_pGrid->setMinimumSize(420, 300);
  top->addWidget(m_pGrid, 1);

  auto* side = MakeQtChild<QVBoxLayout>();
  top->addLayout(side);
  side->addWidget(MakeLabel(QStringLiteral("步骤1:")));
  auto* choose = AddControl(side, kChooseFile, MakeQtChild<QPushButton>(QStringLiteral("选择文件")));
  connect(choose, &QPushButton::clicked, this, [this] { OnChooseFile(); });

  side->addWidget(MakeLabel(QStringLiteral("步骤2:")));
  auto* group = MakeQtChild<QGroupBox>(QStringLiteral("选择分隔符号"));
  auto* groupLayout = MakeQtChild<QVBoxLayout>(group);
  const std::pair<UINT, const char*> buttons[] = {
      {kComma, "逗号"}, {kSemicolon, "分号"}, {kTab, "Tab键"}, {kSpace, "空格"}, {kOther, "其它:"}};
  for (const auto& [id, text] : buttons) {
    auto* radio = AddControl(groupLayout, id, MakeQtChild<QRadioButton>(QString::fromUtf8(text)));
    // "其它:" waits for a character to be typed.
    if (id != kOther) connect(radio, &QRadioButton::clicked, this, [this] { ReloadPreview(); });
  }
  auto* other = AddControl(groupLayout, kOtherText, MakeQtChild<QLineEdit>());
  // textEdited fires for the user's typing only, so the setText in OnInitDialog starts no preview.
  // Clearing the edit keeps the last preview.
  connect(other, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_strOther = FromQString(text);
    if (!m_strOther.IsEmpty()) {
      GetDlgItem<QRadioButton>(kOther)->setChecked(true);
      ReloadPreview();
    }
  });
  side->addWidget(group);

  side->addWidget(MakeLabel(QStringLiteral("文件编码:")));
  auto* encoding = AddControl(side, kEncoding, MakeQtChild<QComboBox>());
  encoding->addItem(QStringLiteral("自动"));
  for (TextEncoding e : kChoosable) encoding->addItem(QString::fromLatin1(TextEncodingName(e)));
  // activated reports a choice by the user, not a change made by code, so filling the list loads
  // nothing.
  connect(encoding, &QComboBox::activated, this, [this] { ReloadPreview(); });
  AddControl(side, kEncodingNote, MakeLabel(QString()));

  side->addWidget(MakeLabel(QStringLiteral("步骤3:")));
  side->addWidget(CreateOkCancelButtons());
  side->addStretch(1);
}

CImportTextDlg::~CImportTextDlg() {
  // The grid shows the preview table: unbind it before the table goes.
  if (m_pGrid != nullptr) m_pGrid->SetTable(nullptr);
}

BOOL CImportTextDlg::OnInitDialog() {
  // Checking a button from code does not emit clicked, so no preview is tried here.
  GetDlgItem<QRadioButton>(kComma)->setChecked(true);
  GetDlgItem<QLineEdit>(kOtherText)->setText(ToQString(m_strOther));
  return TRUE;
}

CString CImportTextDlg::CurrentSeparator() const {
  // 分号 splits at the semicolon it names; an apostrophe here would leave a file separated
  // by ";" in one column.
  if (GetDlgItem<QRadioButton>(kSemicolon)->isChecked()) return ";";
  if (GetDlgItem<QRadioButton>(kTab)->isChecked()) return "\t";
  if (GetDlgItem<QRadioButton>(kSpace)->isChecked()) return " ";
  if (GetDlgItem<QRadioButton>(kOther)->isChecked()) {
    // A whole character, so a Chinese separator splits between characters.
    const std::string_view text = m_strOther.view();
    // Only the first character counts: "||" separates at "|". An empty text gives an empty
    // separator, which ReloadPreview takes as not ready.
    return text.empty() ? CString() : CString(text.substr(0, cp936::CharLength(text, 0)));
  }
  // Comma is the answer for its own button and also when no button is checked.
  return ",";
}

TextImportOptions CImportTextDlg::Options() const {
  TextImportOptions options;
  options.separator = CurrentSeparator();
  const int chosen = GetDlgItem<QComboBox>(kEncoding)->currentIndex();
  options.autoEncoding = chosen <= 0;
  // Entry 0 is the automatic choice, so the array is one behind the list: entry 2 is
  // kChoosable[1], GB18030.
  if (!options.autoEncoding) options.encoding = kChoosable[chosen - 1];
  return options;
}

void CImportTextDlg::OnChooseFile() {
  FileDialogRequest request;
  request.filter = LoadResString(IDS_TEXT_FILE_FILTER);
  request.defaultExtension = "txt";
  request.fileMustExist = true;
  const CString path = AskFileName(request, this);
  if (path.IsEmpty()) return;
  m_strFilePath = path;
  // Only the last extension is dropped: "sales.2.txt" names the table "sales.2". Set before the
  // preview, which passes the name on.
  m_strTableName = FromQString(QFileInfo(ToQString(path)).completeBaseName());
  ReloadPreview();
}

void CImportTextDlg::ReloadPreview() {
  if (m_strFilePath.IsEmpty()) return;
  if (GetDlgItem<QRadioButton>(kOther)->isChecked() && CurrentSeparator().IsEmpty()) return;
  CWaitCursor wait;
  TextImportOptions options = Options();
  // Limits the preview only; OnOK builds its own options without this limit.
  options.maxRows = kPreviewRows;
  TextImportInfo info;
  std::unique_ptr<COTableDef> preview = ImportTextTable(m_strFilePath, m_strTableName, options, &info);
  // The grid gets the new table, or null after a failure, before the assignment below releases the
  // old preview. The other way round it would briefly point at a released table.
  m_pGrid->SetTable(preview.get());
  m_pPreview = std::move(preview);
  auto* note = GetDlgItem<QLabel>(kEncodingNote);
  if (!m_pPreview) {
    note->setText(QString());
    ReportNoTable(info);
    return;
  }
  QString text = QStringLiteral("按 %1 读取").arg(QString::fromLatin1(TextEncodingName(info.encoding)));
  if (info.truncated) text += QStringLiteral("，只显示前 %1 行").arg(kPreviewRows);
  note->setText(text);
}

void CImportTextDlg::ReportNoTable(const TextImportInfo& info) const {
  // With this flag set nothing is said; the caller still ends up without a table.
  if (info.noLine) return;
  // The system's reason when the file does not open; a failure while reading it is the
  // grid's own loading message.
  CFile probe;
  CFileException error;
  // The import gives no reason itself, so the file is opened once more just to obtain the system's
  // error.
  if (!probe.Open(m_strFilePath, CFile::modeRead | CFile::shareDenyNone, &error)) {
    AfxMessageBox(FileErrorText(error, m_strFilePath), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  probe.Close();
  AfxMessageBox(IDS_GRID_LOAD_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

void CImportTextDlg::OnOK() {
  UpdateData(TRUE);
  // The full read needs a preview that succeeded. Without one OK still closes the dialog and
  // m_pTable stays null, so the caller must check it.
  if (!m_pTable && m_pPreview) {
    TextImportOptions options = Options();
    TextImportInfo info;
    bool cancelled = false;
    {
      CWaitCursor wait;
      CLongOperation operation(this, LoadResString(IDS_IMPORTING));
      // The progress object belongs to the operation, so the import has to finish inside this
      // block; the block's end also takes away the wait cursor before any message.
      options.progress = operation.Progress();
      m_pTable = ImportTextTable(m_strFilePath, m_strTableName, options, &info);
      cancelled = operation.WasCancelled();
    }
    // Stopped by the user, who knows it: no table, and the dialog stays for another try.
    if (cancelled) {
      // Emptied even if rows were read, because a table left here would make the next OK skip the
      // import and return a partial one.
      m_pTable.reset();
      return;
    }
    if (!m_pTable) {
      ReportNoTable(info);
      return;
    }
    // Characters the program's code page cannot hold were stored as "?": the user hears
    // of it and may stop, keeping the dialog for another encoding.
    if (info.replaced > 0) {
      const CString question =
          FormatString(LoadResString(IDS_CHARACTERS_REPLACED).GetString(),
                       static_cast<int>(std::min<std::size_t>(info.replaced, INT_MAX)),
                       static_cast<int>(std::min<std::size_t>(info.firstReplacedLine, INT_MAX)));
      if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Dropped so that the next OK reads the file again with the encoding chosen then.
        m_pTable.reset();
        return;
      }
    }
  }
  EndDialog(IDOK);
}
