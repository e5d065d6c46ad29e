/*
 * Builds the pages of the designer's property sheets and moves values between their controls and
 * members. Each constructor lays out its controls with CPageBuilder and connects the handlers;
 * OnInitDialog then fills the lists from members, which must be set by that time. Text and check
 * boxes travel through DoDataExchange, while a choice in a fixed list is written to its member at
 * once by an `activated` handler. Qt sends that signal for the user's choices only, so selecting
 * an item from code leaves the member as it was. The functions at the end let the user pick a file
 * and bring it into the design's files folder.
 */
#include "forms/designer/wnd_property_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "forms/designer/designer_ids.h"
#include "forms/designer/designer_resources.h"
#include "formula/builder/function_catalog.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/edit_styles.h"
#include "platform/base/fs_path.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/file_copy_move_dlg.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/file_into_folder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

// Page layouts: one row per control, its label (from the dialog texts) on the left.
class CPageBuilder {
 public:
  // The builder lives only as long as the page's constructor runs. Afterwards the controls are
  // found by the ids set here, through GetDlgItem and the DDX calls.
  CPageBuilder(CDialog* page, UINT dialogId) : m_page(page), m_dialogId(dialogId) {
    m_grid = MakeQtChild<QGridLayout>(page);
  }
  QLineEdit* Edit(UINT id) { return Place(MakeQtChild<QLineEdit>(), id, true); }
  // `labelId` names the label's text and id when it differs from the list's own id.
  QComboBox* List(UINT id, bool editable = false, UINT labelId = 0) {
    auto* box = MakeQtChild<QComboBox>();
    box->setEditable(editable);
    box->setMaxVisibleItems(12);
    // The width follows the 16 characters set below, not the longest item, so long field names
    // don't stretch the page.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    Place(box, id, true, labelId);
    return box;
  }
  // Goes to the right of the control placed last, hence row m_row - 1, and needs an Edit or List
  // call before it.
  QPushButton* Button(UINT id) {
    auto* button = MakeQtChild<QPushButton>(DesignerText(m_dialogId, id));
    CDialog::SetControlId(button, id);
    m_grid->addWidget(button, m_row - 1, 2);
    return button;
  }
  QCheckBox* Check(UINT id, int column) {
    auto* check = MakeQtChild<QCheckBox>(DesignerText(m_dialogId, id));
    CDialog::SetControlId(check, id);
    // Column 0 opens a new row and column 1 joins it, so calls have to alternate, starting with 0.
    if (column == 0) ++m_row;
    m_grid->addWidget(check, m_row - 1, column);
    return check;
  }
  // A check box that holds a value but is never shown, outside the layout.
  QCheckBox* HiddenCheck(UINT id) {
    // The page is passed as parent here because no layout will adopt this box; it still has to be
    // found by id for the data exchange.
    auto* check = MakeQtChild<QCheckBox>(DesignerText(m_dialogId, id), m_page);
    CDialog::SetControlId(check, id);
    check->hide();
    return check;
  }
  QLabel* Note(UINT id) {
    auto* label = MakeQtChild<QLabel>(DesignerText(m_dialogId, id));
    CDialog::SetControlId(label, id);
    label->setWordWrap(true);
    m_grid->addWidget(label, m_row++, 0, 1, 3);
    return label;
  }
  // The label of the last row placed.
  QLabel* LastLabel() const { return m_lastLabel; }
  // The empty row below the last one takes all the spare height and keeps the controls together at
  // the top. Call it after the last control.
  void Finish() { m_grid->setRowStretch(m_row, 1); }

 private:
  template <class T>
  T* Place(T* control, UINT id, bool labelled, UINT labelId = 0) {
    CDialog::SetControlId(control, id);
    if (labelled) {
      m_lastLabel = MakeQtChild<QLabel>(DesignerText(m_dialogId, labelId != 0 ? labelId : id));
      // The label gets an id only when a separate one is given; reusing the control's id would put
      // the same id on two widgets.
      if (labelId != 0) CDialog::SetControlId(m_lastLabel, labelId);
      m_grid->addWidget(m_lastLabel, m_row, 0);
    }
    m_grid->addWidget(control, m_row++, 1);
    return control;
  }

  CDialog* m_page;
  UINT m_dialogId;
  QGridLayout* m_grid;
  QLabel* m_lastLabel = nullptr;
  // The next free row; a control placed last is in the row before it.
  int m_row = 0;
};

// Qt selects the first item by itself when an empty list is filled, so callers set the current
// index afterwards.
void FillList(QComboBox* list, const CStringArray& items) {
  list->clear();
  for (const CString& item : items) list->addItem(ToQString(item));
}

// The items of a "|a|b|" string-table list.
CStringArray StringList(UINT id) {
  const CString list = LoadResString(id);
  CStringArray items;
  // A list of n items has n + 1 separators and its items count from 1: "|a|b|" has three, which
  // gives items 1 and 2. An empty text gives -1 and thus no items.
  const int count = CountListSeparators(list) - 1;
  for (int i = 1; i <= count; ++i) items.push_back(GetListItem(list, i));
  return items;
}

}  // namespace

// Tries the whole text first and then items that begin with it, so "Pho" finds "Photo" if there is
// no "Pho". Empty text skips the second search, as each item would match it. Without a match
// nothing is selected, and the page's member keeps its value.
void SelectListItem(QComboBox* list, const CString& text) {
  int index = list->findText(ToQString(text), Qt::MatchExactly);
  if (index < 0 && !text.IsEmpty()) index = list->findText(ToQString(text), Qt::MatchStartsWith);
  list->setCurrentIndex(index);
}

// ---- window page --------------------------------------------------------------------------

CDlgGeneralPage::CDlgGeneralPage()
    : CPropertyPage(IDD_DLG_GENERAL_PAGE, FromQString(DesignerText(IDD_DLG_GENERAL_PAGE, "caption"))) {
  CPageBuilder b(this, IDD_DLG_GENERAL_PAGE);
  b.Edit(kTitle);
  b.Edit(kWidth);
  b.Edit(kHeight);
  b.Edit(kPicture);
  connect(b.Button(kPick), &QPushButton::clicked, this, [this] {
    auto* edit = GetDlgItem<QLineEdit>(kPicture);
    // What was typed is taken over first, since PickPicture receives the name as its in-out
    // argument. The edit box changes only when a file was really picked.
    m_picture = FromQString(edit->text());
    if (PickPicture(this, m_filesFolder, m_picture)) edit->setText(ToQString(m_picture));
  });
  QComboBox* mode = b.List(kMode);
  // Runs on the user's choice alone, so a mode that has no item survives opening the sheet and
  // pressing OK.
  connect(mode, &QComboBox::activated, this, [this](int index) { m_pictureMode = index; });
  b.Finish();
}

BOOL CDlgGeneralPage::OnInitDialog() {
  auto* mode = GetDlgItem<QComboBox>(kMode);
  FillList(mode, StringList(IDS_PICTURE_MODES));
  // The default (fitted) has no item: nothing is selected and it stays unless picked.
  mode->setCurrentIndex(m_pictureMode >= 0 && m_pictureMode < mode->count() ? m_pictureMode : -1);
  return CPropertyPage::OnInitDialog();
}

void CDlgGeneralPage::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kTitle, m_title);
  DDX_Text(dx, kWidth, m_width);
  // As in MFC, a range check belongs directly after the exchange of the same control, because a
  // failure is reported on the control exchanged last. A width of 10 is refused on OK.
  DDV_MinMaxInt(dx, m_width, 20, 9999);
  DDX_Text(dx, kHeight, m_height);
  DDV_MinMaxInt(dx, m_height, 20, 9999);
  DDX_Text(dx, kPicture, m_picture);
}

// ---- control page ---------------------------------------------------------------------------

CCtrlGenralPage::CCtrlGenralPage()
    : CPropertyPage(IDD_CTRL_GENERAL_PAGE, FromQString(DesignerText(IDD_CTRL_GENERAL_PAGE, "caption"))) {
  CPageBuilder b(this, IDD_CTRL_GENERAL_PAGE);
  b.Edit(kTitle);
  QComboBox* field = b.List(kField);
  connect(field, &QComboBox::activated, this, [this] { OnFieldChosen(); });
  // The label has an id of its own so that OnFieldChosen can show and hide it together with the
  // list. Both stay hidden until a sub-table field is chosen.
  QComboBox* sub = b.List(kSubField, false, kSubFieldLabel);
  connect(sub, &QComboBox::activated, this,
          [this, sub](int) { m_subFieldName = FromQString(sub->currentText()); });
  sub->hide();
  b.LastLabel()->hide();
  b.Finish();
}

BOOL CCtrlGenralPage::OnInitDialog() {
  auto* field = GetDlgItem<QComboBox>(kField);
  FillList(field, m_fieldList);
  field->setCurrentIndex(field->findText(ToQString(m_fieldName), Qt::MatchExactly));
  // Kept aside because OnFieldChosen may empty the member, and it refills the list without a
  // selection.
  const CString subField = m_subFieldName;
  // Called directly, as setting the index from code does not trigger the handler.
  OnFieldChosen();
  auto* sub = GetDlgItem<QComboBox>(kSubField);
  sub->setCurrentIndex(sub->findText(ToQString(subField), Qt::MatchExactly));
  if (sub->currentIndex() >= 0) m_subFieldName = subField;
  return CPropertyPage::OnInitDialog();
}

// Takes over the chosen field and brings the sub-field list into line with it: shown and filled
// for a sub-table field, otherwise hidden, with the sub-field name emptied.
void CCtrlGenralPage::OnFieldChosen() {
  auto* field = GetDlgItem<QComboBox>(kField);
  // A stored field that is not in the list stays in m_fieldName until the user chooses another.
  if (field->currentIndex() < 0) return;
  m_fieldName = FromQString(field->currentText());
  // Without the table the field's type is unknown, so the sub-field list stays as it is.
  if (!m_table) return;
  const bool subTable = m_table->GetFieldType(m_fieldName) == kFieldSubTable;
  auto* sub = GetDlgItem<QComboBox>(kSubField);
  sub->setVisible(subTable);
  GetDlgItem(kSubFieldLabel)->setVisible(subTable);
  sub->clear();
  if (!subTable) {
    m_subFieldName.Empty();
    return;
  }
  // Either the field or its inner table can be missing; the list is then visible but empty.
  const COField* holder = m_table->FindField(m_fieldName);
  // Read as the first row's sub-table reads; designing a window makes none.
  if (const COTableDef* inner =
          holder && holder->GetType() == kFieldSubTable ? holder->SubTableToRead(0) : nullptr) {
    for (int i = 0; i < inner->GetFieldCount(); ++i) sub->addItem(ToQString(inner->GetFieldName(i)));
  }
  // Undoes Qt's own selection of the first item, which would look like a choice while
  // m_subFieldName was not set.
  sub->setCurrentIndex(-1);
}

void CCtrlGenralPage::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kTitle, m_title); }

// ---- button page ----------------------------------------------------------------------------

CBtnGenPage::CBtnGenPage()
    : CPropertyPage(IDD_BUTTON_PAGE, FromQString(DesignerText(IDD_BUTTON_PAGE, "caption"))) {
  CPageBuilder b(this, IDD_BUTTON_PAGE);
  b.Edit(kTitle);
  QComboBox* command = b.List(kCommand, true);
  // The box is editable so that arguments can be typed between the parentheses; without this
  // policy Enter would add the typed text to the list.
  command->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item :
       {"First()",     "Prev()",       "Next()",      "Last()",       "New()",
        "Delete()",    "Save()",       "Close()",     "OK()",         "PrintCurIndexReport()",
        "NewRecord()", "HeadRecord()", "EndRecord()", "PrevRecord()", "NextRecord()",
        "Query()",     "GotoWnd()",    "OpenTable()", "PrintQuery()", "ConQuery()",
        "ConEmpty()",  "Edit()",       "CancelEdit()"}) {
    command->addItem(QString::fromLatin1(item));
  }
  connect(command, &QComboBox::activated, this, [this](int index) { OnCommandChosen(index); });
  QLabel* tip = b.Note(kTip);
  // The member starts with the label's own text, because the exchange writes m_tip to the label
  // and would otherwise blank it.
  m_tip = FromQString(tip->text());
  b.Finish();
}

// The search finds an item that begins with the stored command: "Next" selects "Next()", while a
// command with arguments matches none. Selecting an item also replaces the text in the edit field,
// so the stored command is written back as the last step.
BOOL CBtnGenPage::OnInitDialog() {
  auto* command = GetDlgItem<QComboBox>(kCommand);
  command->setCurrentIndex(
      m_command.IsEmpty() ? -1 : command->findText(ToQString(m_command), Qt::MatchStartsWith));
  // Arguments typed earlier after the command's name stay visible.
  BOOL result = CPropertyPage::OnInitDialog();
  command->setEditText(ToQString(m_command));
  return result;
}

void CBtnGenPage::OnCommandChosen(int index) {
  auto* command = GetDlgItem<QComboBox>(kCommand);
  if (index < 0) return;
  // The bare item replaces the whole command, including arguments typed for an earlier one.
  m_command = FromQString(command->itemText(index));
  const int paren = m_command.Find('(');
  // The name before the parenthesis is the key of the tip: for "GotoWnd()" the position is 7 and
  // the key "GotoWnd". A key with no entry leaves the prefix alone as the tip.
  if (paren >= 0) {
    const CString key = m_command.Left(paren);
    m_tip = LoadResString(IDS_TIP_PREFIX) +
            GetPrivateProfileString("MacroTip", key.GetString(), "", InstallFunctionCatalog(), 1024);
  }
  // A caption typed before the choice stays.
  m_title = FromQString(GetDlgItem<QLineEdit>(kTitle)->text());
  // Shows the new command and tip. It writes the title box too, which is why the member was
  // refreshed from the box just before.
  UpdateData(FALSE);
}

void CBtnGenPage::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kTitle, m_title);
  DDX_Text(dx, kCommand, m_command);
  // The tip is output only, so nothing is read back from the label.
  if (!dx->m_bSaveAndValidate) GetDlgItem<QLabel>(kTip)->setText(ToQString(m_tip));
}

// ---- edit style page ------------------------------------------------------------------------

namespace {
constexpr DWORD ES_AUTOHSCROLL_BIT = ES_AUTOHSCROLL;
// Window style bits, kept in the same DWORD as the edit styles.
constexpr DWORD kWsBorder = 0x00800000, kWsVScroll = 0x00200000, kWsHScroll = 0x00100000;
}  // namespace

CWndEditStylePage::CWndEditStylePage()
    : CPropertyPage(IDD_EDIT_STYLE_PAGE, FromQString(DesignerText(IDD_EDIT_STYLE_PAGE, "caption"))) {
  CPageBuilder b(this, IDD_EDIT_STYLE_PAGE);
  QComboBox* alignment = b.List(kAlignment);
  connect(alignment, &QComboBox::activated, this, [this](int index) { m_alignment = index; });
  int column = 0;
  // The order of the ids is the layout: ten boxes in five rows, left one first, starting with
  // kMultiLine beside kNumber.
  for (UINT id : {kMultiLine, kNumber, kAutoHScroll, kAutoVScroll, kPassword, kWantReturn, kBorder, kReadOnly,
                  kUpperCase, kLowerCase}) {
    QCheckBox* check = b.Check(id, column);
    column = column == 0 ? 1 : 0;
    // `clicked` comes from the user only, so the UpdateData(FALSE) inside the handler does not
    // call it again.
    if (id == kMultiLine) connect(check, &QCheckBox::clicked, this, [this] { OnMultiLineClicked(); });
  }
  // The scroll bars are not offered: their boxes keep their values but take no place.
  for (UINT id : {kHScroll, kVScroll}) b.HiddenCheck(id);
  b.Finish();
}

// Splits a style into the page's members; call it before the page opens. The alignment is an index
// into the IDS_ALIGNMENTS list, whose order must stay left, centre, right. If both alignment bits
// are set, centre wins.
void CWndEditStylePage::FromStyle(DWORD style) {
  m_alignment = (style & ES_CENTER) ? 1 : (style & ES_RIGHT) ? 2 : 0;
  m_autoHScroll = (style & ES_AUTOHSCROLL_BIT) ? 1 : 0;
  m_autoVScroll = (style & ES_AUTOVSCROLL) ? 1 : 0;
  m_border = (style & kWsBorder) ? 1 : 0;
  m_hScroll = (style & kWsHScroll) ? 1 : 0;
  m_lowerCase = (style & ES_LOWERCASE) ? 1 : 0;
  m_multiLine = (style & ES_MULTILINE) ? 1 : 0;
  m_number = (style & ES_NUMBER) ? 1 : 0;
  m_password = (style & ES_PASSWORD) ? 1 : 0;
  m_readOnly = (style & ES_READONLY) ? 1 : 0;
  m_upperCase = (style & ES_UPPERCASE) ? 1 : 0;
  m_vScroll = (style & kWsVScroll) ? 1 : 0;
  m_wantReturn = (style & ES_WANTRETURN) ? 1 : 0;
}

// The reverse of FromStyle. It works on its own copy of the style passed in and touches only the
// bits this page knows, so the object's present style has to be given for the others to survive.
DWORD CWndEditStylePage::ToStyle(DWORD style) const {
  auto flag = [&style](int on, DWORD bit) { style = on ? (style | bit) : (style & ~bit); };
  flag(m_autoHScroll, ES_AUTOHSCROLL_BIT);
  flag(m_autoVScroll, ES_AUTOVSCROLL);
  flag(m_border, kWsBorder);
  flag(m_hScroll, kWsHScroll);
  flag(m_lowerCase, ES_LOWERCASE);
  flag(m_multiLine, ES_MULTILINE);
  flag(m_number, ES_NUMBER);
  flag(m_password, ES_PASSWORD);
  flag(m_readOnly, ES_READONLY);
  flag(m_upperCase, ES_UPPERCASE);
  flag(m_vScroll, kWsVScroll);
  flag(m_wantReturn, ES_WANTRETURN);
  // Both bits go first, since the two exclude each other: a centred style with m_alignment 2 loses
  // ES_CENTER and gains ES_RIGHT. Left has no bit of its own.
  style &= ~(ES_CENTER | ES_RIGHT);
  if (m_alignment == 1) style |= ES_CENTER;
  if (m_alignment == 2) style |= ES_RIGHT;
  return style;
}

BOOL CWndEditStylePage::OnInitDialog() {
  auto* alignment = GetDlgItem<QComboBox>(kAlignment);
  FillList(alignment, StringList(IDS_ALIGNMENTS));
  alignment->setCurrentIndex(m_alignment);
  BOOL result = CPropertyPage::OnInitDialog();
  EnableByMultiLine();
  return result;
}

// Reads the member and not the check box, so m_multiLine must be up to date before the call.
// Password entry is for single-line boxes, the scroll options for multi-line ones.
void CWndEditStylePage::EnableByMultiLine() {
  for (UINT id : {kHScroll, kVScroll, kAutoVScroll}) GetDlgItem(id)->setEnabled(m_multiLine != 0);
  GetDlgItem(kPassword)->setEnabled(m_multiLine == 0);
}

void CWndEditStylePage::OnMultiLineClicked() {
  // Fetches all boxes first; the UpdateData(FALSE) at the end would otherwise reset those clicked
  // since the last exchange.
  UpdateData(TRUE);
  if (m_multiLine) {
    m_password = 0;
    m_autoVScroll = 1;
    // A multi-line edit control wraps its lines only while horizontal auto-scrolling is off.
    m_autoHScroll = 0;
  } else {
    // Options without meaning for a single line are cleared as well as disabled, so ToStyle does
    // not store them. Horizontal auto-scrolling keeps its value.
    m_hScroll = 0;
    m_vScroll = 0;
    m_autoVScroll = 0;
  }
  EnableByMultiLine();
  UpdateData(FALSE);
}

// The alignment is absent here because its handler has already stored it.
void CWndEditStylePage::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kMultiLine, m_multiLine);
  DDX_Check(dx, kNumber, m_number);
  DDX_Check(dx, kHScroll, m_hScroll);
  DDX_Check(dx, kAutoHScroll, m_autoHScroll);
  DDX_Check(dx, kVScroll, m_vScroll);
  DDX_Check(dx, kAutoVScroll, m_autoVScroll);
  DDX_Check(dx, kPassword, m_password);
  DDX_Check(dx, kWantReturn, m_wantReturn);
  DDX_Check(dx, kBorder, m_border);
  DDX_Check(dx, kReadOnly, m_readOnly);
  DDX_Check(dx, kUpperCase, m_upperCase);
  DDX_Check(dx, kLowerCase, m_lowerCase);
}

// ---- picture page -----------------------------------------------------------------------------

CWndImagePage::CWndImagePage()
    : CPropertyPage(IDD_IMAGE_PAGE, FromQString(DesignerText(IDD_IMAGE_PAGE, "caption"))) {
  CPageBuilder b(this, IDD_IMAGE_PAGE);
  b.Edit(kFile);
  connect(b.Button(kPick), &QPushButton::clicked, this, [this] {
    auto* edit = GetDlgItem<QLineEdit>(kFile);
    // The name already typed goes in as the present target, and a cancelled pick leaves the box
    // untouched.
    m_fileName = FromQString(edit->text());
    if (PickPicture(this, m_filesFolder, m_fileName)) edit->setText(ToQString(m_fileName));
  });
  QComboBox* field = b.List(kField);
  connect(field, &QComboBox::activated, this,
          [this, field](int) { m_fieldName = FromQString(field->currentText()); });
  b.Finish();
}

BOOL CWndImagePage::OnInitDialog() {
  auto* field = GetDlgItem<QComboBox>(kField);
  FillList(field, m_fieldList);
  // A field that the list no longer has leaves the list without a selection, but the name remains
  // in m_fieldName until another is chosen.
  SelectListItem(field, m_fieldName);
  return CPropertyPage::OnInitDialog();
}

void CWndImagePage::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kFile, m_fileName); }

// ---- grid page --------------------------------------------------------------------------------

CWndSubTablePage::CWndSubTablePage()
    : CPropertyPage(IDD_SUB_TABLE_PAGE, FromQString(DesignerText(IDD_SUB_TABLE_PAGE, "caption"))) {
  CPageBuilder b(this, IDD_SUB_TABLE_PAGE);
  b.Edit(kTitle);
  QComboBox* field = b.List(kField);
  connect(field, &QComboBox::activated, this,
          [this, field](int) { m_fieldName = FromQString(field->currentText()); });
  QComboBox* view = b.List(kView);
  connect(view, &QComboBox::activated, this, [this, view](int index) {
    // The first item is the table's own layout.
    m_viewName = index <= 0 ? CString() : FromQString(view->itemText(index));
  });
  b.Finish();
}

// The view list gets one extra item in front for the table's own layout, which the members express
// as an empty view name. The `activated` handler relies on that position when it turns index 0
// into an empty name.
BOOL CWndSubTablePage::OnInitDialog() {
  auto* field = GetDlgItem<QComboBox>(kField);
  field->clear();
  FillList(field, m_fieldList);
  field->setCurrentIndex(field->findText(ToQString(m_fieldName), Qt::MatchExactly));
  auto* view = GetDlgItem<QComboBox>(kView);
  CStringArray views{LoadResString(IDS_ORIGINAL_VIEW)};
  views.insert(views.end(), m_viewList.begin(), m_viewList.end());
  FillList(view, views);
  // A stored name equal to the text of the first item also counts as the table's own layout.
  if (!m_viewName.IsEmpty() && m_viewName != views.front()) {
    SelectListItem(view, m_viewName);
  } else {
    view->setCurrentIndex(0);
  }
  return CPropertyPage::OnInitDialog();
}

void CWndSubTablePage::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kTitle, m_title); }

// ---- picture pick -----------------------------------------------------------------------------

BOOL PickPicture(QWidget* parent, const CString& filesFolder, CString& target) {
  return PickFileIntoFolder(parent, filesFolder, LoadResString(IDS_PICTURE_FILTER), target,
                            TargetMark::kFullWidth);
}

// Asks for an existing file and brings it into the files folder. On FALSE `target` is unchanged,
// as both early returns come before the assignment; on TRUE it holds the name that
// PlaceFileInFolder returned.
BOOL PickFileIntoFolder(QWidget* parent, const CString& filesFolder, const CString& filter, CString& target,
                        TargetMark mark) {
  FileDialogRequest request;
  request.open = true;
  request.filter = filter;
  request.fileMustExist = true;
  const CString picked = AskFileName(request, parent);
  if (picked.IsEmpty()) return FALSE;
  // Without a folder there is nowhere to put the file, so the user is asked to save first and the
  // pick is dropped.
  if (filesFolder.IsEmpty()) {
    AfxMessageBox(IDS_SAVE_FILE_FIRST);
    return FALSE;
  }
  target = PlaceFileInFolder(
      picked, filesFolder,
      [parent](const CString& source, const CString& shown) {
        CFileCopyMoveDlg dialog(parent);
        dialog.m_source = source;
        dialog.m_target = shown;
        // Three answers are possible: true to move the file, false to copy it, and no value when
        // the user cancels the question.
        return dialog.DoModal() == IDOK ? std::optional<bool>(dialog.m_move != 0) : std::nullopt;
      },
      mark);
  return TRUE;
}
