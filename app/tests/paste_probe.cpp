#include "app/tests/paste_probe.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "app/tests/app_fixture.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "forms/model/wnd_design_data.h"
#include "grid/grid_ctrl.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"

namespace {

// A grid's cells are tried for an editor until this many were, one of each kind probed.
constexpr int kCellsTried = 8;

bool IsTextBox(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w);
}

bool IsReadOnly(const QWidget* box) {
  if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return plain->isReadOnly();
  return qobject_cast<const QTextEdit*>(box)->isReadOnly();
}

QString TextOf(const QWidget* box) {
  if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return plain->toPlainText();
  return qobject_cast<const QTextEdit*>(box)->toPlainText();
}

// Where a paste can take text away: the selection, which a paste replaces.
void SelectAll(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    line->selectAll();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
    plain->selectAll();
  } else {
    qobject_cast<QTextEdit*>(box)->selectAll();
  }
}

// The text an in-place editor shows; null for an editor without one (a list of tables).
QString EditorText(const QWidget* editor) {
  if (IsTextBox(editor)) return TextOf(editor);
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(editor)) return spin->text();
  if (auto* combo = qobject_cast<const QComboBox*>(editor)) return combo->currentText();
  return QString();
}

// How a fault names a box: its class and the object names up to its window.
QString NameOf(const QWidget* box) {
  QString name = QString::fromLatin1(box->metaObject()->className());
  for (const QWidget* w = box; w != nullptr && !w->isWindow(); w = w->parentWidget())
    if (!w->objectName().isEmpty()) name += '/' + w->objectName();
  return name;
}

QString NameOfWindow(const QWidget* window) {
  return QStringLiteral("%1 %2 \"%3\"")
      .arg(QString::fromLatin1(window->metaObject()->className()), window->objectName(),
           window->windowTitle());
}

// Where the keyboard sends a key meant for `box`: the focus widget when the focus went
// to the box or to what holds it (a combo or spin box keeps the focus of its line edit);
// the box itself when it could not take the focus.
QWidget* KeyTarget(QWidget* box) {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == box || focus->isAncestorOf(box)) ? focus : box;
}

// The design objects of a report, all bands together.
int ReportObjectCount(CReporterCtrl* canvas) {
  int count = 0;
  if (CReporterData* report = canvas->GetReportData()) {
    for (int i = 0; i < report->GetBandCount(); ++i) count += report->GetBand(i)->GetObjectCount();
  }
  return count;
}

// Notes every dialog and menu shown while it lives, and closes each as soon as its own
// event loop runs, so that a paste that asks something cannot hold the walk.
class CShownWatch : public QObject {
 public:
  CShownWatch() { qApp->installEventFilter(this); }
  ~CShownWatch() override { qApp->removeEventFilter(this); }
  QStringList Take() { return std::exchange(m_shown, {}); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow() ||
        !(qobject_cast<QDialog*>(widget) || qobject_cast<QMenu*>(widget)))
      return false;
    m_shown << NameOfWindow(widget);
    QTimer::singleShot(0, widget, [widget] {
      if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        dialog->reject();
      } else {
        widget->close();
      }
    });
    return false;
  }

 private:
  QStringList m_shown;
};

}  // namespace

CPasteProbe::CPasteProbe(std::vector<ClipboardCase> cases, bool rotate, std::function<std::size_t()> shown)
    : m_cases(std::move(cases)), m_rotate(rotate), m_shown(std::move(shown)) {}

std::set<std::string> CPasteProbe::Probe(QWidget* window, bool cellEditors) {
  const QString kept = QApplication::clipboard()->text();
  m_window = window;
  m_name = NameOfWindow(window);
  m_now = m_cases;
  if (m_rotate && !m_cases.empty()) m_now = {m_cases[m_turn++ % m_cases.size()]};
  window->window()->activateWindow();
  (void)QTest::qWaitForWindowActive(window->window(), 2000);
  std::set<std::string> kinds;
  ProbeBoxes(kinds);
  if (cellEditors) ProbeGrids(kinds);
  ProbeCanvases(kinds);
  QStringList names, probed;
  for (const ClipboardCase kind : m_now) names << QString::fromStdString(ClipboardCaseName(kind));
  for (const std::string& kind : kinds) probed << QString::fromStdString(kind);
  m_record << QStringLiteral("%1\t%2\t%3")
                  .arg(m_name, names.join(','),
                       probed.isEmpty() ? QStringLiteral("no box") : probed.join(", "));
  m_clipboards.EndOwner();
  if (kept.isEmpty()) {
    QApplication::clipboard()->clear();
  } else {
    QApplication::clipboard()->setText(kept);
  }
  return kinds;
}

bool CPasteProbe::Open() const { return m_window != nullptr && m_window->isVisible(); }

void CPasteProbe::Fault(const QString& where, const QString& what) {
  m_faults << QStringLiteral("%1, %2, clipboard %3: %4")
                  .arg(m_name, where, QString::fromStdString(ClipboardCaseName(m_case)), what);
}

bool CPasteProbe::Press(QWidget* target, const QString& where) {
  const QString why = m_clipboards.Offer(m_case);
  if (!why.isEmpty()) {
    Fault(where, QStringLiteral("the clipboard could not be made: ") + why);
    return false;
  }
  const std::size_t shown = m_shown();
  CShownWatch watch;
  QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
  ProcessEvents();
  for (const QString& window : watch.Take()) Fault(where, QStringLiteral("shows ") + window);
  if (m_shown() != shown) Fault(where, QStringLiteral("the program says something"));
  if (!Open()) Fault(where, QStringLiteral("the window went"));
  return Open();
}

bool CPasteProbe::PressEach(const QPointer<QWidget>& box, QWidget* target, const QString& where,
                            const std::function<QString()>& text, const std::function<void()>& prepare) {
  for (const ClipboardCase kind : m_now) {
    m_case = kind;
    if (prepare) prepare();
    const QString before = text();
    if (!Press(target, where)) return false;
    if (box == nullptr) {
      Fault(where, QStringLiteral("the box went"));
      return true;
    }
    if (text() != before) Fault(where, QStringLiteral("holds \"%1\" instead of \"%2\"").arg(text(), before));
  }
  return true;
}

void CPasteProbe::ProbeBoxes(std::set<std::string>& kinds) {
  if (!Open()) return;
  QList<QPointer<QWidget>> boxes;
  for (QWidget* w : m_window->findChildren<QWidget*>()) {
    if (!IsTextBox(w) || w->window() != m_window->window() || !w->isVisible() || !w->isEnabled() ||
        IsReadOnly(w))
      continue;
    // The grids' boxes are their cell editors, opened as typing opens them (next).
    bool inGrid = false;
    for (QWidget* p = w->parentWidget(); p != m_window && p != nullptr; p = p->parentWidget())
      inGrid = inGrid || qobject_cast<CGridCtrl*>(p) != nullptr;
    if (!inGrid) boxes << w;
  }
  for (const QPointer<QWidget>& box : boxes) {
    if (!Open()) return;
    if (box == nullptr || !box->isVisible()) continue;
    box->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    if (box == nullptr) continue;
    QWidget* raw = box;
    if (!PressEach(
            box, KeyTarget(box), NameOf(box), [raw] { return TextOf(raw); }, [raw] { SelectAll(raw); }))
      return;
    if (box != nullptr) kinds.insert(box->metaObject()->className());
  }
}

void CPasteProbe::ProbeGrids(std::set<std::string>& kinds) {
  if (!Open()) return;
  QList<QPointer<CGridCtrl>> grids;
  for (CGridCtrl* grid : m_window->findChildren<CGridCtrl*>()) grids << grid;
  for (const QPointer<CGridCtrl>& grid : grids) {
    if (grid == nullptr) continue;
    std::set<QString> editors;  // the kinds of editor probed in this grid
    int tried = 0;
    for (int r = grid->GetFixedRowCount(); Open() && grid && tried < kCellsTried && r < grid->GetRowCount();
         ++r) {
      for (int c = grid->GetFixedColumnCount();
           Open() && grid && tried < kCellsTried && c < grid->GetColumnCount(); ++c) {
        if (!grid->isVisible() || !grid->isEnabled() || !grid->IsCellEditable(r, c) ||
            grid->GetColumnWidth(c) <= 0)
          continue;
        ++tried;
        // As a user opens it: a click on the cell and "m3" typed.
        grid->EnsureVisible(r, c);
        CRect rect;
        if (!grid->GetCellRect(r, c, &rect)) continue;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
        ProcessEvents();
        for (const char key : {'m', '3'}) {
          if (QApplication::focusWidget() == nullptr || !Open()) break;
          QTest::keyClick(QApplication::focusWidget(), key);
          ProcessEvents();
        }
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QPointer<QWidget> editor = QApplication::focusWidget();
        if (editor == nullptr || !grid || editor == grid || editor == grid->viewport() ||
            !grid->isAncestorOf(editor))
          continue;  // a check box, or a list that closed
        const bool hasText = !EditorText(editor).isNull();
        const QString name =
            QStringLiteral("%1 cell %2,%3 %4").arg(NameOf(grid)).arg(r).arg(c).arg(NameOf(editor));
        const QString kind = QString::fromLatin1(editor->metaObject()->className());
        if (hasText && editors.insert(kind).second) {
          QWidget* raw = editor;
          if (!PressEach(editor, editor, name, [raw] { return EditorText(raw); }, {})) return;
          if (editor != nullptr && QApplication::focusWidget() != editor)
            Fault(name, QStringLiteral("the editor lost the focus"));
          kinds.insert("cell editor");
        }
        // Esc leaves the cell as it was; sent only to an editor still open, so that it
        // cannot close the window instead.
        if (editor != nullptr && QApplication::focusWidget() == editor)
          QTest::keyClick(editor, Qt::Key_Escape);
        ProcessEvents();
      }
    }
  }
}

void CPasteProbe::ProbeCanvases(std::set<std::string>& kinds) {
  // A canvas pastes design objects of its own format; its count of objects is its text.
  if (!Open()) return;
  for (CWndDesignCtrl* canvas : m_window->findChildren<CWndDesignCtrl*>()) {
    canvas->setFocus(Qt::OtherFocusReason);
    const auto count = [canvas] { return QString::number(canvas->GetDesign()->GetObjectCount()); };
    if (!PressEach(canvas, canvas, QStringLiteral("window designer"), count, {})) return;
    kinds.insert("window designer");
  }
  for (CReporterCtrl* canvas : m_window->findChildren<CReporterCtrl*>()) {
    canvas->setFocus(Qt::OtherFocusReason);
    const auto count = [canvas] { return QString::number(ReportObjectCount(canvas)); };
    if (!PressEach(canvas, canvas, QStringLiteral("report designer"), count, {})) return;
    kinds.insert("report designer");
  }
}
