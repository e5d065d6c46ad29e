/*
 * Runs one edit of a text cell in a plain text box laid over it. The constructor shapes the box by
 * its style and acts on the key that began the edit; afterwards keys arrive through keyPressEvent
 * or, from the grid, through SendChar. Typing, input methods and pastes widen a box without
 * ES_WANTRETURN through FitToText. The ways out meet in EndWithKey, which reports once per box and
 * leaves the deletion to the event loop.
 */
#include "grid/cell_edit_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include "grid/grid_ctrl.h"
#include "platform/ui/font.h"
#include "platform/ui/paste_gate.h"
#include "platform/ui/qt_text.h"

namespace {

// Set while an edit box reports its end, so that the focus changes the report causes
// do not end another box in the middle of it.
bool g_bEnding = false;

QString CharText(UINT ch) {
  const char32_t code = static_cast<char32_t>(ch);
  return QString::fromUcs4(&code, 1);
}

}  // namespace

CCellEditBox::CCellEditBox(CGridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int col,
                           const CString& text, UINT ch)
    : QPlainTextEdit(grid->viewport()),
      m_pGrid(grid),
      m_sInitText(text),
      m_nRow(row),
      m_nColumn(col),
      m_nID(id),
      m_dwStyle(style),
      m_Rect(rect) {
  // Multi-line implies ES_WANTRETURN, the flag the other methods test: with it Enter adds a line,
  // Up and Down move the caret and the box is not widened.
  if (m_dwStyle & ES_MULTILINE) {
    m_dwStyle |= ES_WANTRETURN | ES_AUTOVSCROLL;
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
  } else {
    m_dwStyle |= ES_AUTOHSCROLL;
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
  }
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // With this off, Qt passes Tab and Backtab on to keyPressEvent, which ends the edit with them;
  // otherwise they would move the focus in Qt's own order first.
  setTabChangesFocus(false);
  document()->setDocumentMargin(1);
  if (const LOGFONT* lf = grid->GetFont()) setFont(LogFontToQFont(*lf));
  QTextOption option = document()->defaultTextOption();
  option.setAlignment((m_dwStyle & ES_RIGHT) ? Qt::AlignRight : (m_dwStyle & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
  document()->setDefaultTextOption(option);
  setObjectName(QString::number(id));
  // A cell lower than a line of the font would cut the text off at the bottom: the box
  // grows about the cell's middle to hold one line.
  int top = rect.top;
  int height = rect.Height();
  const int lineHeight =
      fontMetrics().height() + 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
  // With a frame and a margin of 1 each, a font 16 high needs 20. A cell 14 high at top 100 then
  // gives a box at 97, 20 high, reaching 3 pixels past the cell above and below.
  if (!(m_dwStyle & ES_MULTILINE) && height < lineHeight) {
    top -= (lineHeight - height) / 2;
    height = lineHeight;
  }
  setGeometry(rect.left, top, rect.Width(), height);
  setPlainText(ToQString(text));
  show();
  setFocus(Qt::OtherFocusReason);

  const bool typed = IsTypedEditChar(ch);
  ch = EditStartChar(ch);
  QTextCursor cursor = textCursor();
  if (!typed && (ch == VK_LBUTTON || ch == VK_RETURN)) {
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
  } else if (!typed && ch == VK_BACK) {
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    TypeChar(VK_BACK);
  } else if (!typed && (ch == VK_TAB || (ch >= VK_SPACE && ch <= VK_DOWN))) {
    // These keys open the edit without typing: the text is only selected, ready for the next
    // character to replace it.
    selectAll();
    ensureCursorVisible();
  } else {
    selectAll();
    TypeChar(ch);
  }
}

CCellEditBox::~CCellEditBox() = default;

CString CCellEditBox::GetWindowText() const { return FromQString(toPlainText()); }

void CCellEditBox::GetSel(int* start, int* end) const {
  const QTextCursor cursor = textCursor();
  *start = cursor.selectionStart();
  *end = cursor.selectionEnd();
}

int CCellEditBox::GetTextLength() const { return static_cast<int>(toPlainText().size()); }

void CCellEditBox::TypeChar(UINT ch) {
  if (ch == VK_BACK) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
      cursor.removeSelectedText();
    } else {
      cursor.deletePreviousChar();
    }
    setTextCursor(cursor);
  } else {
    insertPlainText(CharText(ch));
  }
  if (!(m_dwStyle & ES_WANTRETURN)) FitToText();
}

void CCellEditBox::SendChar(UINT ch) {
  if (m_bEnded) return;
  ch = EditStartChar(ch);
  switch (ch) {
    case VK_TAB: EndWithKey(VK_TAB); return;
    case VK_ESCAPE:
      setPlainText(ToQString(m_sInitText));
      EndWithKey(VK_ESCAPE);
      return;
    case VK_RETURN:
      if (!(m_dwStyle & ES_WANTRETURN)) {
        EndWithKey(VK_RETURN);
        // The grid gets the Enter only after the edit has been reported. The box is hidden by
        // then, but its deletion is only scheduled, so m_pGrid can still be read.
        if (m_pGrid) m_pGrid->OnKeyDown(VK_RETURN);
        return;
      }
      insertPlainText(QStringLiteral("\n"));
      return;
    default: TypeChar(ch);
  }
}

bool CCellEditBox::PasteClipboard() {
  PasteIntoBox(this);
  return true;
}

void CCellEditBox::insertFromMimeData(const QMimeData* source) {
  // A cell takes text only, read once (a drop may bring anything).
  const std::unique_ptr<QMimeData> data = TextDataOf(source);
  if (data == nullptr) return;
  QString text = data->text();
  if (!(m_dwStyle & ES_MULTILINE)) {
    // A single-line box takes the first line of what is pasted.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // A paste of "12\r\n34" breaks at position 2 and goes in as "12"; a text that starts with a
    // break becomes empty.
    if (end >= 0) text.truncate(end);
  }
  insertPlainText(text);
  if (!(m_dwStyle & ES_WANTRETURN)) FitToText();
}

void CCellEditBox::FitToText() {
  QFontMetrics fm(font());
  const int width = fm.horizontalAdvance(toPlainText() + QStringLiteral("  ")) + 2 * frameWidth() + 2;
  if (width <= this->width()) return;
  int right = x() + width;
  // A box at x 300, 80 wide and needing 130, in a grid area 400 wide: right falls from 430 to 400
  // and the box becomes 100 wide. One already at the edge stays as it is, and shorter text does
  // not shrink a box.
  if (QWidget* parent = parentWidget()) right = std::min(right, parent->width());
  if (right - x() > this->width()) {
    setGeometry(x(), y(), right - x(), height());
    m_Rect.right = right;
  }
}

void CCellEditBox::keyPressEvent(QKeyEvent* event) {
  if (m_pGrid) m_pGrid->SetKeyState(event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
  if (event->modifiers() & Qt::AltModifier) return;  // Alt combinations stay in the box
  int start = 0, end = 0;
  GetSel(&start, &end);
  const int length = GetTextLength();
  switch (event->key()) {
    case Qt::Key_PageUp: EndWithKey(VK_PRIOR); return;
    case Qt::Key_PageDown: EndWithKey(VK_NEXT); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!(m_dwStyle & ES_WANTRETURN)) {
        EndWithKey(event->key() == Qt::Key_Up ? VK_UP : VK_DOWN);
        return;
      }
      break;
    case Qt::Key_Left:
      // The arrows leave only from a bare caret at the edge. After an opening that selected all,
      // start is 0 and end is the length, so the first arrow just drops the selection; in an empty
      // box Left or Right ends the edit at once.
      if (start == 0 && end == 0) {
        EndWithKey(VK_LEFT);
        return;
      }
      break;
    case Qt::Key_Right:
      if (start == length && end == length) {
        EndWithKey(VK_RIGHT);
        return;
      }
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: SendChar(VK_TAB); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: SendChar(VK_RETURN); return;
    case Qt::Key_Escape: SendChar(VK_ESCAPE); return;
    default: break;
  }
  QPlainTextEdit::keyPressEvent(event);
  if (!event->text().isEmpty() && !(m_dwStyle & ES_WANTRETURN)) FitToText();
}

void CCellEditBox::inputMethodEvent(QInputMethodEvent* event) {
  QPlainTextEdit::inputMethodEvent(event);
  // Committed text can arrive without a key press, so it is fitted here; text still being composed
  // does not count.
  if (!event->commitString().isEmpty() && !(m_dwStyle & ES_WANTRETURN)) FitToText();
}

bool CCellEditBox::event(QEvent* event) {
  // Alt combinations typed into the box reach neither menus nor dialog mnemonics.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::AltModifier) {
      // Accepting the override makes Qt send the combination as an ordinary key press, which
      // keyPressEvent then drops.
      event->accept();
      return true;
    }
  }
  return QPlainTextEdit::event(event);
}

void CCellEditBox::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  // The box's context menu has the focus while it shows: the edit goes on, and its paste
  // comes back here.
  if (event->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget() != nullptr) return;
  EndWithKey(m_nLastChar);
}

void CCellEditBox::EndWithKey(UINT key) {
  if (m_bEnded) return;
  // Stored first, because the focus change below can re-enter through focusOutEvent, which passes
  // m_nLastChar on.
  m_nLastChar = key;
  // The focus goes to the grid; losing it ends the edit (focusOutEvent comes back here).
  if (hasFocus() && m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
  // Either the nested call has already ended this box, or another box is in the middle of its
  // report and this one does not end now.
  if (m_bEnded || g_bEnding) return;
  g_bEnding = true;
  m_bEnded = true;
  const CString text = GetWindowText();
  hide();
  deleteLater();
  ReportEndEdit(m_pGrid, this, m_nID, m_nRow, m_nColumn, m_nLastChar, text);
  g_bEnding = false;
}
