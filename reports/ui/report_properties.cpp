/*
 * Edits the properties of one report object in a dialog, with one class for boxes and cells and
 * one for lines. OnInitDialog copies the object into the dialog's members, turning tenths of a
 * millimetre into millimetres, and the base call then hands the members to the controls through
 * DoDataExchange. OK and Apply share a write method that reads the controls back first and writes
 * nothing if that fails. Fonts and colours bypass the exchange: their buttons change only members,
 * which reach the object with the next write.
 */
#include "reports/ui/report_properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/pen_style_combo.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/table_cell.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_dialogs.h"
#include "reports/ui/report_settings.h"
#include "reports/ui/report_ui_ids.h"
#include "tabletools/dialog_util.h"

namespace {

constexpr UINT IDS_DEFAULT_FONT = 34122;       // 宋体
constexpr UINT IDS_EXPRESSION_PROMPT = 34113;  // 请打印表达式:
constexpr UINT IDS_OPEN = 34114;               // 打开
constexpr UINT IDS_KIND_LIST = 34175;
constexpr UINT IDS_TEXT_POSITIONS = 34176;
constexpr UINT IDS_PICTURE_POSITIONS = 34177;
constexpr int kLabelStrip = 15;  // mm: the band titles left of every band

// Returns the control it numbers, with its own type, so that creating, numbering and placing a
// control fit in one expression. GetDlgItem and the exchange find controls by this id.
template <class T>
T* Named(T* control, UINT id) {
  CDialog::SetControlId(control, id);
  return control;
}

QCheckBox* Check(QWidget* parent, UINT dialogId, UINT id) {
  return Named(MakeQtChild<QCheckBox>(ReportUiText(dialogId, id), parent), id);
}

QPushButton* Button(QWidget* parent, UINT dialogId, UINT id) {
  return Named(MakeQtChild<QPushButton>(ReportUiText(dialogId, id), parent), id);
}

QComboBox* ListOf(QWidget* parent, UINT id, UINT items) {
  auto* list = Named(MakeQtChild<QComboBox>(parent), id);
  FillComboFromStringList(list, items);
  return list;
}

// OK, Cancel and Apply (4) under a dialog.
void AddButtons(CDialog* dialog, QVBoxLayout* layout, UINT dialogId, std::function<void()> apply) {
  QDialogButtonBox* box = dialog->CreateOkCancelButtons();
  QPushButton* button = Button(dialog, dialogId, 4);
  // A button in the apply role triggers neither accepted nor rejected of the box, so its click is
  // connected separately.
  box->addButton(button, QDialogButtonBox::ApplyRole);
  QObject::connect(button, &QPushButton::clicked, dialog, std::move(apply));
  layout->addWidget(box);
}

// Screen pixels per inch of the canvas, which converts point sizes for the font dialog.
int ScreenDpi(const CReporterCtrl* canvas) {
  // Without a canvas, or with one that reports no resolution, 96 is used, so the divisor in OnFont
  // is never zero.
  const int dpi = canvas ? canvas->logicalDpiY() : 0;
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// ---- object properties -------------------------------------------------------------------

CReportObjPropDlg::CReportObjPropDlg(QWidget* parent)
    : CDialog(IDD, parent), m_fontFace(LoadResString(IDS_DEFAULT_FONT)) {
  setWindowTitle(ReportUiText(IDD, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  // The form is created without a parent; adding it to the outer layout gives it one.
  layout->addLayout(form);
  auto* contentRow = MakeQtChild<QHBoxLayout>();
  auto* content = Named(MakeQtChild<QComboBox>(this), kContent);
  content->setEditable(true);
  content->setMinimumContentsLength(24);
  contentRow->addWidget(content, 1);
  auto* open = Named(MakeQtChild<QPushButton>(this), kOpen);
  contentRow->addWidget(open);
  form->addRow(ReportUiText(IDD, kContent), contentRow);
  auto* kind = ListOf(this, kKind, IDS_KIND_LIST);
  form->addRow(ReportUiText(IDD, kKind), kind);
  form->addRow(ReportUiText(IDD, kTextPosition), ListOf(this, kTextPosition, IDS_TEXT_POSITIONS));
  form->addRow(ReportUiText(IDD, kPicturePosition), ListOf(this, kPicturePosition, IDS_PICTURE_POSITIONS));
  // Format and condition travel with the object but are never shown.
  for (UINT id : {kFormat, kCondition}) {
    // DoDataExchange moves m_format and m_condition through these two ids, so the edits must exist
    // although they stay hidden. WriteObject then writes back the values loaded from the object.
    auto* hidden = Named(MakeQtChild<QLineEdit>(this), id);
    hidden->hide();
  }

  auto* position = MakeQtChild<QGroupBox>(ReportUiText(IDD, "position"), this);
  auto* grid = MakeQtChild<QGridLayout>(position);
  const UINT edges[] = {kLeft, kTop, kWidth, kHeight};
  for (int i = 0; i < 4; ++i) {
    // Two label and edit pairs go in each row. For i = 3, the height, the label lands in row 1,
    // column 2 and the edit in column 3.
    grid->addWidget(MakeQtChild<QLabel>(ReportUiText(IDD, edges[i])), i / 2, (i % 2) * 2);
    grid->addWidget(Named(MakeQtChild<QLineEdit>(position), edges[i]), i / 2, (i % 2) * 2 + 1);
  }
  layout->addWidget(position);

  auto* flags = MakeQtChild<QGridLayout>();
  const UINT boxes[] = {kNotPrinted, kMultiLine, kExpression, kBlankWhenZero};
  for (int i = 0; i < 4; ++i) flags->addWidget(Check(this, IDD, boxes[i]), i / 2, i % 2);
  layout->addLayout(flags);
  auto* looks = MakeQtChild<QHBoxLayout>();
  looks->addWidget(Button(this, IDD, kFont));
  looks->addWidget(Button(this, IDD, kBackground));
  looks->addStretch(1);
  layout->addLayout(looks);
  AddButtons(this, layout, IDD, [this] { OnApply(); });

  // activated fires only when the user picks an entry, not when code sets the index, so
  // OnInitDialog has to set the enabled states itself.
  connect(kind, &QComboBox::activated, this, [this](int index) { OnKindChosen(index); });
  // The click has to reach m_expression before the caption is chosen, and UpdateData reads all the
  // controls to do that. If one of them cannot be read, the caption stays as it was.
  connect(GetDlgItem<QCheckBox>(kExpression), &QCheckBox::clicked, this, [this] {
    if (UpdateData(TRUE)) ShowOpenCaption();
  });
  connect(open, &QPushButton::clicked, this, [this] { OnOpen(); });
  connect(GetDlgItem<QPushButton>(kFont), &QPushButton::clicked, this, [this] { OnFont(); });
  connect(GetDlgItem<QPushButton>(kBackground), &QPushButton::clicked, this, [this] { OnBackground(); });
}

BOOL CReportObjPropDlg::OnInitDialog() {
  // m_expression and m_blankWhenZero are not loaded here: they keep what the caller set before
  // DoModal, and WriteObject writes them to the object. With no object, the members keep their
  // defaults.
  if (const CReportRect* object = m_pObject) {
    m_notPrinted = object->GetPrintMode();
    // The dialog asks the opposite of the stored flag: the box is ticked when the single-line bit
    // is clear.
    m_multiLine = (object->m_textFlags & CReportRect::kSingleLine) ? 0 : 1;
    const CRect& r = object->GetRect();
    // Object x positions include the strip of band titles. A left edge of 350 shows as 35.0 - 15 =
    // 20 mm, while a top of 350 shows as 35 mm.
    m_left = static_cast<float>(r.left) / 10.0f - kLabelStrip;
    m_top = static_cast<float>(r.top) / 10.0f;
    m_width = static_cast<float>(r.right - r.left) / 10.0f;
    m_height = static_cast<float>(r.bottom - r.top) / 10.0f;
    m_kind = object->m_contentKind;
    // The object has a single position value whose meaning depends on the kind. It goes to the
    // list that fits, and the other list starts at its first entry.
    m_picturePosition = m_kind == 1 ? object->m_position : 0;
    m_textPosition = m_kind == 1 ? 0 : object->m_position;
    m_content = object->m_text;
    m_format = object->m_printFormat;
    m_condition = object->m_printCondition;
    m_backColor = object->m_backColor;
    m_fontFace = object->m_fontFace;
    m_weight = object->m_weight;
    m_italic = object->m_italic;
    m_size = object->m_size;
    m_strikeOut = object->m_strikeOut;
    m_underline = object->m_underline;
    m_textColor = object->m_textColor;
  }
  auto* content = GetDlgItem<QComboBox>(kContent);
  // The list has to be filled before the base call below. Clearing an editable combo also empties
  // its text, and the first item added becomes the current one, so content placed earlier would be
  // lost.
  content->clear();
  if (COTableDef* table = m_pCanvas ? m_pCanvas->GetTableDef() : nullptr) {
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      // Only fields that the user may read are offered, each in square brackets, for example
      // [Name].
      if (table->CanUserReadField(table->GetFieldName(i)))
        content->addItem(ToQString("[" + table->GetFieldName(i) + "]"));
    }
  }
  ShowOpenCaption();
  CDialog::OnInitDialog();
  // The same rule as in OnKindChosen, applied here to the kind that was loaded.
  GetDlgItem(kPicturePosition)->setEnabled(m_kind == 1);
  GetDlgItem(kTextPosition)->setEnabled(m_kind != 1);
  return TRUE;
}

// One list of pairs serves both directions: UpdateData(TRUE) reads the controls into the members,
// and UpdateData(FALSE) shows the members. A new control needs its line here, or WriteObject would
// write a stale member.
void CReportObjPropDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kKind, m_kind);
  DDX_CBIndex(dx, kPicturePosition, m_picturePosition);
  DDX_CBIndex(dx, kTextPosition, m_textPosition);
  DDX_Text(dx, kTop, m_top);
  DDX_Text(dx, kWidth, m_width);
  DDX_Text(dx, kLeft, m_left);
  DDX_Text(dx, kHeight, m_height);
  DDX_Text(dx, kContent, m_content);
  DDX_Text(dx, kFormat, m_format);
  DDX_Text(dx, kCondition, m_condition);
  DDX_Check(dx, kNotPrinted, m_notPrinted);
  DDX_Check(dx, kMultiLine, m_multiLine);
  DDX_Check(dx, kExpression, m_expression);
  DDX_Check(dx, kBlankWhenZero, m_blankWhenZero);
}

// Works from m_expression and not from the check box, so the member has to be up to date before
// the call.
void CReportObjPropDlg::ShowOpenCaption() {
  GetDlgItem<QPushButton>(kOpen)->setText(m_expression ? QStringLiteral("…")
                                                       : ToQString(LoadResString(IDS_OPEN)));
}

void CReportObjPropDlg::OnKindChosen(int kind) {
  GetDlgItem(kPicturePosition)->setEnabled(kind == 1);
  GetDlgItem(kTextPosition)->setEnabled(kind != 1);
}

void CReportObjPropDlg::OnOpen() {
  COTableDef* table = m_pCanvas ? m_pCanvas->GetTableDef() : nullptr;
  // The formula builder needs a table to work on. Without one, or when the content is not an
  // expression, the button asks for a picture file.
  if (m_expression && table) {
    // Brings the typed content into m_content, so that the builder starts from what is on screen
    // and not from the last exchange.
    if (!UpdateData(TRUE)) return;
    if (!RunFormulaBuilder(this, table, nullptr, LoadResString(IDS_EXPRESSION_PROMPT), m_content)) return;
  } else {
    const CString path = AskPictureFile(this);
    if (path.IsEmpty()) return;
    m_content = path;
  }
  // Only the content changes: whatever else was typed stays as typed.
  GetDlgItem<QComboBox>(kContent)->setEditText(ToQString(m_content));
}

// Lets the user pick font and text colour, starting from the members. Cancelling leaves them all
// unchanged, and a choice stays in the members until WriteObject runs.
void CReportObjPropDlg::OnFont() {
  const int dpi = ScreenDpi(m_pCanvas);
  FontChoice initial;
  initial.font.SetFaceName(m_fontFace);
  // A negative lfHeight asks for a character height, without internal leading. At 96 dpi a size of
  // 11 gives 11 * 96 / 72 = 14.67, rounded to -15.
  initial.font.lfHeight = -static_cast<LONG>(std::lround(m_size * dpi / 72.0));
  initial.font.lfWeight = m_weight;
  initial.font.lfItalic = static_cast<BYTE>(m_italic != 0);
  initial.font.lfUnderline = static_cast<BYTE>(m_underline != 0);
  initial.font.lfStrikeOut = static_cast<BYTE>(m_strikeOut != 0);
  initial.font.lfCharSet = DEFAULT_CHARSET;
  initial.colour = m_textColor;
  const std::optional<FontChoice> chosen = ChooseFontAndColour(initial, this);
  if (!chosen) return;
  // Reverses the conversion with the same dpi; abs accepts a height of either sign. A height of
  // -15 at 96 dpi gives 11.25 and rounds to 11, so an unchanged font keeps its size.
  m_size = static_cast<int>(std::lround(std::abs(static_cast<double>(chosen->font.lfHeight)) * 72.0 / dpi));
  m_weight = chosen->font.lfWeight;
  m_italic = chosen->font.lfItalic;
  m_underline = chosen->font.lfUnderline;
  m_strikeOut = chosen->font.lfStrikeOut;
  m_fontFace = chosen->font.GetFaceName();
  m_textColor = chosen->colour;
}

void CReportObjPropDlg::OnBackground() {
  // No value means that the user cancelled, and the old colour stays.
  if (const std::optional<COLORREF> chosen = PickColor(m_backColor, this)) m_backColor = *chosen;
}

// Reading the controls and checking the formulas both come before the first change, so a false
// return leaves the object as it was. With no object there is nothing to write, and that counts as
// success.
bool CReportObjPropDlg::WriteObject() {
  if (!UpdateData(TRUE)) return false;
  CReportRect* object = m_pObject;
  if (!object) return true;
  // The report's table judges the formulas its report keeps (an expression, the print
  // condition): nothing of the object changes when it refuses one.
  if (COTableDef* table = m_pCanvas ? m_pCanvas->GetTableDef() : nullptr) {
    // The formulas are tried on copies, and the object's own strings are assigned only further
    // down. The content is judged only when it is an expression, the print condition in either
    // case.
    CString text = object->m_text, condition = object->m_printCondition;
    if ((m_expression && !table->StoreDesignFormula(TableWrite::ReportFormula, text, m_content)) ||
        !table->StoreDesignFormula(TableWrite::ReportFormula, condition, m_condition))
      return false;
  }
  // Invalidated before and after the change, because the rectangle may move: this call covers the
  // old place, the one at the end the new place.
  if (m_pCanvas) object->Invalidate(*m_pCanvas, true);
  object->m_expression = m_expression;
  object->SetPrintMode(m_notPrinted);
  object->m_blankWhenZero = m_blankWhenZero;
  object->m_textFlags = m_multiLine ? CReportRect::kMultiLine : CReportRect::kSingleLine;
  // A cell's place belongs to its table: its position fields are only shown.
  if (!DynamicDowncast<CTableCell>(object)) {
    // The reverse of the conversion in OnInitDialog: 20 mm becomes 150 + 200 = 350. Right and
    // bottom are built from the converted left and top, so width and height are rounded on their
    // own.
    const int left = kLabelStrip * 10 + WholeTenths(m_left), top = WholeTenths(m_top);
    object->SetRect(CRect(left, top, left + WholeTenths(m_width), top + WholeTenths(m_height)));
  }
  // A combo without a selection gives -1, which is stored as 0; the position below is treated the
  // same way.
  object->m_contentKind = m_kind < 0 ? 0 : m_kind;
  // Only the list that belongs to the stored kind counts. A choice left in the other, disabled
  // list is ignored.
  const int position = object->m_contentKind == 1 ? m_picturePosition : m_textPosition;
  object->m_position = position < 0 ? 0 : position;
  object->m_text = m_content;
  object->m_printFormat = m_format;
  object->m_printCondition = m_condition;
  object->m_backColor = m_backColor;
  object->m_fontFace = m_fontFace;
  object->m_weight = m_weight;
  object->m_italic = m_italic;
  object->m_size = m_size;
  object->m_strikeOut = m_strikeOut;
  object->m_underline = m_underline;
  object->m_textColor = m_textColor;
  if (m_pCanvas) object->Invalidate(*m_pCanvas, true);
  return true;
}

void CReportObjPropDlg::OnApply() {
  // Applied values stay even when the dialog is then cancelled, so the report counts as
  // changed from here on.
  if (WriteObject() && m_pCanvas) m_pCanvas->SetModified();
}

void CReportObjPropDlg::OnOK() {
  // When the write fails, the dialog stays open with the input in place. Unlike OnApply this does
  // not call SetModified, so the caller has to act on IDOK.
  if (WriteObject()) EndDialog(IDOK);
}

// ---- line properties ---------------------------------------------------------------------

CReportLinePropDlg::CReportLinePropDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(ReportUiText(IDD, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* grid = MakeQtChild<QGridLayout>();
  layout->addLayout(grid);
  // Each inner pair is one row of the grid: start x and y above, end x and y below.
  const UINT points[2][2] = {{kStartX, kStartY}, {kEndX, kEndY}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      const UINT id = points[row][column];
      grid->addWidget(MakeQtChild<QLabel>(ReportUiText(IDD, id)), row, column * 2);
      grid->addWidget(Named(MakeQtChild<QLineEdit>(this), id), row, column * 2 + 1);
    }
  }
  grid->addWidget(MakeQtChild<QLabel>(ReportUiText(IDD, kWidth)), 2, 0);
  grid->addWidget(Named(MakeQtChild<QLineEdit>(this), kWidth), 2, 1);
  grid->addWidget(MakeQtChild<QLabel>(ReportUiText(IDD, "unit")), 2, 2);
  grid->addWidget(MakeQtChild<QLabel>(ReportUiText(IDD, kPenStyle)), 3, 0);
  auto* styles = Named(MakeQtChild<CPenStyleCombo>(this), kPenStyle);
  styles->setMinimumWidth(120);
  grid->addWidget(styles, 3, 1, 1, 3);
  grid->addWidget(Check(this, IDD, kNotPrinted), 4, 0, 1, 2);
  grid->addWidget(Button(this, IDD, kColor), 4, 3);
  AddButtons(this, layout, IDD, [this] { OnApply(); });
  connect(GetDlgItem<QPushButton>(kColor), &QPushButton::clicked, this, [this] { OnColor(); });
}

// The style list is filled and selected here because DoDataExchange does not cover it. The base
// call comes last, so that the controls show the members loaded from the line.
BOOL CReportLinePropDlg::OnInitDialog() {
  auto* styles = GetDlgItem<CPenStyleCombo>(kPenStyle);
  styles->clear();
  styles->FillStyles();
  if (const CReportLine* line = m_pLine) {
    const CRect& r = line->GetRect();
    m_notPrinted = line->GetPrintMode();
    // Only the two x values lose the strip of band titles; the y values and the pen width are just
    // divided by ten.
    m_startX = static_cast<float>(r.left) / 10.0f - kLabelStrip;
    m_startY = static_cast<float>(r.top) / 10.0f;
    m_endX = static_cast<float>(r.right) / 10.0f - kLabelStrip;
    m_endY = static_cast<float>(r.bottom) / 10.0f;
    m_width = static_cast<float>(line->GetPenWidth()) / 10.0f;
    m_color = line->GetPenColor();
    styles->SelectStyle(line->GetPenStyle());
  }
  return CDialog::OnInitDialog();
}

void CReportLinePropDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kEndX, m_endX);
  DDX_Text(dx, kEndY, m_endY);
  DDX_Text(dx, kStartX, m_startX);
  DDX_Text(dx, kStartY, m_startY);
  DDX_Text(dx, kWidth, m_width);
  DDX_Check(dx, kNotPrinted, m_notPrinted);
}

void CReportLinePropDlg::OnColor() {
  if (const std::optional<COLORREF> chosen = PickColor(m_color, this)) m_color = *chosen;
}

// Follows the same order as WriteObject: read, invalidate the old place, write, invalidate the new
// place. A control that cannot be read stops it before the line is touched.
bool CReportLinePropDlg::WriteLine() {
  if (!UpdateData(TRUE)) return false;
  CReportLine* line = m_pLine;
  if (!line) return true;
  if (m_pCanvas) line->Invalidate(*m_pCanvas, true);
  line->SetPrintMode(m_notPrinted);
  const auto* styles = GetDlgItem<CPenStyleCombo>(kPenStyle);
  // The style number is kept as the item's data and may differ from its row. With nothing
  // selected, the line keeps its present style.
  if (styles->currentIndex() >= 0) line->SetPenStyle(styles->itemData(styles->currentIndex()).toInt());
  line->SetPenWidth(WholeTenths(m_width));
  // A line keeps its direction: start and end are stored as they are, unordered.
  line->MutableRect() = CRect(kLabelStrip * 10 + WholeTenths(m_startX), WholeTenths(m_startY),
                              kLabelStrip * 10 + WholeTenths(m_endX), WholeTenths(m_endY));
  line->SetPenColor(m_color);
  if (m_pCanvas) line->Invalidate(*m_pCanvas, true);
  return true;
}

void CReportLinePropDlg::OnApply() {
  if (WriteLine() && m_pCanvas) m_pCanvas->SetModified();
}

void CReportLinePropDlg::OnOK() {
  // The dialog closes only after a successful write, and marking the report as modified is again
  // left to the caller.
  if (WriteLine()) EndDialog(IDOK);
}
