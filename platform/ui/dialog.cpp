/*
 * Moves values between a dialog's Qt controls and the program's variables, checks them, and
 * prepares the dialog on its first showing. UpdateData builds a CDataExchange and hands it to
 * DoDataExchange, where DDX functions copy values in the direction m_bSaveAndValidate gives and
 * DDV functions check what was read. Controls are found by number, kept as decimal text in their
 * object names. The exchange remembers its last control and whether it failed: after a failure the
 * later DDX and DDV calls do nothing. A DDV call must therefore directly follow the DDX call for
 * the value it checks, or the focus goes to the wrong control.
 */
#include "platform/ui/dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

namespace {

// Multi-line edits hold LF; the program's texts, like the platform's edit controls, CR LF.
CString FromEditText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return FromQString(t);
}

// Only CR LF pairs are folded, so a value with a lone LF does not survive a round trip: "a\nb"
// goes in unchanged and FromEditText gives back "a\r\nb".
QString ToEditText(const CString& text) {
  QString t = ToQString(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// A spin box gives its text with any prefix and suffix, and a label or button gives its mnemonic
// marker too. With asserts compiled out, a control of another kind reads as empty text.
CString ControlText(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQString(e->text());
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return FromEditText(e->toPlainText());
  if (auto* e = qobject_cast<QTextEdit*>(w)) return FromEditText(e->toPlainText());
  if (auto* c = qobject_cast<QComboBox*>(w)) return FromQString(c->currentText());
  if (auto* s = qobject_cast<QSpinBox*>(w)) return FromQString(s->text());
  if (auto* l = qobject_cast<QLabel*>(w)) return FromQString(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQString(b->text());
  assert(!"DDX_Text on a control without text");
  return CString();
}

void SetControlText(QWidget* w, const CString& value) {
  QString text = ToQString(value);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(text);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    e->setPlainText(ToEditText(value));
  } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
    e->setPlainText(ToEditText(value));
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable()) {
      c->setEditText(text);
    } else {
      // The whole item must match, case included. With no match findText gives -1, which leaves
      // the combo box with nothing selected.
      c->setCurrentIndex(c->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    // Text that is no number becomes 0 here, and the spin box then forces the value into its own
    // range.
    s->setValue(text.toInt());
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    // A static shows its text as it is, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(text);
  } else {
    assert(!"DDX_Text on a control without text");
  }
}

// A whole decimal integer: blanks around it, an optional sign, digits, nothing else,
// within the range of int.
bool ParseInt(const CString& text, int& out) {
  std::string s = text.str();
  std::size_t b = s.find_first_not_of(" \t");
  std::size_t e = s.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  s = s.substr(b, e - b + 1);
  // A sign moves the first digit to index 1, so "-" alone has as many characters as skipped ones
  // and is refused below.
  std::size_t digits = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (digits == s.size()) return false;
  for (std::size_t i = digits; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number. 2147483648 still fits long long and is caught by the comparison with INT32_MAX;
  // a number of thirty digits is caught by ERANGE.
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Text without the blanks around it; false when nothing is left.
bool TrimmedText(const CString& text, std::string& out) {
  std::string s = text.str();
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  out = s.substr(b, s.find_last_not_of(" \t") - b + 1);
  return true;
}

// A whole decimal number as strtod reads it, nothing after it, finite and within float.
bool ParseFloat(const CString& text, float& out) {
  std::string s;
  if (!TrimmedText(text, s)) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // The end pointer refuses "1.5x", where strtod stops at the "x", and isfinite refuses "inf" and
  // "nan", which strtod accepts. 1e39 is a good double but above FLT_MAX, so it is refused before
  // the cast.
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
    return false;
  out = static_cast<float>(v);
  return true;
}

// Digits only (a leading "+" allowed), within UINT.
bool ParseUInt(const CString& text, UINT& out) {
  std::string s;
  if (!TrimmedText(text, s)) return false;
  std::size_t digits = s[0] == '+' ? 1 : 0;
  if (digits == s.size()) return false;
  // A minus sign fails this test. That matters because strtoull accepts one and would turn "-1"
  // into a huge positive number.
  for (std::size_t i = digits; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str() + digits, nullptr, 10);
  if (errno == ERANGE || v > UINT32_MAX) return false;
  out = static_cast<UINT>(v);
  return true;
}

// Reads or writes a number through its text, failing with `parseMessage`.
template <class T>
void ExchangeNumber(CDataExchange* dx, UINT id, T& value, const char* format, bool (*parse)(const CString&, T&),
                    UINT parseMessage) {
  if (dx->Failed()) return;
  QWidget* w = dx->PrepareCtrl(id);
  if (w == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    SetControlText(w, FormatString(format, value));
    return;
  }
  // Parsing goes into a local, so the caller's variable keeps its old value when the text is
  // refused.
  T parsed{};
  if (!parse(ControlText(w), parsed)) {
    AfxMessageBox(parseMessage, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
    return;
  }
  value = parsed;
}

// The number of characters of a code page 936 text (a lead byte and its trail count one).
int CharacterCount(const CString& text) { return ToQString(text).size(); }

// TRUE when `text` marks a mnemonic: a "&" before a character other than "&".
bool HasMnemonic(const QString& text) {
  // Stepping over both characters of "&&" keeps the second from being taken for a marker: "A&&B"
  // has no mnemonic, "&&&B" has one. A "&" at the very end marks nothing.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return true;
    ++i;
  }
  return false;
}

// The text as it reads without its mnemonic: "字段列表(&L):" becomes "字段列表:", "&Name" "Name".
QString WithoutMnemonic(QString text) {
  static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
  // The bracketed form has to go first and whole; the loop below would only drop its "&" and leave
  // "(L)" in the text. The loop also turns "&&" into a single "&".
  text.remove(bracketed);
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Labels written with a mnemonic ("字段列表(&L):") underline its letter and move the focus to
// their control only when they know the control: each such label without one takes the
// control that follows it in the tab order, as a dialog template's labels did; a label
// with no control after it loses the marker.
void BindMnemonicLabels(QWidget* dialog) {
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    // A buddy set by the dialog's own code is kept, and text declared rich is left alone because a
    // "&" there may begin an entity.
    if (label->buddy() != nullptr || label->textFormat() == Qt::RichText) continue;
    const QString text = label->text();
    if (!HasMnemonic(text)) continue;
    QWidget* buddy = nullptr;
    // The chain runs through the dialog's controls in order and back to the dialog.
    for (QWidget* w = label->nextInFocusChain(); w != nullptr && w != label && w != dialog;
         w = w->nextInFocusChain()) {
      // Labels are passed over, so two labels in a row before one edit both get that edit. Hidden
      // and disabled controls are not passed over: only the focus policy decides.
      if (!dialog->isAncestorOf(w) || qobject_cast<QLabel*>(w) != nullptr) continue;
      if (w->focusPolicy() & Qt::TabFocus) {
        buddy = w;
        break;
      }
    }
    if (buddy != nullptr) {
      label->setBuddy(buddy);
    } else {
      label->setText(WithoutMnemonic(text));
    }
  }
}

}  // namespace

CDialog::CDialog(UINT dialogId, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(dialogId));
}

int CDialog::DoModal() {
  // Clearing the flag makes the next showing call OnInitDialog again, so one dialog object can be
  // run several times and starts each run from its variables.
  m_initialised = false;
  return RunModal(*this, "dialog");
}

void CDialog::EndDialog(int result) { done(result); }

void CDialog::SetControlId(QWidget* control, UINT id) { control->setObjectName(QString::number(id)); }

// Returns 0 when the object name is not a decimal number, so 0 cannot serve as a real id;
// LastControl likewise takes 0 to mean no control.
UINT CDialog::GetControlId(const QWidget* control) {
  bool ok = false;
  UINT id = control->objectName().toUInt(&ok);
  return ok ? id : 0;
}

// The search goes through all descendants, not just direct children. A dialog embedded in this one
// is named by its own id, so that id and those of its controls must differ from the ids used here.
QWidget* CDialog::GetDlgItem(UINT id) const { return findChild<QWidget*>(QString::number(id)); }

// The box is a child of the dialog but is put in no layout here; the caller places it. Its buttons
// carry IDOK and IDCANCEL, so GetDlgItem finds them.
QDialogButtonBox* CDialog::CreateOkCancelButtons(bool withCancel) {
  auto* box = MakeQtChild<QDialogButtonBox>(this);
  QPushButton* ok = box->addButton(ToQString(LoadResString(IDS_BUTTON_OK)), QDialogButtonBox::AcceptRole);
  SetControlId(ok, IDOK);
  ok->setDefault(true);
  if (withCancel) {
    QPushButton* cancel =
        box->addButton(ToQString(LoadResString(IDS_BUTTON_CANCEL)), QDialogButtonBox::RejectRole);
    SetControlId(cancel, IDCANCEL);
  }
  connect(box, &QDialogButtonBox::accepted, this, &CDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &CDialog::reject);
  return box;
}

void CDialog::keyPressEvent(QKeyEvent* event) {
  // A dialog embedded in another widget must not close itself on Escape, nor swallow an Enter
  // meant for the surrounding dialog. Ignoring the event passes it to the parent. Enter stays here
  // only when a visible default button of its own can take it; the keypad's Enter arrives with
  // KeypadModifier and counts the same.
  if (!isWindow()) {
    const int key = event->key();
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                       (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier);
    bool ownDefault = false;
    for (QPushButton* button : findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isVisible()) ownDefault = true;
    }
    if (event->matches(QKeySequence::Cancel) || (enter && !ownDefault)) {
      event->ignore();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void CDialog::setVisible(bool visible) {
  if (visible && !m_initialised) {
    // Set before the call, so that a showing caused from within OnInitDialog does not start it
    // again. Labels are bound afterwards, when the controls and texts made there exist.
    m_initialised = true;
    OnInitDialog();
    BindMnemonicLabels(this);
  }
  if (visible && isWindow() && !isVisible()) {
    // A dialog opens at least as wide as its caption: a title bar elides what it cannot
    // hold. Its height is the one its layout asks for at that width.
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
    const int caption = CaptionWidth(windowTitle());
    // A dialog whose maximum width is below the caption's keeps its size, and its title may be
    // elided.
    if (width() < caption && caption <= maximumWidth()) {
      const int height = hasHeightForWidth() ? std::max(heightForWidth(caption), minimumSizeHint().height())
                                             : this->height();
      resize(caption, height);
    }
  }
  QDialog::setVisible(visible);
}

int CaptionWidth(const QString& caption) {
  // Zero is never more than the dialog's width, so a dialog without a title is not widened.
  if (caption.isEmpty()) return 0;
  const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  // The title bar's icon and its three buttons take about a square of its height each,
  // and its ends a margin as wide as a character.
  const int barHeight = metrics.height() + 10;
  // With a font 20 high, an average character 8 wide and a caption 300 wide, barHeight is 30 and
  // the result is 300 + 120 + 16 = 436.
  return metrics.horizontalAdvance(caption) + 4 * barHeight + 2 * metrics.averageCharWidth();
}

BOOL CDialog::OnInitDialog() {
  // Lists and combo boxes must be filled before this runs: DDX_CBIndex and SelectRows drop an
  // index beyond the rows present, so an empty list would lose its selection.
  UpdateData(FALSE);
  return TRUE;
}

// A failed save is not undone: variables exchanged before the failing control already hold their
// new values.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.Failed() ? FALSE : TRUE;
}

void CDialog::OnOK() {
  // When a value is refused the dialog stays open, with the focus where Fail put it.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (OnOwnCmdMsg(id, pass, ui)) return true;
  CWinApp* app = AfxGetApp();
  // Ids from ID_FIRST_SYSTEM_COMMAND up are not passed on to the application; if the dialog does
  // not handle them they count as unhandled.
  return id < ID_FIRST_SYSTEM_COMMAND && app != nullptr && app->OnCmdMsg(id, pass, ui);
}

QWidget* CDataExchange::PrepareCtrl(UINT id) {
  QWidget* w = m_pDlgWnd->GetDlgItem(id);
  assert(w && "no control of that id in the dialog");
  // Remembered even when no control was found, so LastControl and Fail can also come up with null.
  m_idLastControl = id;
  return w;
}

QWidget* CDataExchange::LastControl() const {
  return m_idLastControl != 0 ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr;
}

void CDataExchange::Fail() {
  m_failed = true;
  if (QWidget* w = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
    w->setFocus();
    // With the text selected, the user's next typing replaces the refused value.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
  }
}

void DDX_Text(CDataExchange* dx, UINT id, CString& value) {
  if (dx->Failed()) return;
  QWidget* w = dx->PrepareCtrl(id);
  if (w == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = ControlText(w);
  } else {
    SetControlText(w, value);
  }
}

void DDX_Text(CDataExchange* dx, UINT id, int& value) {
  if (dx->Failed()) return;
  QWidget* w = dx->PrepareCtrl(id);
  if (w == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    // A spin box is exchanged by value, because its text may carry a prefix or suffix that
    // ParseInt would refuse.
    if (auto* s = qobject_cast<QSpinBox*>(w)) {
      s->setValue(value);
    } else {
      SetControlText(w, FormatString("%d", value));
    }
    return;
  }
  if (auto* s = qobject_cast<QSpinBox*>(w)) {
    value = s->value();
    return;
  }
  int parsed = 0;
  if (!ParseInt(ControlText(w), parsed)) {
    AfxMessageBox(AFX_IDP_PARSE_INT, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
    return;
  }
  value = parsed;
}

void DDX_Text(CDataExchange* dx, UINT id, float& value) {
  // Six significant digits are shown, so a longer value changes on a round trip: 1234567 appears
  // as 1.23457e+06 and is read back as 1234570.
  ExchangeNumber<float>(dx, id, value, "%.6g", ParseFloat, AFX_IDP_PARSE_REAL);
}

void DDX_Text(CDataExchange* dx, UINT id, UINT& value) {
  ExchangeNumber<UINT>(dx, id, value, "%u", ParseUInt, AFX_IDP_PARSE_UINT);
}

// The value is a position in `ids`, not an id: with the second of three buttons checked it is 1,
// and with none checked it is -1. Writing a value outside the list clears every button.
void DDX_Radio(CDataExchange* dx, std::initializer_list<UINT> ids, int& value) {
  if (dx->Failed()) return;
  int position = 0;
  int checked = -1;
  for (UINT id : ids) {
    auto* button = qobject_cast<QAbstractButton*>(dx->PrepareCtrl(id));
    assert(button && "DDX_Radio on a control that is not a button");
    if (button == nullptr) return;
    if (dx->m_bSaveAndValidate) {
      if (checked < 0 && button->isChecked()) checked = position;
    } else {
      // Exclusive buttons cannot be unchecked one by one: lift the rule while setting.
      bool exclusive = button->autoExclusive();
      button->setAutoExclusive(false);
      button->setChecked(position == value);
      button->setAutoExclusive(exclusive);
    }
    ++position;
  }
  if (dx->m_bSaveAndValidate) value = checked;
}

void DDX_Check(CDataExchange* dx, UINT id, int& value) {
  if (dx->Failed()) return;
  QWidget* w = dx->PrepareCtrl(id);
  auto* check = qobject_cast<QCheckBox*>(w);
  auto* button = qobject_cast<QAbstractButton*>(w);
  assert(button && "DDX_Check on a control that is not a button");
  if (button == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = check ? (check->checkState() == Qt::PartiallyChecked ? 2
                     : check->checkState() == Qt::Checked        ? 1
                                                                 : 0)
                  : (button->isChecked() ? 1 : 0);
  } else if (check) {
    // 0 is unchecked, 2 is partly checked, and other values count as checked. The third state,
    // once turned on, is not turned off by a later write.
    if (value == 2) check->setTristate(true);
    check->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
  } else {
    button->setChecked(value != 0);
  }
}

void DDX_CBIndex(CDataExchange* dx, UINT id, int& index) {
  if (dx->Failed()) return;
  auto* combo = qobject_cast<QComboBox*>(dx->PrepareCtrl(id));
  assert(combo && "DDX_CBIndex on a control that is not a combo box");
  if (combo == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    index = combo->currentIndex();
  } else {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
}

namespace {

QAbstractItemView* ListOf(CDataExchange* dx, UINT id) {
  auto* list = qobject_cast<QAbstractItemView*>(dx->PrepareCtrl(id));
  assert(list && list->model() && list->selectionModel() && "a list exchange needs a list with a model");
  return list && list->model() && list->selectionModel() ? list : nullptr;
}

std::vector<int> SelectedRows(QAbstractItemView* list) {
  std::vector<int> rows;
  // The selection lists cells, so a selected row of three columns appears three times. Sorting
  // must come before unique, which drops only neighbouring repeats: 2, 2, 0 becomes 0, 2.
  for (const QModelIndex& i : list->selectionModel()->selectedIndexes()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void SelectRows(QAbstractItemView* list, const std::vector<int>& rows) {
  QItemSelectionModel* sel = list->selectionModel();
  QAbstractItemModel* model = list->model();
  sel->clearSelection();
  bool first = true;
  for (int row : rows) {
    if (row < 0 || row >= model->rowCount()) continue;
    QModelIndex index = model->index(row, 0);
    sel->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The first valid row becomes the current one, and NoUpdate keeps that from altering the
    // selection being built. With no valid row the current index stays where it was, since
    // clearSelection does not touch it.
    if (first) sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    first = false;
  }
}

}  // namespace

void DDX_LBIndex(CDataExchange* dx, UINT id, int& index) {
  if (dx->Failed()) return;
  QAbstractItemView* list = ListOf(dx, id);
  if (list == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    std::vector<int> rows = SelectedRows(list);
    // With several rows selected, the topmost one is returned.
    index = rows.empty() ? -1 : rows.front();
  } else {
    SelectRows(list, index >= 0 ? std::vector<int>{index} : std::vector<int>{});
  }
}

void DDX_LBSelections(CDataExchange* dx, UINT id, std::vector<int>& rows) {
  if (dx->Failed()) return;
  QAbstractItemView* list = ListOf(dx, id);
  if (list == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    rows = SelectedRows(list);
  } else {
    SelectRows(list, rows);
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  if (dx->Failed() || !dx->m_bSaveAndValidate) return;
  // Both bounds are allowed values. The DDX call has already stored the value by now, so a refused
  // one stays in the variable until the next exchange.
  if (value >= minValue && value <= maxValue) return;
  const CString text = FormatResArguments(AFX_IDP_PARSE_INT_RANGE,
                                          {FormatString("%d", minValue), FormatString("%d", maxValue)});
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue) {
  if (dx->Failed() || !dx->m_bSaveAndValidate) return;
  if (value >= minValue && value <= maxValue) return;
  CString text;
  text.Format(LoadResString(AFX_IDP_PARSE_REAL_RANGE).GetString(), FormatString("%.6g", minValue).GetString(),
              FormatString("%.6g", maxValue).GetString());
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue) {
  if (dx->Failed() || !dx->m_bSaveAndValidate) return;
  if (value >= minValue && value <= maxValue) return;
  CString text;
  // The numbers go in as they are, so the text needs two conversions for unsigned integers, the
  // minimum first; DDV_MinMaxFloat passes its bounds as strings instead.
  text.Format(LoadResString(AFX_IDP_PARSE_UINT_RANGE).GetString(), minValue, maxValue);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (dx->Failed()) return;
  if (!dx->m_bSaveAndValidate) {
    // When the dialog is filled, the limit goes to the line edit itself, which then stops longer
    // typing and cuts text already too long. Other controls are checked only on saving.
    if (auto* edit = qobject_cast<QLineEdit*>(dx->LastControl())) edit->setMaxLength(maxChars);
    return;
  }
  if (CharacterCount(value) <= maxChars) return;
  AfxMessageBox(FormatResArguments(AFX_IDP_PARSE_STRING_SIZE, {FormatString("%d", maxChars)}),
                MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}
