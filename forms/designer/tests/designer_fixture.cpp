/*
 * Builds the table and the open designer that the tests work on, and turns points in design
 * coordinates into Qt input events. Press, MoveTo and Release each make one event through Send,
 * and DoubleClick and Drag are put together from them. SetUp gives the dialog plain pointers to
 * the fixture's design and table, so these must outlive it. The current tool is shared state
 * outside the fixture, and TearDown puts it back to its default.
 */
#include "forms/designer/tests/designer_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "forms/designer/wnd_tools.h"
#include "forms/model/wnd_static_objects.h"

std::unique_ptr<COTableDef> MakeGoodsTable() {
  auto table = std::make_unique<COTableDef>(CString::FromUtf8("货物"));
  table->AddField(CString::FromUtf8("名称"), kFieldText, FALSE);
  table->AddField(CString::FromUtf8("数量"), kFieldLong, FALSE);
  table->AddField(CString::FromUtf8("日期"), kFieldDateTime, FALSE);
  table->AddField(CString::FromUtf8("照片"), kFieldPicture, FALSE);
  table->AddField(CString::FromUtf8("明细"), kFieldSubTable, FALSE);
  return table;
}

namespace {

Qt::KeyboardModifiers Modifiers(Key key) {
  switch (key) {
    case Key::shift: return Qt::ShiftModifier;
    case Key::control: return Qt::ControlModifier;
    default: return Qt::NoModifier;
  }
}

void Send(CWndDesignCtrl* canvas, QEvent::Type type, CPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons, Key key) {
  // Converts the caller's point in place; at is a parameter passed by value, so the caller's copy
  // is untouched.
  canvas->DesignToClient(at);
  const QPointF local(at.x, at.y);
  QMouseEvent event(type, local, canvas->viewport()->mapToGlobal(local), button, buttons, Modifiers(key));
  // Mouse events go to the viewport, the widget of a scroll area that receives them.
  QApplication::sendEvent(canvas->viewport(), &event);
}

}  // namespace

void Press(CWndDesignCtrl* canvas, CPoint at, Key key) {
  Send(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, key);
}

void MoveTo(CWndDesignCtrl* canvas, CPoint at, bool buttonDown, Key key) {
  // In Qt a move has no button that caused it; a held button appears only in the set of pressed
  // ones.
  Send(canvas, QEvent::MouseMove, at, Qt::NoButton, buttonDown ? Qt::LeftButton : Qt::NoButton, key);
}

void Release(CWndDesignCtrl* canvas, CPoint at, Key key) {
  // The released button is no longer in the set of pressed ones.
  Send(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, key);
}

void DoubleClick(CWndDesignCtrl* canvas, CPoint at, Key key) {
  Press(canvas, at, key);
  Release(canvas, at, key);
  // Qt sends the double-click event in place of the second press, so the order is press, release,
  // double click, release.
  Send(canvas, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, key);
  Release(canvas, at, key);
}

void Drag(CWndDesignCtrl* canvas, CPoint from, CPoint to, Key key) {
  Press(canvas, from, key);
  MoveTo(canvas, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), true, key);
  MoveTo(canvas, to, true, key);
  Release(canvas, to, key);
}

void Type(CWndDesignCtrl* canvas, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(canvas, &event);
}

void CancelNextSheet() {
  WhenDialogShows(0, [](QDialog* sheet) { sheet->reject(); });
}

void DesignerTest::SetUp() {
  m_table = MakeGoodsTable();
  m_design.SetTable(m_table.get());
  m_dialog = std::make_unique<CWndDesignDlg>();
  m_dialog->m_design = &m_design;
  m_dialog->m_table = m_table.get();
  m_dialog->show();
  QApplication::processEvents();
}

void DesignerTest::TearDown() {
  // The dialog goes first, while the design and the table it points to still exist.
  m_dialog.reset();
  ToolState() = WndToolState();
}

CWndObj* DesignerTest::AddLabel(int l, int t, int r, int b) {
  auto label = std::make_unique<CWndStaticText>();
  label->SetRect(l, t, r, b);
  // Taken before the move, which leaves label empty; the design owns the object from then on.
  CWndObj* added = label.get();
  m_design.AddObject(std::move(label));
  return added;
}
