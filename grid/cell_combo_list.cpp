/*
 * Runs one edit of a combo cell in a widget laid over it. Keys come in by three roads: from the
 * combo box itself, from its inner line edit through the event filter, and from the grid through
 * SendChar. Those that finish the edit meet in EndWithKey, as does a real loss of focus.
 * EndWithKey does its work once: m_bEnded turns later calls away, the text is reported with
 * m_nLastChar, and the widget is deleted afterwards.
 */
#include "grid/cell_combo_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include "grid/check_cell.h"
#include "grid/grid_ctrl.h"
#include "platform/ui/colors.h"
#include "platform/ui/font.h"
#include "platform/ui/paste_gate.h"
#include "platform/ui/qt_text.h"

namespace {
constexpr int kDroppedLines = 15;
constexpr int kMaxDroppedWidth = 200;
}  // namespace

CCellComboList::CCellComboList(CGridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int col,
                               COLORREF textColor, COLORREF backColor, const std::vector<CString>& options,
                               const CString& text, UINT ch, bool dropDown)
    : QComboBox(grid->viewport()), m_pGrid(grid), m_sInitText(text), m_nRow(row), m_nCol(col), m_nID(id) {
  setEditable(style != CBS_DROPDOWNLIST);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(kDroppedLines);
  setObjectName(QString::number(id));
  if (const LOGFONT* lf = grid->GetFont()) setFont(LogFontToQFont(*lf));
  QPalette pal = palette();
  if (textColor != CLR_DEFAULT) pal.setColor(QPalette::Text, ToQColor(textColor));
  if (backColor != CLR_DEFAULT) pal.setColor(QPalette::Base, ToQColor(backColor));
  setPalette(pal);
  // The options in their owner's order (an empty choice where he put it); a text among
  // none of them goes first.
  int index = -1;
  // Every option is added, but only the first match sets the index, so among duplicates the
  // earliest is chosen.
  for (std::size_t i = 0; i < options.size(); ++i) {
    addItem(ToQString(options[i]));
    if (index < 0 && options[i] == text) index = static_cast<int>(i);
  }
  if (index < 0) {
    insertItem(0, ToQString(text));
    index = 0;
  }
  setCurrentIndex(index);
  setGeometry(rect.left, rect.top, rect.Width(), std::max<int>(rect.Height(), sizeHint().height()));
  show();
  setFocus(Qt::OtherFocusReason);
  if (QLineEdit* edit = lineEdit()) {
    edit->installEventFilter(this);
    // typed is read before EditStartChar replaces ch. Key codes and characters overlap, VK_DOWN
    // and '(' both being 0x28, so the branches below need the flag to tell an arrow from typed
    // text.
    const bool typed = IsTypedEditChar(ch);
    ch = EditStartChar(ch);
    if (!typed && (ch == VK_LBUTTON || ch == VK_RETURN)) {
      edit->deselect();
      edit->end(false);
    } else if (!typed && ch == VK_BACK) {
      edit->end(false);
      edit->backspace();
    } else if (!typed && (ch >= VK_PRIOR && ch <= VK_DOWN)) {
      edit->selectAll();
    } else {
      // With all the text selected, the first character replaces it; a space that was not typed
      // only selects.
      edit->selectAll();
      if (ch != VK_SPACE || typed) SendChar(ch);
    }
  }
  if (dropDown) showPopup();
}

bool CCellComboList::IsListShown() const { return view() != nullptr && view()->isVisible(); }

CString CCellComboList::GetWindowText() const { return FromQString(currentText()); }

void CCellComboList::showPopup() {
  // The dropped list is as wide as its widest option, at most 200 pixels.
  QFontMetrics fm(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
  const int width = std::min(kMaxDroppedWidth, widest + fm.horizontalAdvance(QStringLiteral("0")) +
                                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // The cap holds only for the width taken from the options: a box 250 wide still gets a list at
  // least 250 wide.
  view()->setMinimumWidth(std::max(width, this->width()));
  QComboBox::showPopup();
}

void CCellComboList::SendChar(UINT ch) {
  if (m_bEnded) return;
  ch = EditStartChar(ch);
  QLineEdit* edit = lineEdit();
  switch (ch) {
    case VK_TAB:
    case VK_RETURN: EndWithKey(ch); return;
    case VK_ESCAPE:
      // The text goes back first, since EndWithKey reads it for the report; the grid is told of a
      // Tab, not of Esc.
      setEditText(ToQString(m_sInitText));
      EndWithKey(VK_TAB);
      return;
    case VK_BACK:
      if (edit) edit->backspace();
      return;
    default:
      if (edit) {
        const char32_t code = static_cast<char32_t>(ch);
        edit->insert(QString::fromUcs4(&code, 1));
      }
  }
}

bool CCellComboList::PasteClipboard() {
  if (QLineEdit* edit = lineEdit()) {
    PasteIntoBox(edit);
    return true;
  }
  return false;
}

bool CCellComboList::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  // Shift and Ctrl go to the grid before the edit can end: Backtab is reported as plain VK_TAB,
  // and the report itself does not carry them.
  if (m_pGrid) m_pGrid->SetKeyState(modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: EndWithKey(VK_TAB); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndWithKey(VK_RETURN); return true;
    case Qt::Key_Escape:
      setEditText(ToQString(m_sInitText));
      // A combo without a line edit ignores setEditText, so the starting item is chosen again; the
      // constructor made sure there is one.
      if (!isEditable()) {
        const int index = findText(ToQString(m_sInitText));
        if (index >= 0) setCurrentIndex(index);
      }
      EndWithKey(VK_TAB);
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (m_bExitOnArrows || (modifiers & Qt::ControlModifier)) {
        static const std::pair<int, UINT> keys[] = {{Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
                                                    {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
                                                    {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN}};
        for (const auto& [qt, vk] : keys) {
          if (qt == key) EndWithKey(vk);
        }
        return true;
      }
      return false;
    default: return false;
  }
}

void CCellComboList::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event->key(), event->modifiers())) return;
  QComboBox::keyPressEvent(event);
}

bool CCellComboList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit()) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (HandleKey(key->key(), key->modifiers())) return true;
    } else if (event->type() == QEvent::FocusOut) {
      auto* focus = static_cast<QFocusEvent*>(event);
      if (focus->reason() != Qt::PopupFocusReason && !hasFocus() && !IsListShown()) EndWithKey(m_nLastChar);
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void CCellComboList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The list's own pop-up takes the focus for a moment; that does not end the edit. It is a
  // window of its own, so the focus may leave with another reason (the window's).
  if (event->reason() == Qt::PopupFocusReason || IsListShown()) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == this || isAncestorOf(focus))) return;
  EndWithKey(m_nLastChar);
}

void CCellComboList::EndWithKey(UINT key) {
  if (m_bEnded) return;
  // The key is stored before the focus moves: setFocus can run the focus handlers at once, and
  // they come back here with m_nLastChar. That inner call then reports the right key, and the
  // second m_bEnded test stops the outer one.
  m_nLastChar = key;
  if (m_pGrid && (hasFocus() || (lineEdit() && lineEdit()->hasFocus()))) m_pGrid->setFocus(Qt::OtherFocusReason);
  if (m_bEnded) return;
  m_bEnded = true;
  const CString text = GetWindowText();
  hide();
  // Deletion is put off because this can run inside the widget's own event handlers, which are
  // still on the stack.
  deleteLater();
  ReportEndEdit(m_pGrid, this, m_nID, m_nRow, m_nCol, m_nLastChar, text, &m_sInitText);
}
