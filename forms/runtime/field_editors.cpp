/*
 * Runs the small edit-box, label and frame controls of a live window. A drop-down edit makes its
 * button when first shown, and a click there comes back to the edit's own ShowDropDown. The table
 * pick hands over to a dialog installed from outside, while the file edit builds a menu whose
 * items end in RunCommand. From there a field of type 25 works on the edit's text and the files
 * folder, and other types go through the table, whose cell text is then read back. The creator
 * sets the public members first: the button is wanted or not by the time of showing.
 */
#include "forms/runtime/field_editors.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <filesystem>
#include <utility>

#include "controls/date_edit.h"
#include "forms/designer/wnd_property_pages.h"
#include "grid/database_grid_ctrl.h"
#include "model/desktop_services.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/label_text.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr UINT IDS_SAVE_FILE_FIRST = 34298;
constexpr UINT IDS_ALL_FILES_FILTER = 34300;
// The file commands carry the ids of the table grid's cell menu.
constexpr UINT ID_OPEN_FILE = ID_OPEN_CELL_LINK;

// The function is held in a local static, made on first use, so installing it does not depend on
// the order in which statics are initialised. It is empty until SetTablePickDialog runs.
TablePickDialog& PickDialog() {
  static TablePickDialog dialog;
  return dialog;
}

// The items of the internal-file menu (menu 415), in order.
const std::pair<UINT, const char*> kInternalFileItems[] = {
    {ID_EDIT_FILE, "编辑文件..."},      {ID_INSERT_FILE, "插入文件..."},       {ID_FILE_CHECK_OUT, "文件出库"},
    {ID_FILE_CHECK_IN, "文件入库..."},  {ID_FILE_UNDO_CHECK_OUT, "撤消出库..."}, {ID_FILE_GET_LATEST, "取最新版本..."},
    {ID_FILE_HISTORY, "查看历史记录..."}, {ID_FILE_DELETE, "删除..."},           {ID_FILE_RENAME, "重命名..."},
};

}  // namespace

// Replaces whatever was installed before; an empty function turns the pick off, since
// CTablePickEdit::ShowDropDown tests for one.
void SetTablePickDialog(TablePickDialog dialog) { PickDialog() = std::move(dialog); }

// ---- CColorLabel ---------------------------------------------------------------------

CColorLabel::CColorLabel(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(false);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Qt's own layout serves unless the label's line height is below the font's. The margins come off
// the width before measuring and go back onto the height: with margins of 2 all round and a width
// of 100, the text is measured at 96 and 4 is added. paintEvent makes the same test, so the height
// asked for fits the lines drawn.
int CColorLabel::heightForWidth(int width) const {
  if (LabelLineHeight(font()) >= fontMetrics().height()) return QLabel::heightForWidth(width);
  const QMargins margins = contentsMargins();
  return LabelTextHeight(text(), font(), width - margins.left() - margins.right()) + margins.top() +
         margins.bottom();
}

void CColorLabel::paintEvent(QPaintEvent* event) {
  if (LabelLineHeight(font()) >= fontMetrics().height()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  DrawLabelText(&painter, contentsRect(), text(), font());
}

void CColorLabel::SetLabelTextColor(COLORREF color) {
  m_textColor = color;
  QPalette p = palette();
  // Given without a colour group, the colour applies to all of them, so a disabled label is
  // painted in it too.
  p.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(p);
  repaint();
}

// ---- CGroupFrame ---------------------------------------------------------------------

QRect CGroupFrame::CaptionRect() const {
  // The empty rectangle tells paintEvent both to leave the frame line whole and to draw no text.
  if (title().isEmpty()) return QRect();
  const QFontMetrics metrics(font());
  return QRect(8, 0, metrics.horizontalAdvance(title()), metrics.height());
}

void CGroupFrame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect caption = CaptionRect();
  {
    // Over a picture the widget fills no background: the line is left out under the
    // caption rather than painted over.
    painter.save();
    if (!caption.isEmpty()) painter.setClipRegion(QRegion(rect()) - caption);
    CDC dc(&painter);
    // The top line starts at half the font height: with a height of 16 it lies at y = 8, the
    // middle of a caption reaching from 0 to 16.
    CRect frame(0, fontMetrics().height() / 2, width(), height());
    dc.DrawEdge(&frame, EDGE_ETCHED, BF_RECT);
    painter.restore();
  }
  if (caption.isEmpty()) return;
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, title());
}

// ---- drop button and drop-down edits -------------------------------------------------

CEditDropButton::CEditDropButton(QLineEdit* edit, QWidget* parent) : QToolButton(parent) {
  ShowDropArrow(this);
  // Without a focus policy, a click on the button leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  // The edit is the context object, so the connection ends with it. An edit of another class fails
  // the cast and the click does nothing.
  connect(this, &QToolButton::clicked, edit, [edit] {
    if (auto* drop = qobject_cast<CDropDownEdit*>(edit)) drop->ShowDropDown();
  });
}

CDropDownEdit::CDropDownEdit(QWidget* parent) : QLineEdit(parent) {}

// The button is a child of the edit's parent, so it would outlive the edit if not deleted here.
// When the parent has already deleted it, the QPointer is null and the delete does nothing.
CDropDownEdit::~CDropDownEdit() { delete m_button.data(); }

bool CDropDownEdit::event(QEvent* e) {
  const bool handled = QLineEdit::event(e);
  switch (e->type()) {
    case QEvent::Show:
      // Made on the first show that finds a parent, since the button has to be a sibling; later
      // shows only place it again.
      if (m_wantsButton && !m_button && parentWidget()) {
        m_button = MakeQtChild<CEditDropButton>(this, parentWidget());
        CDialog::SetControlId(m_button, static_cast<UINT>(m_buttonId));
        m_button->show();
      }
      PlaceButton();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      PlaceButton();
      break;
    case QEvent::EnabledChange:
      if (m_button) m_button->setEnabled(isEnabled());
      break;
    default:
      break;
  }
  return handled;
}

void CDropDownEdit::PlaceButton() {
  if (!m_button) return;
  const QRect r = geometry();
  // Both geometries are in the parent's coordinates. QRect::right() is the last pixel inside,
  // hence the 1: an edit at x = 10 and 100 wide has its right at 109, and the button covers 110 to
  // 126.
  m_button->setGeometry(r.right() + 1, r.top(), 17, r.height());
}

CTablePickEdit::CTablePickEdit(QWidget* parent) : CDropDownEdit(parent) { m_buttonId = kButtonId; }

void CTablePickEdit::ShowDropDown() {
  if (!m_sourceTable || !PickDialog()) return;
  CString text;
  // The dialog opens for a read-only edit as well, but its choice is then dropped.
  if (PickDialog()(this, m_sourceTable, m_sourceView, &text) && !isReadOnly()) setText(ToQString(text));
}

// ---- CFieldDropEdit ------------------------------------------------------------------

CFieldDropEdit::CFieldDropEdit(QWidget* parent) : CDropDownEdit(parent) { m_buttonId = kButtonId; }

void CFieldDropEdit::ShowDropDown() {
  if (!m_button) return;
  QMenu menu(this);
  auto add = [&](UINT id, const QString& text) {
    QAction* action = menu.addAction(text);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  };
  if (m_fieldType == 28) {
    for (const auto& [id, text] : kInternalFileItems) add(id, QString::fromUtf8(text));
  } else {
    add(ID_INSERT_FILE, ToQString(LoadResString(33971)));
    const QString t = text();
    UINT openText = 33972;
    if (t.contains('@'))
      openText = 33973;
    else if (t.contains("http") || t.contains("www.") || t.contains(".htm"))
      openText = 33974;
    add(ID_OPEN_FILE, ToQString(LoadResString(openText)));
  }
  const QRect r = rect();
  // The menu's right side is lined up with the edit's: 200 wide with a menu of 120, it opens at x
  // = 199 - 120 = 79, just under the edit.
  RunMenu(menu, mapToGlobal(QPoint(r.right() - menu.sizeHint().width(), r.bottom())));
}

void CFieldDropEdit::RunCommand(UINT id) {
  // Type 25 needs no table, so it is dealt with before m_table is tested.
  if (m_fieldType == 25) {
    if (id == ID_INSERT_FILE) InsertFile();
    if (id == ID_OPEN_FILE) OpenFile();
    return;
  }
  if (!m_table) return;
  bool refresh = true;
  switch (id) {
    case ID_EDIT_FILE: m_table->EditInternalFile(m_fieldName, m_row); break;
    case ID_INSERT_FILE: m_table->InsertInternalFile(m_fieldName, m_row); break;
    case ID_FILE_CHECK_OUT: m_table->CheckOutInternalFile(m_fieldName, m_row); break;
    case ID_FILE_CHECK_IN: m_table->CheckInInternalFile(m_fieldName, m_row); break;
    case ID_FILE_UNDO_CHECK_OUT: m_table->UndoCheckOutInternalFile(m_fieldName, m_row); break;
    case ID_FILE_DELETE: m_table->DeleteInternalFile(m_fieldName, m_row); break;
    case ID_FILE_RENAME: m_table->RenameInternalFile(m_fieldName, m_row); break;
    // Fetching the latest version and showing the history leave the edit's text alone; the
    // commands above fall through to the refresh below.
    case ID_FILE_GET_LATEST:
      m_table->GetLatestInternalFile(m_fieldName, m_row);
      refresh = false;
      break;
    case ID_FILE_HISTORY:
      m_table->ShowInternalFileHistory(m_fieldName, m_row);
      refresh = false;
      break;
    default:
      return;
  }
  if (!refresh) return;
  CString text;
  // The text is taken from the table whatever the command did, so the edit shows what the cell now
  // holds.
  m_table->FormatCellText(m_fieldName, m_row, &text);
  setText(ToQString(text));
}

void CFieldDropEdit::InsertFile() {
  if (isReadOnly()) return;
  if (m_filesFolder.IsEmpty()) {
    AfxMessageBox(IDS_SAVE_FILE_FIRST);
    return;
  }
  // Passed in with the current text and put back into the edit only when the call answers true.
  CString target = FromQString(text());
  if (PickFileIntoFolder(this, m_filesFolder, LoadResString(IDS_ALL_FILES_FILTER), target,
                         TargetMark::kHalfWidth))
    setText(ToQString(target));
}

void CFieldDropEdit::OpenFile() {
  const CString t = FromQString(text());
  if (t.IsEmpty()) return;
  if (t.Find('@') >= 0) {
    OpenWithShell("mailto:" + t);
    return;
  }
  CString path = t;
  // A path that exists as it stands wins over one in the files folder. If neither is found, the
  // text goes to the shell unchanged, which is how a web address gets there.
  if (!FileExists(t) && !m_filesFolder.IsEmpty()) {
    const CString inFolder = FromFsPath(ToFsPath(m_filesFolder) / ToFsPath(t));
    if (FileExists(inFolder)) path = inFolder;
  }
  OpenWithShell(path);
}
