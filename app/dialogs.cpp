/*
 * Builds the welcome, about, auto-open and autosave dialogs in code and turns their controls into
 * member values. In the welcome dialog a button or a double-clicked list line becomes a choice
 * number, which is stored before the dialog closes through OnOK. The auto-open dialog loads its
 * file name from the system ini file and writes it back only on OK, while the autosave dialog just
 * holds the minutes. Ids given in the constructors must match those used by the data exchange and
 * GetDlgItem.
 */
#include "app/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/app_resources.h"
#include "app/dialog_controls.h"
#include "controls/link_label.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

QLabel* MakeLinkLabel(UINT id, const CString& address) {
  auto* label = MakeQtChild<CLinkLabel>();
  // A mail address is shown as people write it; the link keeps its scheme.
  QString shown = ToQString(address);
  // The 7 characters dropped are the scheme itself: mailto:name is shown as name, and an address
  // without it is shown whole.
  if (shown.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) shown = shown.mid(7);
  label->setText(shown);
  label->SetURL(address);
  label->SetUnderline(true);
  // The dialog's layout places the label.
  label->SetAutoSize(false);
  CDialog::SetControlId(label, id);
  return label;
}

CWelcomeDlg::CWelcomeDlg(QWidget* parent) : CDialog(IDD_WELCOME, parent) {
  setWindowTitle(DialogText(IDD_WELCOME, "caption"));
  setWindowIcon(QApplication::windowIcon());
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  auto* buttons = MakeQtChild<QVBoxLayout>();
  layout->addLayout(buttons);
  struct Choice {
    UINT id;
    int choice;
    UINT bitmap;
  };
  // Each entry holds control id, choice and bitmap number. The order is that of the buttons on
  // screen, not of the choices: the second entry gives choice 2, the third choice 3, the fourth
  // choice 5.
  for (Choice c : {Choice{1286, 0, 290}, Choice{1288, 2, 292}, Choice{1291, 3, 294}, Choice{1293, 5, 293},
                   Choice{1287, 4, 291}, Choice{1289, 1, 296}}) {
    QPushButton* button = AddButton(buttons, IDD_WELCOME, c.id);
    // A picture button: its bitmap beside its caption.
    button->setIcon(QIcon(WelcomeBitmap(c.bitmap)));
    button->setIconSize(QSize(32, 32));
    // The entry is captured by value, since the loop variable is gone by the time a click arrives.
    connect(button, &QPushButton::clicked, this, [this, c] {
      // Choice 1 goes with m_path, and an empty path means the sample, so a path set earlier must
      // not remain.
      if (c.id == 1289) m_path.Empty();
      Choose(c.choice);
    });
    if (c.id == 1286) button->setDefault(true);
    // A hidden button takes no room in the layout; choice 1 can still be reached by a double click
    // in the list.
    if (c.id == 1287 || c.id == 1289) button->hide();
  }
  buttons->addStretch();

  auto* right = MakeQtChild<QVBoxLayout>();
  layout->addLayout(right);
  right->addWidget(MakeQtChild<QLabel>(DialogText(IDD_WELCOME, "list")));
  auto* list = MakeQtChild<QListWidget>();
  SetControlId(list, 1141);
  right->addWidget(list);
  connect(list, &QListWidget::itemDoubleClicked, this,
          [this, list](QListWidgetItem* item) { OnListDoubleClick(list->row(item)); });
  auto* check = MakeQtChild<QCheckBox>(DialogText(IDD_WELCOME, 1285));
  SetControlId(check, 1285);
  right->addWidget(check);
  right->addWidget(MakeLinkLabel(142, InfoValue("Email", IDS_SUPPORT_MAIL)));
  right->addWidget(MakeLinkLabel(159, InfoValue("HomePage", IDS_HOME_PAGE)));
}

BOOL CWelcomeDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(1141);
  list->clear();
  // The demo takes row 0, so File1 to File5 land on rows 1 to 5; without an application object it
  // is the only row.
  list->addItem(ToQString(LoadResString(IDS_OPEN_DEMO)));
  if (CWinApp* app = AfxGetApp()) {
    for (int i = 1; i <= 5; ++i) {
      CString file = app->GetProfileString("Recent File List", FormatString("File%d", i).GetString());
      // The entries are taken as filled from File1 on without gaps, so the first empty one ends
      // the list.
      if (file.IsEmpty()) break;
      // The item shows the path unshortened because a double click reads it back from this text.
      list->addItem(ToQString(file));
    }
  }
  return CDialog::OnInitDialog();
}

void CWelcomeDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, 1285, m_showAtStartup); }

void CWelcomeDlg::OnListDoubleClick(int row) {
  auto* list = GetDlgItem<QListWidget>(1141);
  if (row < 0 || row >= list->count()) return;
  // Row 0 is mapped to the sample file, not to its caption; row 2, for example, yields the text
  // stored from File2.
  m_path = row == 0 ? ProgramFolder() + LoadResString(IDS_SAMPLE_FILE) : FromQString(list->item(row)->text());
  Choose(1);
}

// The choice is set before OnOK, which ends the dialog, so it is in place when the caller looks at
// it.
void CWelcomeDlg::Choose(int choice) {
  m_choice = choice;
  OnOK();
}

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(IDD_ABOUTBOX, parent) {
  setWindowTitle(DialogText(IDD_ABOUTBOX, "caption"));
  auto* layout = MakeQtChild<QGridLayout>(this);
  auto* icon = MakeQtChild<QLabel>();
  icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_ABOUTBOX, "title")), 0, 1);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_ABOUTBOX, "version")), 1, 1);
  layout->addWidget(MakeLinkLabel(142, InfoValue("Email", IDS_SUPPORT_MAIL)), 2, 1);
  layout->addWidget(MakeLinkLabel(159, InfoValue("HomePage", IDS_HOME_PAGE)), 3, 1);
  auto* agent = MakeQtChild<QLabel>(ToQString(InfoValue("Agent", 0)));
  // A QLabel guesses the format by default; plain text shows any markup in the configured line as
  // it was written.
  agent->setTextFormat(Qt::PlainText);
  SetControlId(agent, 1140);
  layout->addWidget(agent, 4, 1);
  auto* ok = MakeQtChild<QDialogButtonBox>(QDialogButtonBox::Ok);
  ok->button(QDialogButtonBox::Ok)->setText(ToQString(LoadResString(64800)));
  // The standard button gets the id IDOK, so it can be found like the OK button of the other
  // dialogs.
  SetControlId(ok->button(QDialogButtonBox::Ok), IDOK);
  connect(ok, &QDialogButtonBox::accepted, this, [this] { EndDialog(IDOK); });
  layout->addWidget(ok, 5, 0, 1, 2);
}

// Presses that the child widgets leave unhandled arrive here, so a click on the icon or plain text
// closes the box too.
void CAboutDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) EndDialog(IDOK);
}

CAutoOpenDlg::CAutoOpenDlg(QWidget* parent) : CDialog(IDD_AUTO_OPEN, parent) {
  setWindowTitle(DialogText(IDD_AUTO_OPEN, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  auto* edit = MakeQtChild<QLineEdit>();
  SetControlId(edit, 1018);
  edit->setMinimumWidth(300);
  row->addWidget(edit);
  QPushButton* browse = AddButton(row, IDD_AUTO_OPEN, 1136);
  connect(browse, &QPushButton::clicked, this, &CAutoOpenDlg::OnBrowse);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CAutoOpenDlg::OnInitDialog() {
  // The member is filled before the base call, whose initial exchange, as in MFC, writes members
  // to the controls. A missing key gives an empty edit.
  m_fileName = GetPrivateProfileString("SystemList", "AutoOpen", "", SystemIniPath());
  return CDialog::OnInitDialog();
}

void CAutoOpenDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1018, m_fileName); }

// The chosen path reaches only the member and the edit; the ini file stays unchanged until OK.
void CAutoOpenDlg::OnBrowse() {
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_DOCUMENT_FILTER);
  request.fileMustExist = true;
  BrowseInto(this, request, m_fileName);
}

void CAutoOpenDlg::OnOK() {
  // A failed exchange keeps the dialog open and writes nothing. An emptied edit is stored as an
  // empty name.
  if (!UpdateData(TRUE)) return;
  WritePrivateProfileString("SystemList", "AutoOpen", m_fileName.GetString(), SystemIniPath());
  EndDialog(IDOK);
}

CAutoSaveDlg::CAutoSaveDlg(QWidget* parent) : CDialog(IDD_AUTOSAVE, parent) {
  setWindowTitle(DialogText(IDD_AUTOSAVE, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_AUTOSAVE, "label")));
  auto* edit = MakeQtChild<QLineEdit>();
  // This limits typing to whole numbers of at most five digits; the upper limit in minutes comes
  // from the exchange.
  edit->setValidator(MakeQtChild<QIntValidator>(0, 99999, edit));
  SetControlId(edit, 1079);
  layout->addWidget(edit);
  layout->addWidget(CreateOkCancelButtons());
}

void CAutoSaveDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1079, m_minutes);
  // The check follows its DDX_Text because it tests the value just read: 0 and 180 pass, 181 does
  // not.
  DDV_MinMaxInt(dx, m_minutes, 0, 180);
}
