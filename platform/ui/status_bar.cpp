/*
 * Keeps a row of text panes as QLabel children and brings a label up to date whenever its record
 * changes. A Pane record holds id, style, width and text, and Show alone turns it into the label's
 * frame, width and visible text, so the setters change the record first and call Show after. At
 * idle, UpdatePanes wraps each pane that is not a separator in a CStatusCmdUI, whose overrides
 * come back through SetPaneStyle and SetPaneText. Those two stop early on an unchanged value, so
 * repeated idle passes leave settled labels alone.
 */
#include "platform/ui/status_bar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr int kTextIndent = 2;
constexpr int kRightMargin = 4;

// Carries the result of a command's update handler to one pane. It holds only the bar and an
// index, so it must not outlive a change of the panes; UpdatePanes makes a new one for every pane
// it updates.
class CStatusCmdUI : public CCmdUI {
 public:
  CStatusCmdUI(CStatusBar* bar, int index) : CCmdUI(bar->GetItemID(index)), m_bar(bar), m_index(index) {}

 protected:
  void DoEnable(bool on) override {
    // Only the one bit changes, so a pane keeps its border and stretch flags while it is blanked
    // and shown again.
    UINT style = m_bar->GetPaneStyle(m_index);
    m_bar->SetPaneStyle(m_index, on ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
  }
  void DoSetCheck(int check) override {
    UINT style = m_bar->GetPaneStyle(m_index);
    m_bar->SetPaneStyle(m_index, check ? style | SBPS_POPOUT : style & ~SBPS_POPOUT);
  }
  void DoSetText(const CString& text) override { m_bar->SetPaneText(m_index, text); }

 private:
  CStatusBar* m_bar;
  int m_index;
};

}  // namespace

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  // The last pane's frame stands clear of the window's edge, where its light right edge
  // would vanish and the pane look cut.
  setContentsMargins(0, 0, kRightMargin, 0);
  // The target is fetched anew on each pass, so a call of SetUpdateTarget takes effect at the next
  // idle. A hidden bar skips the work.
  AddIdleUpdate(this, [this] {
    CCmdTarget* target = m_target.Get();
    if (target && isVisible()) UpdatePanes(target);
  });
}

void CStatusBar::SetIndicators(const std::vector<UINT>& ids) {
  for (Pane& p : m_panes) {
    // removeWidget takes the label out of the layout and hides it, but does not delete it;
    // deleteLater does that once control is back in the event loop.
    removeWidget(p.label);
    p.label->deleteLater();
  }
  m_panes.clear();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Pane p;
    p.id = ids[i];
    p.label = MakeQtChild<QLabel>(this);
    p.label->setTextFormat(Qt::PlainText);
    if (i == 0) {
      p.style = SBPS_STRETCH | SBPS_NOBORDERS;
      p.text = LoadResString(AFX_IDS_IDLEMESSAGE);
      addWidget(p.label, 1);
    } else {
      if (p.id != ID_SEPARATOR) p.text = LoadResString(p.id);
      // The width is that of the text alone. Show adds the frame and the indents, so a caller of
      // SetPaneInfo must leave them out too.
      p.width = QFontMetrics(p.label->font()).horizontalAdvance(ToQString(p.text));
      addPermanentWidget(p.label, 0);
    }
    m_panes.push_back(p);
    Show(m_panes.back());
  }
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const {
  // With duplicate ids the lowest index wins.
  for (int i = 0; i < GetCount(); ++i) {
    if (m_panes[static_cast<std::size_t>(i)].id == id) return i;
  }
  return -1;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = m_panes[static_cast<std::size_t>(index)];
  p.id = id;
  p.style = style;
  p.width = width;
  Show(p);
}

void CStatusBar::WidenPaneFor(int index, const CString& sample) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = m_panes[static_cast<std::size_t>(index)];
  // Measured with the label's own font, as in SetIndicators, so the two widths compare. The pane
  // only grows: with a width of 40, a sample of 35 changes nothing and one of 52 makes it 52.
  const int needed = QFontMetrics(p.label->font()).horizontalAdvance(ToQString(sample));
  if (needed <= p.width) return;
  p.width = needed;
  Show(p);
}

BOOL CStatusBar::IsPaneTextWhole(int index) const {
  if (index < 0 || index >= GetCount()) return FALSE;
  const Pane& p = m_panes[static_cast<std::size_t>(index)];
  // Tests the stored text, even while the pane is disabled and shows none. Only the left indent
  // counts: a text of 40 in a pane of width 40 has 44 pixels inside the frame and needs 42.
  return QFontMetrics(p.label->font()).horizontalAdvance(ToQString(p.text)) + p.label->indent() <=
         p.label->contentsRect().width();
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = m_panes[static_cast<std::size_t>(index)];
  if (p.style == style) return;
  p.style = style;
  Show(p);
}

BOOL CStatusBar::SetPaneText(int index, const CString& text) {
  if (index < 0 || index >= GetCount()) return FALSE;
  Pane& p = m_panes[static_cast<std::size_t>(index)];
  if (p.text == text) return TRUE;
  p.text = text;
  Show(p);
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].text : CString();
}

CString CStatusBar::GetShownText(int index) const {
  return index >= 0 && index < GetCount()
             ? FromQString(m_panes[static_cast<std::size_t>(index)].label->text())
             : CString();
}

void CStatusBar::Show(const Pane& p) {
  QLabel* l = p.label;
  if (p.style & SBPS_NOBORDERS) {
    l->setFrameStyle(QFrame::NoFrame);
  } else {
    l->setFrameStyle(QFrame::Panel | ((p.style & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken));
  }
  // The text keeps two pixels from the frame on the left and at least two on the right:
  // QLabel's own indent for a framed text (half an "x") pushed the last character of a
  // pane as wide as its text under the frame.
  l->setIndent(kTextIndent);
  // Frame and indent count on both sides. With a frame one pixel wide this is 2 + 4 = 6, so a pane
  // of width 40 gets a label of 46. It must follow setFrameStyle, which decides frameWidth.
  int frame = 2 * l->frameWidth() + 2 * kTextIndent;
  if (p.style & SBPS_STRETCH) {
    l->setMinimumWidth(p.width > 0 ? p.width + frame : 0);
    l->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    l->setFixedWidth(p.width + frame);
  }
  l->setText((p.style & SBPS_DISABLED) ? QString() : ToQString(p.text));
}

void CStatusBar::SetProgress(int percent) {
  if (percent < 0) {
    if (m_progress != nullptr) m_progress->hide();
    return;
  }
  if (m_progress == nullptr) {
    m_progress = MakeQtChild<QProgressBar>(this);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(200);
    // Right of the message pane, left of the indicators.
    insertWidget(1, m_progress, 0);
  }
  m_progress->setValue(std::clamp(percent, 0, 100));
  m_progress->show();
}

int CStatusBar::GetProgress() const {
  // isHidden tells whether the bar itself was hidden, not whether its window is on screen, so
  // progress set before the window is shown is still reported.
  return m_progress != nullptr && !m_progress->isHidden() ? m_progress->value() : -1;
}

void CStatusBar::UpdatePanes(CCmdTarget* target) {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItemID(i) == ID_SEPARATOR) continue;
    CStatusCmdUI ui(this, i);
    ui.DoUpdate(target, false);
  }
}
