/*
 * Turns the objects of a window design into Qt widgets and lets the window logic read and set them
 * without knowing their kind. CreateControl finds the object's class by downcasts and builds the
 * widget, itself or through a Make function, which first works the table's rights and the field's
 * type into the style bits. Place then applies geometry, id and those bits, and the widget goes
 * back to the caller inside a CWidgetControl or a grid control. CWidgetControl asks for the
 * widget's kind again at each call, so a call that does not fit the widget does nothing or gives
 * an empty value.
 */
#include "forms/runtime/run_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "controls/combo_boxes.h"
#include "controls/date_edit.h"
#include "forms/designer/wnd_paint.h"
#include "forms/model/system_look.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "forms/runtime/edit_styles.h"
#include "forms/runtime/field_editors.h"
#include "forms/runtime/picture_box.h"
#include "forms/runtime/result_grid.h"
#include "forms/runtime/tab_run_ctrl.h"
#include "grid/relation_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/edit_styles.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

// Pixels taken off the right of an edit that wants a drop button, to leave room for the button
// within the designed rectangle. A box from 10 to 160 gets an edit 133 wide.
constexpr int kDropButtonRoom = 17;
// The same room for the calendar button of a date edit.
constexpr int kCalendarButtonRoom = 16;

// Normalises a copy first, since a rectangle stored with its corners swapped has a negative width
// and height. (100, 50, 20, 10) becomes x 20, y 10, 80 wide and 40 high.
QRect Geometry(const CRect& r) {
  CRect n = r;
  n.NormalizeRect();
  return QRect(n.left, n.top, n.Width(), n.Height());
}

// The object's own font, in points at the screen's 96 dots per inch.
QFont ObjectFont(const CWndFontFields& fields) { return LogFontToQFont(ObjLogFont(fields, 96)); }

// The current user may not change the table's rows.
bool ReadOnlyTable(COTableDef* table) { return table && !table->CanModify(CString()); }

// The last step of the makers. The style is read here once, so all rights and field rules must
// already be in it; a bit added to the variable afterwards has no effect on the widget.
template <class W>
W* Place(W* widget, const CRect& rect, UINT id, BOOL visible, DWORD style) {
  widget->setGeometry(Geometry(rect));
  CDialog::SetControlId(widget, id);
  widget->setEnabled((style & WS_DISABLED) == 0);
  // Both must agree: a hidden object stays hidden even when the caller asks for visible controls.
  widget->setVisible(visible && (style & WS_VISIBLE) != 0);
  // Without WS_TABSTOP the widget takes the focus neither by Tab nor by a click.
  widget->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
  return widget;
}

// styleReadOnly keeps what the design and the rights said at creation, apart from the widget's
// current state, which SetReadOnly can change later.
std::unique_ptr<CWndRunControl> Wrap(QWidget* widget, BOOL styleReadOnly = FALSE) {
  return std::make_unique<CWidgetControl>(widget, styleReadOnly);
}

// Settles the style first, then the widget class: a styled memo edit for multi-line text,
// otherwise a file edit, a table pick edit or a plain line edit by the kind of field.
std::unique_ptr<CWndRunControl> MakeEdit(CWndEditBox& obj, UINT id, COTableDef* table, BOOL visible,
                                         QWidget* parent) {
  COField* field = table ? table->FindField(obj.m_fieldName) : nullptr;
  if (!field) return nullptr;  // an unbound edit box has no live control
  DWORD style = obj.m_style;
  // A memo field is multi-line whatever the design's style says. This has to come before the test
  // of ES_MULTILINE below.
  if (field->GetType() == kFieldMemo) style |= ES_MULTILINE;
  // Any one of three things bars typing: the user may not change the table, the field is hidden,
  // or the user's right to this field is "ReadOnly".
  if (ReadOnlyTable(table) || field->IsHidden() || table->GetFieldRight(obj.m_fieldName) == "ReadOnly")
    style |= ES_READONLY;
  // A copy, because room for a button may be cut from it and the design's own rectangle must not
  // shrink.
  CRect rect = obj.m_rect;
  rect.NormalizeRect();
  if (style & ES_MULTILINE) {
    // The memo edit takes the input style in its constructor; the single-line edits get theirs
    // through ApplyInputStyle.
    auto* edit = MakeQtChild<CStyledMemoEdit>(style, parent);
    edit->setReadOnly(style & ES_READONLY);
    edit->setFont(ObjectFont(obj));
    return Wrap(Place(edit, rect, id, visible, style), (style & ES_READONLY) != 0);
  }
  QLineEdit* edit = nullptr;
  const FieldType type = field->GetType();
  // File fields need the files folder, the table and the field name in the edit itself, as its
  // commands work with them. The row follows later through SetRow.
  if (type == kFieldExternalFile || type == kFieldInternalFile) {
    auto* drop = MakeQtChild<CFieldDropEdit>(parent);
    drop->m_wantsButton = 1;
    drop->m_filesFolder = obj.GetOwner()->m_filesFolder;
    drop->m_fieldType = type;
    drop->m_table = table;
    drop->m_fieldName = obj.m_fieldName;
    // The text of an internal file's edit is not typed. The bit also reaches the adaptor as its
    // style read-only flag.
    if (type == kFieldInternalFile) style |= ES_READONLY;
    rect.right -= kDropButtonRoom;
    edit = drop;
  } else if (field->m_candidateKind == 1 && table->GetDatabase()) {
    // The field takes its values from another table, so the edit is given that lookup table to
    // pick from. Without a database the field falls through to a plain edit.
    auto* pick = MakeQtChild<CTablePickEdit>(parent);
    pick->m_wantsButton = 1;
    pick->m_sourceTable = field->GetLookupTable(0);
    rect.right -= kDropButtonRoom;
    edit = pick;
  } else {
    edit = MakeQtChild<QLineEdit>(parent);
  }
  // Comes after the choice of widget, because the internal file branch may just have added
  // ES_READONLY.
  edit->setReadOnly(style & ES_READONLY);
  if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
  ApplyInputStyle(edit, style);
  if (style & ES_CENTER)
    edit->setAlignment(Qt::AlignCenter);
  else if (style & ES_RIGHT)
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setFont(ObjectFont(obj));
  return Wrap(Place(edit, rect, id, visible, style), (style & ES_READONLY) != 0);
}

// Makes an editable combo box filled with the field's candidates. Missing rights disable it
// instead of making it read-only, since CWidgetControl knows a read-only state for text edits
// alone.
std::unique_ptr<CWndRunControl> MakeCombo(CWndComboBox& obj, UINT id, COTableDef* table, BOOL visible,
                                          QWidget* parent) {
  DWORD style = obj.m_style;
  COField* field = table ? table->FindField(obj.m_fieldName) : nullptr;
  if (table && (ReadOnlyTable(table) || (field && field->IsHidden()) ||
                table->GetFieldRight(obj.m_fieldName) == "ReadOnly"))
    style |= WS_DISABLED;
  auto* combo = MakeQtChild<CAutoCompleteCombo>(parent);
  // Editable, so SetText can show a stored value that is not in the list.
  combo->setEditable(true);
  if (field) {
    CStringArray items;
    // A logical field with its own value list shows those words. Other fields are asked for their
    // candidates with the record the window stands on now; the list is not filled again here when
    // the record changes.
    if (field->GetType() == kFieldLogical && !field->m_valueList.empty())
      items = field->m_valueList;
    else
      field->GetCandidateList(items, obj.GetOwner()->m_record);
    for (const CString& item : items) combo->addItem(ToQString(item));
  }
  // Qt selects the first item when it is added to an empty combo box. Without this the box would
  // show that item as if it were the record's value.
  combo->setCurrentIndex(-1);
  // The stored rectangle takes in the drop-down list; the control is one line high.
  CRect rect = obj.m_rect;
  rect.NormalizeRect();
  // The height comes from the system's scroll bar, not from the design: with a scroll bar 17 high
  // the combo is 25 high.
  rect.bottom = rect.top + GetWndSystemLook().vScrollHeight + 8;
  return Wrap(Place(combo, rect, id, visible, style));
}

// A field that shows no time of day gets the date edit with a calendar button. Everything else
// gets a QDateTimeEdit, which shows the time for a field and the date when no field was found.
std::unique_ptr<CWndRunControl> MakeDate(CWndDateTimeCtrl& obj, UINT id, COTableDef* table, BOOL visible,
                                         QWidget* parent) {
  COField* field = table ? table->FindField(obj.m_fieldName) : nullptr;
  // Height and normalising are written into the design object itself. Repeating them changes
  // nothing, whereas the room for the button is cut from a copy below, or the control would grow
  // narrower at each opening.
  obj.m_rect.NormalizeRect();
  obj.m_rect.bottom = obj.m_rect.top + GetWndSystemLook().vScrollHeight + 4;
  // An object with no field name is not tied to the table's rights and stays usable.
  const bool noRight = table && !obj.m_fieldName.IsEmpty() && ReadOnlyTable(table);
  if (field && !field->ShowsTimeOfDay()) {
    auto* edit = MakeQtChild<CDateEdit>(parent);
    edit->EnableDropButton(TRUE);
    CRect rect = obj.m_rect;
    rect.right -= kCalendarButtonRoom;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | (noRight ? WS_DISABLED : 0);
    return Wrap(Place(edit, rect, id, TRUE, style));
  }
  DWORD style = obj.m_style;
  if (noRight || (field && field->IsHidden())) style |= WS_DISABLED;
  auto* picker = MakeQtChild<QDateTimeEdit>(parent);
  picker->setDisplayFormat(field ? QStringLiteral("H:mm:ss") : QStringLiteral("yyyy'年'M'月'd'日'"));
  return Wrap(Place(picker, obj.m_rect, id, visible, style));
}

// Makes one of two grids: the result grid over the window's own table, or a relation grid over a
// sub-table or another table of the database. Without a table the grid is still returned, just
// empty.
std::unique_ptr<CWndRunControl> MakeGrid(CWndDefGrid& obj, UINT id, COTableDef* table, BOOL visible,
                                         QWidget* parent) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
  if (obj.ShowsOwnTable()) {
    // The query results: whole rows listed, never edited, whatever the user's rights.
    auto* grid = MakeQtChild<CWndResultGrid>(parent);
    Place(grid, obj.m_rect, id, visible, style);
    auto control = std::make_unique<CResultGridControl>(grid);
    if (!table) return control;
    grid->SetTableDef(table, 0, obj.m_viewName);
    grid->SetListMode(TRUE);
    return control;
  }
  auto* grid = MakeQtChild<CORelationDefCtrl>(parent);
  Place(grid, obj.m_rect, id, visible, style);
  grid->SetDlgCtrlID(id);
  grid->SetInBusinessWindow(TRUE);
  auto control = std::make_unique<CRelationGridControl>(grid);
  if (!table) return control;
  // The named field decides what is listed: a sub-table field gives the rows belonging to the
  // owner's current record, and a hidden one gives an empty grid.
  if (COField* field = table->FindField(obj.m_fieldName); field && field->GetType() == kFieldSubTable) {
    if (COTableDef* sub = field->IsHidden() ? nullptr : field->GetSubTable(obj.GetOwner()->m_record, FALSE))
      grid->SetTableDef(sub, 0, obj.m_viewName);
    // Typing waits for the record's loading, which judges the cell's rights.
    grid->SetEditable(FALSE);
  } else if (CODatabase* db = table->GetDatabase(); db && db->HasTable(obj.m_fieldName)) {
    // The name is no sub-table field here but the name of a whole table in the same database.
    grid->SetTableDef(db->FindTable(obj.m_fieldName), 0, obj.m_viewName);
  }
  // Comes last so that it has the final word over the branches above. The right tested is the one
  // on the window's table, not on the table listed.
  if (!obj.m_fieldName.IsEmpty() && ReadOnlyTable(table)) grid->SetEditable(FALSE);
  return control;
}

}  // namespace

// ---- CWidgetControl ------------------------------------------------------------------

CWidgetControl::CWidgetControl(QWidget* widget, BOOL styleReadOnly)
    : m_widget(widget), m_styleReadOnly(styleReadOnly) {}

// The parent window may have deleted the widget already; the QPointer is then null and nothing is
// left to do.
CWidgetControl::~CWidgetControl() {
  if (!m_widget) return;
  m_widget->hide();
  m_widget->deleteLater();
}

// The first matching kind gives the text. A widget that is gone fails every cast, so the result is
// an empty string, as for a kind not listed.
CString CWidgetControl::GetText() const {
  QWidget* w = m_widget;
  if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQString(e->text());
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return FromQString(e->toPlainText());
  if (auto* c = qobject_cast<QComboBox*>(w)) return FromQString(c->currentText());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQString(b->text());
  if (auto* l = qobject_cast<QLabel*>(w)) return FromQString(l->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return FromQString(g->title());
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return FromQString(d->text());
  return CString();
}

// Sets the shown text by the widget's kind. A date-time edit takes only the empty text here, which
// clears it; its values come through SetDate.
void CWidgetControl::SetText(const CString& text) {
  QWidget* w = m_widget;
  const QString t = ToQString(text);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(t);
    // Puts the cursor at the start, so a text longer than the box shows its beginning.
    e->setCursorPosition(0);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    e->setPlainText(t);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Must come before setEditText: dropping the selection also empties the edit line, which would
    // wipe out the new text.
    c->setCurrentIndex(-1);
    c->setEditText(t);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(t);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(t);
    // The parent repaints the spot too, since a see-through label does not paint over what lies
    // under its old text.
    if (l->parentWidget()) l->parentWidget()->update(l->geometry());
  } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
    if (t.isEmpty()) d->clear();
  }
}

// Gives 0 for an unchecked button, for a widget that is no button and for one that is gone.
int CWidgetControl::GetCheck() const {
  auto* b = qobject_cast<QAbstractButton*>(m_widget.data());
  return b && b->isChecked() ? 1 : 0;
}

// Any value but 0 checks the box. The radio buttons made below are not checkable, so Qt ignores
// the call for them.
void CWidgetControl::SetCheck(int state) {
  if (auto* b = qobject_cast<QAbstractButton*>(m_widget.data())) b->setChecked(state != 0);
}

// Index -1 leaves the combo box with no selection.
void CWidgetControl::SetCurSel(int index) {
  if (auto* c = qobject_cast<QComboBox*>(m_widget.data())) c->setCurrentIndex(index);
}

// Reports the state at this moment, which may differ from IsStyleReadOnly. Combo boxes, buttons
// and dates report FALSE even when disabled.
BOOL CWidgetControl::IsReadOnly() const {
  QWidget* w = m_widget;
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->isReadOnly();
  return FALSE;
}

void CWidgetControl::SetReadOnly(BOOL readOnly) {
  QWidget* w = m_widget;
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(readOnly);
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setReadOnly(readOnly);
}

// Qt counts the parents as well: a control on a tab page that is not in front reports FALSE,
// because the tab control disables that page.
BOOL CWidgetControl::IsEnabled() const { return m_widget && m_widget->isEnabled(); }

// On a disabled tab page Qt remembers the setting, and it takes effect when the page comes to the
// front.
void CWidgetControl::Enable(BOOL enable) {
  if (m_widget) m_widget->setEnabled(enable);
}

CString CWidgetControl::GetPictureName() const {
  auto* box = qobject_cast<CPictureBoxStatic*>(m_widget.data());
  return box ? box->m_picture : CString();
}

void CWidgetControl::SetPictureName(const CString& name) {
  if (auto* box = qobject_cast<CPictureBoxStatic*>(m_widget.data())) {
    box->m_picture = name;
    // The name is a plain member that triggers no painting, so the repaint is asked for here.
    box->update();
  }
}

// Tells a file edit which row its file belongs to; other widgets have no use for the row.
void CWidgetControl::SetRow(int row) {
  if (auto* edit = qobject_cast<CFieldDropEdit*>(m_widget.data())) edit->m_row = row;
}

void CWidgetControl::SelectPage(int index) {
  if (auto* tab = qobject_cast<CWndTabRunCtrl*>(m_widget.data())) tab->SelectPage(index);
}

// Builds the serial from the calendar parts down to whole seconds, so milliseconds are dropped. A
// widget without a date gives 0.
double CWidgetControl::GetDate() const {
  auto* d = qobject_cast<QDateTimeEdit*>(m_widget.data());
  if (!d) return 0;
  const QDateTime t = d->dateTime();
  return static_cast<double>(COleDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                          t.time().minute(), t.time().second()));
}

// The serial counts days, with the time of day as the fraction: 1.5 is noon on 31 December 1899.
void CWidgetControl::SetDate(double serial) {
  auto* d = qobject_cast<QDateTimeEdit*>(m_widget.data());
  if (!d) return;
  const COleDateTime t(serial);
  d->setDateTime(QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()),
                           QTime(t.GetHour(), t.GetMinute(), t.GetSecond())));
}

// ---- CWndQtFactory -------------------------------------------------------------------

std::unique_ptr<CWndRunControl> CWndQtFactory::CreateControl(CWndObj& obj, UINT id, COTableDef* table,
                                                             BOOL visible) {
  QWidget* parent = m_parent;
  // The branches below read the owner's record, files folder and picture without a further test,
  // so an object without an owner is refused here.
  if (!parent || !obj.GetOwner()) return nullptr;
  if (auto* button = DynamicDowncast<CWndButton>(&obj)) {
    DWORD style = button->m_style;
    if (table) {
      // Upper-cased in a copy, so "newRecord()" is recognised too while the design keeps its own
      // spelling. The whole text must match for the right to be judged here.
      CString command = button->m_command;
      command.MakeUpper();
      if ((command == "DELETERECORD()" && !table->CanDeleteRows(CString())) ||
          (command == "NEWRECORD()" && ReadOnlyTable(table)))
        style |= WS_DISABLED;
    }
    auto* push = MakeQtChild<QPushButton>(ToQString(button->m_caption), parent);
    // Enter moves between the fields or is ignored; it never presses a button.
    push->setAutoDefault(false);
    push->setDefault(false);
    push->setFont(ObjectFont(*button));
    // The callback and the id are copied into the connection, so clicks still work after the
    // factory is gone; the tab control's factories live only while a page is being built. With the
    // parent as context, the connection ends with the window.
    QObject::connect(push, &QPushButton::clicked, parent, [cb = m_onCommand, id] {
      if (cb) cb(id);
    });
    return Wrap(Place(push, button->m_rect, id, visible, style));
  }
  if (auto* label = DynamicDowncast<CWndStaticText>(&obj)) {
    auto* l = MakeQtChild<CColorLabel>(parent);
    l->setText(ToQString(label->m_caption));
    l->setFont(ObjectFont(*label));
    l->SetLabelTextColor(label->m_textColor);
    return Wrap(Place(l, label->m_rect, kStaticControlId, visible, label->m_style));
  }
  if (auto* group = DynamicDowncast<CWndGroupBox>(&obj)) {
    auto* g = MakeQtChild<CGroupFrame>(ToQString(group->m_caption), parent);
    g->setFont(ObjectFont(*group));
    return Wrap(Place(g, group->m_rect, id, visible, group->m_style));
  }
  if (auto* check = DynamicDowncast<CWndCheckbox>(&obj)) {
    DWORD style = check->m_style;
    COField* field = table ? table->FindField(check->m_fieldName) : nullptr;
    // A check box with no field name shows nothing of the table and stays enabled whatever the
    // rights are.
    if (!check->m_fieldName.IsEmpty() && table && (ReadOnlyTable(table) || (field && field->IsHidden())))
      style |= WS_DISABLED;
    auto* c = MakeQtChild<QCheckBox>(ToQString(check->m_caption), parent);
    return Wrap(Place(c, check->m_rect, id, visible, style));
  }
  if (auto* radio = DynamicDowncast<CWndRadioButton>(&obj)) {
    // Decorative: a click never checks it.
    auto* r = MakeQtChild<QRadioButton>(ToQString(radio->m_caption), parent);
    // Auto-exclusive must go as well, or Qt would treat the radio buttons of one parent as a
    // group.
    r->setAutoExclusive(false);
    r->setCheckable(false);
    return Wrap(Place(r, radio->m_rect, id, visible, radio->m_style));
  }
  if (auto* edit = DynamicDowncast<CWndEditBox>(&obj)) return MakeEdit(*edit, id, table, visible, parent);
  if (auto* combo = DynamicDowncast<CWndComboBox>(&obj)) return MakeCombo(*combo, id, table, visible, parent);
  if (auto* date = DynamicDowncast<CWndDateTimeCtrl>(&obj))
    return MakeDate(*date, id, table, visible, parent);
  if (auto* image = DynamicDowncast<CWndImageStatic>(&obj)) {
    auto* box = MakeQtChild<CPictureBoxStatic>(parent);
    box->m_picture = image->m_fileName;
    box->m_displayMode = image->m_pictureMode;
    box->m_fieldName = image->m_fieldName;
    box->m_filesFolder = image->GetOwner()->m_filesFolder;
    // Without the right to change the field the picture is still shown, but the box gets no menu
    // to change it with.
    if (table && !image->m_fieldName.IsEmpty() &&
        (ReadOnlyTable(table) || table->GetFieldRight(image->m_fieldName) == "ReadOnly"))
      box->m_menuAllowed = FALSE;
    return Wrap(Place(box, image->m_rect, kStaticControlId, visible, image->m_style));
  }
  if (auto* tab = DynamicDowncast<CWndTabCtrl>(&obj)) {
    // The tab control is given the window's picture and folder for the pages that have no picture
    // of their own.
    CWndDesignData* owner = tab->GetOwner();
    auto* t = MakeQtChild<CWndTabRunCtrl>(tab, owner->m_picture, owner->m_pictureMode, owner->m_filesFolder,
                                          parent);
    return Wrap(Place(t, tab->m_rect, id, visible, tab->m_style));
  }
  if (auto* grid = DynamicDowncast<CWndDefGrid>(&obj)) return MakeGrid(*grid, id, table, visible, parent);
  // An object of a class not handled above has no live control, and the caller has to accept null.
  return nullptr;
}
