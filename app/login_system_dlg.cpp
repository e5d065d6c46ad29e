/*
 * Lets the user pick a database link from a stored list, edit that list, and keep named connection
 * settings in the system ini file. CLoginSystemDlg loads the links and on OK copies the chosen
 * one's values into its members; its options button hands a clone of the list to CDbLinkDlg and
 * takes it back only after OK. In both dialogs a combo box row is an index into m_links, so a
 * change to the links must be followed by refilling the names. CLoginSettingPage works separately,
 * with one class serving two layouts and two sets of ini keys.
 */
#include "app/login_system_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/app_resources.h"
#include "app/dialog_controls.h"
#include "model/text_utils.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/tabletools_strings.h"

// ---- the login-system dialog -----------------------------------------------------------

namespace {

constexpr UINT kBannerBitmap = 373;

// Bitmap 373, the band across the top of the dialog. The program carries no bitmaps: it
// is drawn, a table's emblem and the program's name on a shaded ground.
QPixmap LoginBanner() {
  constexpr int kWidth = 340, kHeight = 64;
  QPixmap banner(kWidth, kHeight);
  QPainter p(&banner);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient ground(0, 0, kWidth, kHeight);
  ground.setColorAt(0, QColor(0x00, 0x69, 0x6B));
  ground.setColorAt(1, QColor(0x4D, 0xB6, 0xAC));
  p.fillRect(banner.rect(), ground);
  // The emblem: a sheet with a heading row and ruled cells.
  const QRect sheet(16, 14, 44, 36);
  p.setPen(QPen(QColor(0xE0, 0xF2, 0xF1), 2));
  p.setBrush(QColor(0xFF, 0xFF, 0xFF, 0x40));
  p.drawRect(sheet);
  // The heading fill covers y 15 to 23, just inside the frame, and the column lines below start at
  // y 24, where it ends.
  p.fillRect(sheet.x() + 1, sheet.y() + 1, sheet.width() - 1, 9, QColor(0xE0, 0xF2, 0xF1));
  p.setPen(QPen(QColor(0xE0, 0xF2, 0xF1), 1));
  // The sheet spans x 16 to 59, so lines fall at 31 and 46 and make three columns. The row lines,
  // with y up to 49, fall at 33 and 42.
  for (int x = sheet.x() + 15; x < sheet.right(); x += 15) p.drawLine(x, sheet.y() + 10, x, sheet.bottom());
  for (int y = sheet.y() + 19; y < sheet.bottom(); y += 9) p.drawLine(sheet.x(), y, sheet.right(), y);
  QFont name = QApplication::font();
  name.setPixelSize(24);
  name.setBold(true);
  p.setFont(name);
  p.setPen(Qt::white);
  // The text starts 16 pixels right of the sheet, which ends at x 60, and its box is 254 wide,
  // leaving 10 pixels at the right edge.
  p.drawText(QRect(76, 0, kWidth - 86, kHeight), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("青格舟"));
  // The painter must let go of the pixmap before the return hands it on.
  p.end();
  return banner;
}

}  // namespace

CLoginSystemDlg::CLoginSystemDlg(QWidget* parent) : CDialog(IDD_LOGIN_SYSTEM, parent) {
  setWindowTitle(DialogText(IDD_LOGIN_SYSTEM, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* banner = MakeQtChild<QLabel>();
  SetControlId(banner, kBannerBitmap);
  banner->setPixmap(LoginBanner());
  banner->setAlignment(Qt::AlignCenter);
  layout->addWidget(banner);
  auto* group = MakeQtChild<QGroupBox>(DialogText(IDD_LOGIN_SYSTEM, "group"));
  layout->addWidget(group);
  auto* form = MakeQtChild<QFormLayout>(group);
  auto* systems = MakeQtChild<QComboBox>();
  SetControlId(systems, 1146);
  form->addRow(DialogText(IDD_LOGIN_SYSTEM, 1146), systems);
  form->addRow(DialogText(IDD_LOGIN_SYSTEM, 1021), MakeEdit(1021));
  form->addRow(DialogText(IDD_LOGIN_SYSTEM, 1018), MakeEdit(1018, true));
  auto* buttons = MakeQtChild<QHBoxLayout>();
  layout->addLayout(buttons);
  QPushButton* ok = AddButton(buttons, IDD_LOGIN_SYSTEM, IDOK);
  // Makes Enter in one of the edits press this button.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(AddButton(buttons, IDD_LOGIN_SYSTEM, IDCANCEL), &QPushButton::clicked, this,
          [this] { OnCancel(); });
  connect(AddButton(buttons, IDD_LOGIN_SYSTEM, 3), &QPushButton::clicked, this, &CLoginSystemDlg::OnOptions);
}

// Text and links come from one file and belong together. Both are emptied when the read throws,
// since the reader may have stopped with either of them partly filled.
void CLoginSystemDlg::LoadLinks() {
  const CString path = LinkListPath();
  try {
    ReadDBLinkFile(path, m_listText, m_links);
  } catch (const CException&) {
    // A damaged list gives no systems, and the user hears why before a save replaces it.
    m_links.clear();
    m_listText.Empty();
    AfxMessageBox(FormatResString(IDS_FILE_READ_WRITE_ERROR, path), MB_OK | MB_ICONEXCLAMATION);
  }
}

BOOL CLoginSystemDlg::SaveLinks() { return WriteDBLinkFile(LinkListPath(), m_listText, m_links); }

// The user name and the system index must be in the members before the base call, which moves them
// into the controls.
BOOL CLoginSystemDlg::OnInitDialog() {
  m_userName = GetPrivateProfileString("SystemList", "LastUser", "", SystemIniPath());
  LoadLinks();
  FillSystems();
  return CDialog::OnInitDialog();
}

void CLoginSystemDlg::FillSystems() {
  auto* systems = GetDlgItem<QComboBox>(1146);
  systems->clear();
  for (const auto& link : m_links) systems->addItem(ToQString(link->m_name));
  // Sets both the member and the control, because OnOptions calls this without an
  // UpdateData(FALSE) afterwards. The selection goes back to the first system, or to -1 when there
  // is none.
  m_system = m_links.empty() ? -1 : 0;
  systems->setCurrentIndex(m_system);
}

void CLoginSystemDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1146, m_system);
  DDX_Text(dx, 1021, m_userName);
  DDX_Text(dx, 1018, m_password);
}

void CLoginSystemDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Written before the system is checked, so the name is remembered even when the message below
  // keeps the dialog open.
  WritePrivateProfileString("SystemList", "LastUser", m_userName.GetString(), SystemIniPath());
  // m_system is -1 when the list is empty or nothing is selected, and must not be used as an index
  // then.
  if (m_system < 0 || m_system >= static_cast<int>(m_links.size())) {
    AfxMessageBox(IDS_CHOOSE_SYSTEM, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const CDBLink& link = *m_links[m_system];
  m_connection = link.m_connection;
  m_kind = link.m_kind;
  m_name = link.m_name;
  EndDialog(IDOK);
}

void CLoginSystemDlg::OnOptions() {
  UpdateData(TRUE);
  CDbLinkDlg editor(this);
  // The editor works on its own copies of the links, so whatever is saved or deleted there has no
  // effect here if it is cancelled.
  editor.m_links = CloneArray(m_links);
  editor.m_listText = m_listText;
  if (editor.DoModal() != IDOK) return;
  m_links = std::move(editor.m_links);
  m_listText = editor.m_listText;
  FillSystems();
  SaveLinks();
}

// ---- the link editor -------------------------------------------------------------------

CDbLinkDlg::CDbLinkDlg(QWidget* parent) : CDialog(IDD_DBLINK, parent) {
  setWindowTitle(DialogText(IDD_DBLINK, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* names = MakeQtChild<QComboBox>();
  names->setEditable(true);
  SetControlId(names, 1229);
  form->addRow(DialogText(IDD_DBLINK, 1229), names);
  auto* connection = MakeQtChild<QPlainTextEdit>();
  connection->setMaximumHeight(80);
  SetControlId(connection, 1052);
  form->addRow(DialogText(IDD_DBLINK, 1052), connection);
  QLineEdit* list = MakeEdit(1018, true);
  // Stays hidden: it only carries m_listText from OnInitDialog to ReadControls.
  list->hide();
  layout->addWidget(list);
  auto* buttons = MakeQtChild<QHBoxLayout>();
  layout->addLayout(buttons);
  connect(AddButton(buttons, IDD_DBLINK, 1230), &QPushButton::clicked, this, &CDbLinkDlg::OnNew);
  connect(AddButton(buttons, IDD_DBLINK, 1231), &QPushButton::clicked, this, &CDbLinkDlg::OnSave);
  connect(AddButton(buttons, IDD_DBLINK, 1232), &QPushButton::clicked, this, &CDbLinkDlg::OnDelete);
  connect(AddButton(buttons, IDD_DBLINK, 1288), &QPushButton::clicked, this, &CDbLinkDlg::OnFile);
  connect(AddButton(buttons, IDD_DBLINK, 1183), &QPushButton::clicked, this, &CDbLinkDlg::OnConnect);
  // activated is sent when the user picks a row, not when code calls setCurrentIndex. Filling the
  // names therefore does not run OnSelect, and methods that change the row call it themselves.
  connect(names, qOverload<int>(&QComboBox::activated), this, &CDbLinkDlg::OnSelect);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CDbLinkDlg::OnInitDialog() {
  FillNames(m_links.empty() ? -1 : 0);
  if (!m_links.empty()) OnSelect(0);
  GetDlgItem<QLineEdit>(1018)->setText(ToQString(m_listText));
  return TRUE;
}

// Rebuilds the rows from m_links and selects one of them; -1 selects none. Clearing the combo box
// also empties its edit field, so the typed text is saved first and put back when no row is
// selected.
void CDbLinkDlg::FillNames(int select) {
  auto* names = GetDlgItem<QComboBox>(1229);
  QString typed = names->currentText();
  names->clear();
  for (const auto& link : m_links) names->addItem(ToQString(link->m_name));
  names->setCurrentIndex(select);
  if (select < 0) names->setEditText(typed);
}

void CDbLinkDlg::ReadControls() {
  m_name = FromQString(GetDlgItem<QComboBox>(1229)->currentText());
  QString text = GetDlgItem<QPlainTextEdit>(1052)->toPlainText();
  // The text edit separates lines with "\n" while the member keeps "\r\n", so "a\nb" is read as
  // "a\r\nb". ShowValues converts the other way.
  text.replace('\n', QStringLiteral("\r\n"));
  m_connection = FromQString(text);
  m_listText = FromQString(GetDlgItem<QLineEdit>(1018)->text());
}

// Shows the name and the connection text only. m_kind has no control here and lives just in the
// member until OnSave copies it into a link.
void CDbLinkDlg::ShowValues() {
  GetDlgItem<QComboBox>(1229)->setEditText(ToQString(m_name));
  QString text = ToQString(m_connection);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  GetDlgItem<QPlainTextEdit>(1052)->setPlainText(text);
}

// Loads one link into the members and then the controls. An index outside the list leaves
// everything unchanged.
void CDbLinkDlg::OnSelect(int index) {
  if (index < 0 || index >= static_cast<int>(m_links.size())) return;
  const CDBLink& link = *m_links[index];
  m_name = link.m_name;
  m_connection = link.m_connection;
  m_kind = link.m_kind;
  ShowValues();
}

void CDbLinkDlg::OnNew() {
  m_kind.Empty();
  if (m_links.empty()) {
    // The first link: what was typed so far is kept, name and connection text alike.
    ReadControls();
  } else {
    m_name.Empty();
    m_connection.Empty();
  }
  auto* names = GetDlgItem<QComboBox>(1229);
  // With no row selected, the next OnSave appends a link instead of overwriting one. This call
  // also empties the edit field, so ShowValues has to come after it.
  names->setCurrentIndex(-1);
  ShowValues();
  // OnDelete turns this button off when the last link goes; starting a new link makes saving
  // possible again.
  GetDlgItem(1231)->setEnabled(true);
}

void CDbLinkDlg::OnSave() {
  ReadControls();
  if (m_name.IsEmpty()) {
    AfxMessageBox(IDS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  auto* names = GetDlgItem<QComboBox>(1229);
  int selected = names->currentIndex();
  // No selected row, or a row past the end of m_links, means a new link. With two links stored,
  // the new one gets index 2 and FillNames(2) selects it.
  if (selected < 0 || selected >= static_cast<int>(m_links.size())) {
    m_links.push_back(std::make_unique<CDBLink>(m_name, m_connection, m_kind));
    FillNames(static_cast<int>(m_links.size()) - 1);
    return;
  }
  // Typing in the edit field does not change the selected row, so saving under another name
  // renames this link and adds none.
  CDBLink& link = *m_links[selected];
  link.m_name = m_name;
  link.m_connection = m_connection;
  link.m_kind = m_kind;
  FillNames(selected);
}

void CDbLinkDlg::OnDelete() {
  auto* names = GetDlgItem<QComboBox>(1229);
  int selected = names->currentIndex();
  if (selected < 0 || selected >= static_cast<int>(m_links.size())) return;
  // The links behind the erased one move up by one, so the old rows no longer match and must be
  // rebuilt before the next use.
  m_links.erase(m_links.begin() + selected);
  if (!m_links.empty()) {
    FillNames(0);
    OnSelect(0);
  } else {
    FillNames(-1);
    // With no links left, saving stays off until OnNew is pressed.
    GetDlgItem(1231)->setEnabled(false);
  }
}

void CDbLinkDlg::OnFile() {
  // ShowValues at the end writes both fields, so what was typed has to be read first; otherwise a
  // name just typed would be replaced by the old member.
  ReadControls();
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_DOCUMENT_FILTER);
  request.fileMustExist = true;
  CString path = AskFileName(request, this);
  // An empty path means no file was chosen; name, connection and kind then stay as they are.
  if (path.IsEmpty()) return;
  m_kind = kDBLinkKindFile;
  m_connection = path;
  ShowValues();
}

void CDbLinkDlg::OnConnect() {
  // Without the platform's connection dialog the connection string is typed in.
  ReadControls();
  // The prompt edits a copy, so m_connection and m_kind change only after it is confirmed. The
  // link itself changes only with OnSave.
  CString text = m_connection;
  if (!UiSink().PromptText(FromQString(DialogText(IDD_DBLINK, "prompt")), FromQString(windowTitle()), text))
    return;
  m_connection = text;
  m_kind = kDBLinkKindLink;
  ShowValues();
}

// ---- the setting pages -----------------------------------------------------------------

CLoginSettingPage::CLoginSettingPage(Kind kind, QWidget* parent)
    : CDialog(kind == Kind::sqlServer ? IDD_MSSQL_SETTINGS : IDD_ACCESS_SETTINGS, parent),
      m_kind(kind),
      m_comboId(kind == Kind::sqlServer ? 1155 : 1147) {
  UINT dialog = kind == Kind::sqlServer ? IDD_MSSQL_SETTINGS : IDD_ACCESS_SETTINGS;
  setWindowTitle(DialogText(dialog, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* names = MakeQtChild<QComboBox>();
  names->setEditable(true);
  SetControlId(names, m_comboId);
  form->addRow(DialogText(dialog, m_comboId), names);
  connect(names, qOverload<int>(&QComboBox::activated), this, [this] { OnSelect(); });
  // The two kinds have different controls. DoDataExchange must branch in the same way, or it would
  // exchange values with controls that were not created.
  if (kind == Kind::sqlServer) {
    for (UINT id : {1151u, 1083u, 1082u}) form->addRow(DialogText(dialog, id), MakeEdit(id));
  } else {
    auto* row = MakeQtChild<QHBoxLayout>();
    row->addWidget(MakeEdit(1018));
    connect(AddButton(row, dialog, 1097), &QPushButton::clicked, this, &CLoginSettingPage::OnBrowse);
    form->addRow(DialogText(dialog, 1018), row);
  }
  auto* buttons = MakeQtChild<QHBoxLayout>();
  layout->addLayout(buttons);
  connect(AddButton(buttons, dialog, 1152), &QPushButton::clicked, this, &CLoginSettingPage::OnSaveSystem);
  connect(AddButton(buttons, dialog, 1153), &QPushButton::clicked, this, &CLoginSettingPage::OnNewSystem);
  connect(AddButton(buttons, dialog, 1154), &QPushButton::clicked, this, &CLoginSettingPage::OnDeleteSystem);
  layout->addWidget(CreateOkCancelButtons());
}

// Each kind keeps its own list of names under its own key, in the same ini section.
const char* CLoginSettingPage::ListKey() const {
  return m_kind == Kind::sqlServer ? "MSSQLName" : "AccessName";
}

BOOL CLoginSettingPage::OnInitDialog() {
  FillList(false);
  auto* names = GetDlgItem<QComboBox>(m_comboId);
  if (names->count() > 0) {
    names->setCurrentIndex(0);
    // Needed because setCurrentIndex does not send activated, so the first system's settings would
    // otherwise not be read.
    OnSelect();
  }
  return TRUE;
}

void CLoginSettingPage::FillList(bool selectName) {
  CString list = GetPrivateProfileString("SystemList", ListKey(), "", SystemIniPath());
  auto* names = GetDlgItem<QComboBox>(m_comboId);
  names->clear();
  // The list has the form "|A|B|": item 0 is empty, and three separators give the names at 1 and
  // 2. An empty list adds no rows.
  int n = CountListSeparators(list);
  for (int i = 1; i < n; ++i) names->addItem(ToQString(GetListItem(list, i)));
  if (m_kind == Kind::sqlServer) names->model()->sort(0);  // its list is sorted
  if (selectName) {
    // Searched by text and only after sorting, since sorting moves the rows. A name that is not
    // there gives -1 and so no selection.
    names->setCurrentIndex(names->findText(ToQString(m_name), Qt::MatchExactly | Qt::MatchCaseSensitive));
  } else {
    // Qt selects the first row itself when an empty combo box gets its first item; this undoes
    // that.
    names->setCurrentIndex(-1);
  }
}

void CLoginSettingPage::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, m_comboId, m_name);
  if (m_kind == Kind::sqlServer) {
    DDX_Text(dx, 1151, m_server);
    DDX_Text(dx, 1083, m_address);
    DDX_Text(dx, 1082, m_database);
  } else {
    DDX_Text(dx, 1018, m_file);
  }
}

void CLoginSettingPage::OnSelect() {
  m_name = FromQString(GetDlgItem<QComboBox>(m_comboId)->currentText());
  CString ini = SystemIniPath();
  // The settings are kept under the system's name plus a suffix, so "Main" has its address under
  // "Main_IP". A missing key gives empty text.
  auto value = [&](const char* suffix) {
    return GetPrivateProfileString("SystemList", (m_name + suffix).GetString(), "", ini);
  };
  if (m_kind == Kind::sqlServer) {
    m_server = value("_SeverName");
    m_address = value("_IP");
    m_database = value("_IniDB");
  } else {
    m_file = value("_File");
  }
  UpdateData(FALSE);
}

void CLoginSettingPage::OnSaveSystem() {
  UpdateData(TRUE);
  // The name is the front part of every key below, so without one there is nothing to store under.
  if (m_name.IsEmpty()) return;
  CString ini = SystemIniPath();
  CString list = GetPrivateProfileString("SystemList", ListKey(), "", ini);
  if (list.Find(m_name) < 0) {
    // Keeps a separator at both ends of each name: an empty list becomes "|Main|", and adding
    // "Test" then gives "|Main|Test|". FillList relies on the leading one.
    if (list.IsEmpty() || list[list.GetLength() - 1] != '|') list += "|";
    list += m_name + "|";
    WritePrivateProfileString("SystemList", ListKey(), list.GetString(), ini);
  }
  auto write = [&](const char* suffix, const CString& v) {
    WritePrivateProfileString("SystemList", (m_name + suffix).GetString(), v.GetString(), ini);
  };
  if (m_kind == Kind::sqlServer) {
    write("_SeverName", m_server);
    write("_IP", m_address);
    write("_IniDB", m_database);
  } else {
    write("_File", m_file);
  }
  // Refilling clears the combo box, so the row is found again through m_name, and UpdateData then
  // puts the saved values back into the controls.
  FillList(true);
  UpdateData(FALSE);
}

// Empties the members and the controls only; the ini file is not touched until OnSaveSystem.
void CLoginSettingPage::OnNewSystem() {
  m_name.Empty();
  m_server.Empty();
  m_address.Empty();
  m_database.Empty();
  m_file.Empty();
  UpdateData(FALSE);
}

void CLoginSettingPage::OnDeleteSystem() {
  UpdateData(TRUE);
  if (m_name.IsEmpty()) return;
  CString ini = SystemIniPath();
  CString list = GetPrivateProfileString("SystemList", ListKey(), "", ini);
  list.Replace((m_name + "|").GetString(), "");
  WritePrivateProfileString("SystemList", ListKey(), list.GetString(), ini);
  const char* const sqlKeys[] = {"_SeverName", "_IP", "_IniDB"};
  const char* const accessKeys[] = {"_File"};
  // A null value removes the key from the section, so the settings of the system are deleted along
  // with its entry in the list.
  if (m_kind == Kind::sqlServer) {
    for (const char* k : sqlKeys)
      WritePrivateProfileString("SystemList", (m_name + k).GetString(), nullptr, ini);
  } else {
    for (const char* k : accessKeys)
      WritePrivateProfileString("SystemList", (m_name + k).GetString(), nullptr, ini);
  }
  // This must follow the deletions, because it empties m_name, from which the keys above are made.
  // FillList then rebuilds the rows with none selected.
  OnNewSystem();
  FillList(false);
}

void CLoginSettingPage::OnBrowse() {
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_ACCESS_FILTER);
  request.overwritePrompt = true;
  BrowseInto(this, request, m_file);
}
