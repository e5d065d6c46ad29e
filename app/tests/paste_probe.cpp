#include "app/tests/paste_probe.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "formula/builder/formula_builder_dlg.h"
#include "grid/cell_edit_box.h"
#include "grid/grid_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/clipboard_read.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tableview/table_view_link_ids.h"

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

// Whether `box` takes the probe's text: a line edit whose validator or input mask refuses
// it does not.
bool TakesText(QWidget* box) {
  auto* line = qobject_cast<QLineEdit*>(box);
  if (line == nullptr) return true;
  if (!line->inputMask().isEmpty()) return false;
  QString text = kClipboardCaseText;
  int at = 0;
  return line->validator() == nullptr || line->validator()->validate(text, at) != QValidator::Invalid;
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

CPasteProbe::CPasteProbe(std::vector<ClipboardCase> cases, bool rotate, std::function<std::size_t()> shown,
                         bool held)
    : m_cases(held ? std::vector<ClipboardCase>{ClipboardCase::text} : std::move(cases)),
      m_rotate(rotate && !held),
      m_held(held),
      m_shown(std::move(shown)) {}

std::set<std::string> CPasteProbe::Probe(QWidget* window, bool cellEditors) {
  // Held, the clipboard is the holding owner's: reading it here would ask the owner.
  const QString kept = m_held ? QString() : QApplication::clipboard()->text();
  m_window = window;
  m_name = NameOfWindow(window);
  m_now = m_cases;
  if (m_rotate && !m_cases.empty()) m_now = {m_cases[m_turn++ % m_cases.size()]};
  window->window()->activateWindow();
  (void)QTest::qWaitForWindowActive(window->window(), 2000);
  std::set<std::string> kinds;
  if (m_held && !HoldOffering(QStringLiteral("the window"))) return kinds;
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

bool CPasteProbe::HoldOffering(const QString& where, const char* format, const QByteArray& bytes) {
  ClipboardOffers offers = {{"UTF8_STRING", kClipboardCaseText.toUtf8()}};
  if (format != nullptr) offers.emplace_back(format, bytes);
  const QString why = m_clipboards.HoldOffering(offers);
  if (!why.isEmpty()) Fault(where, QStringLiteral("the holding owner could not be made: ") + why);
  return why.isEmpty();
}

void CPasteProbe::PasteHeld(const QString& where, const std::function<QString()>& text,
                            const std::function<void()>& paste) {
  QString why = m_clipboards.Hold();
  if (!why.isEmpty()) Fault(where, why);
  const QString before = text();
  paste();
  // The owner holds its answer: a window thread waiting for it could process nothing.
  why = WindowFreeWhileReading();
  if (!why.isEmpty()) Fault(where, why);
  if (text() != before) Fault(where, QStringLiteral("changed before the owner answered"));
  why = m_clipboards.Answer();
  if (!why.isEmpty()) Fault(where, why);
  SettleClipboardRead();
  ProcessEvents();
}

bool CPasteProbe::Press(QWidget* target, const QString& where, const std::function<QString()>& text) {
  const QString why = m_held ? QString() : m_clipboards.Offer(m_case);
  if (!why.isEmpty()) {
    Fault(where, QStringLiteral("the clipboard could not be made: ") + why);
    return false;
  }
  const std::size_t shown = m_shown();
  CShownWatch watch;
  const auto press = [target] { QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier); };
  if (m_held) {
    PasteHeld(where, text, press);
  } else {
    press();
    SettleClipboardRead();
    ProcessEvents();
  }
  for (const QString& window : watch.Take()) Fault(where, QStringLiteral("shows ") + window);
  if (m_shown() != shown) Fault(where, QStringLiteral("the program says something"));
  if (!Open()) Fault(where, QStringLiteral("the window went"));
  return Open();
}

bool CPasteProbe::PressEach(const QPointer<QWidget>& box, QWidget* target, const QString& where,
                            const std::function<QString()>& text, const std::function<void()>& prepare,
                            bool lands) {
  for (const ClipboardCase kind : m_now) {
    m_case = kind;
    if (prepare) prepare();
    const QString before = text();
    if (!Press(target, where, text)) return false;
    if (box == nullptr) {
      Fault(where, QStringLiteral("the box went"));
      return true;
    }
    if (m_held) {
      if (lands && text() == before)
        Fault(where, QStringLiteral("the paste did not land: \"%1\"").arg(text()));
    } else if (text() != before) {
      Fault(where, QStringLiteral("holds \"%1\" instead of \"%2\"").arg(text(), before));
    }
  }
  return true;
}

void CPasteProbe::CloseMenu(QMenu* menu) {
  CloseContextMenu(menu, m_window != nullptr ? m_window->window() : nullptr);
}

QMenu* CPasteProbe::OpenMenu(QWidget* box, const QString& where) {
  QWidget* target = box;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) target = plain->viewport();
  if (auto* rich = qobject_cast<QTextEdit*>(box)) target = rich->viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(target, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) {
    Fault(where, QStringLiteral("no menu shows"));
    return nullptr;
  }
  // The program's menu, which asks the clipboard's owner nothing, has no redo: Qt's has.
  QStringList names;
  for (QAction* action : menu->actions()) names << action->objectName();
  if (!names.contains(QStringLiteral("edit-paste")) || names.contains(QStringLiteral("edit-redo"))) {
    Fault(where, QStringLiteral("shows a menu not the program's: ") + names.join(','));
    CloseMenu(menu);
    return nullptr;
  }
  return menu;
}

void CPasteProbe::PasteByMenu(QWidget* box, const QString& where, bool lands) {
  const QString at = where + QStringLiteral(" by its menu");
  if (!m_held) {
    if (QMenu* menu = OpenMenu(box, at)) CloseMenu(menu);
    return;
  }
  // Emptied first: the paste by the keys before left the text the owner offers.
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->clear();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->clear();
  if (auto* rich = qobject_cast<QTextEdit*>(box)) rich->clear();
  const QString before = TextOf(box);
  const int asked = m_clipboards.TimesAsked();
  QMenu* menu = OpenMenu(box, at);
  if (menu == nullptr) return;
  if (m_clipboards.TimesAsked() != asked) Fault(at, QStringLiteral("the menu asked the clipboard's owner"));
  QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
  if (paste == nullptr || !paste->isEnabled()) {
    Fault(at, QStringLiteral("no paste item enabled"));
    CloseMenu(menu);
    return;
  }
  QPointer<QWidget> guard = box;
  PasteHeld(
      at, [guard] { return guard ? TextOf(guard) : QString(); },
      [this, paste, menu] {
        paste->trigger();
        CloseMenu(menu);
      });
  if (guard == nullptr) {
    Fault(at, QStringLiteral("the box went"));
  } else if (lands && TextOf(guard) == before) {
    Fault(at, QStringLiteral("the paste did not land: \"%1\"").arg(TextOf(guard)));
  }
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
    const bool lands = TakesText(raw);
    if (!PressEach(
            box, KeyTarget(box), NameOf(box), [raw] { return TextOf(raw); }, [raw] { SelectAll(raw); },
            lands))
      return;
    if (box != nullptr && Open()) PasteByMenu(box, NameOf(box), lands);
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
          // Held, what lands is the cell's own matter (a number cell takes no letters).
          if (!PressEach(
                  editor, editor, name, [raw] { return EditorText(raw); }, {}, false))
            return;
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
    // Held, the owner offers the canvas's own objects, copied before it takes the clipboard.
    if (m_held) m_clipboards.EndOwner();
    if (m_held && !HoldOffering(QStringLiteral("window designer"), CWndDesignCtrl::kClipboardMime,
                                CopyCanvasObjects(canvas)))
      return;
    if (!PressEach(canvas, canvas, QStringLiteral("window designer"), count, {})) return;
    kinds.insert("window designer");
  }
  for (CReporterCtrl* canvas : m_window->findChildren<CReporterCtrl*>()) {
    canvas->setFocus(Qt::OtherFocusReason);
    const auto count = [canvas] { return QString::number(ReportObjectCount(canvas)); };
    if (m_held) m_clipboards.EndOwner();
    if (m_held &&
        !HoldOffering(QStringLiteral("report designer"), kReportClipboardFormat, CopyCanvasObjects(canvas)))
      return;
    if (!PressEach(canvas, canvas, QStringLiteral("report designer"), count, {})) return;
    kinds.insert("report designer");
  }
}

namespace {

// How the program opens a window: a command sent through the main frame, the dialogs it
// shows on the way (each probed, then taken as it stands) and the window's own dialog
// (none: the main frame itself), with the kinds of box the window must have.
struct WindowRoad {
  const char* name;
  UINT command;
  std::vector<UINT> onTheWay;
  UINT dialog;
  std::set<std::string> kinds;
};

}  // namespace

void CloseContextMenu(QMenu* menu, QWidget* window) {
  menu->close();
  // Deleted now: a menu deleted later, in the event loop of the next dialog, would take the
  // activation from that dialog.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ProcessEvents();
  // Offscreen a menu takes the activation while it shows and gives it to no window when
  // it goes (on an X server the window keeps it).
  if (window != nullptr && QApplication::activeWindow() != window) {
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 2000);
  }
}

QByteArray CopyCanvasObjects(CWndDesignCtrl* canvas) {
  canvas->SelectAll();
  canvas->Copy();
  return QApplication::clipboard()->mimeData()->data(CWndDesignCtrl::kClipboardMime);
}

QByteArray CopyCanvasObjects(CReporterCtrl* canvas) {
  CReporterData* report = canvas->GetReportData();
  if (report == nullptr || report->GetBandCount() == 0) return QByteArray();
  CReportRgn* band = report->GetBand(0);
  for (int i = 0; i < report->GetBandCount(); ++i) {
    if (report->GetBand(i)->GetObjectCount() == 0) continue;
    band = report->GetBand(i);
    break;
  }
  canvas->SetCurrentBand(band);
  if (band->GetObjectCount() == 0) canvas->InsertTable(2, 2, 100, 40);
  for (int j = 0; j < band->GetObjectCount(); ++j) canvas->Select(band->GetObject(j), j > 0);
  canvas->CopySelection();
  return QApplication::clipboard()->mimeData()->data(QString::fromLatin1(kReportClipboardFormat));
}

void PasteWindowsTest::SetUp() {
  ProgramTest::SetUp();
  ASSERT_NE(OpenSampleCopy("sample.odb"), nullptr);
  // A memo in the orders and their business window, made as the table design makes them.
  COTableDef* orders = m_app->GetDocuments().front()->GetDatabase()->FindTable(CString::FromUtf8("订单"));
  ASSERT_NE(orders, nullptr);
  ASSERT_TRUE(orders->AddField(CString::FromUtf8("备注"), kFieldMemo, TRUE));
  auto* window = DynamicDowncast<CWndDesignData>(orders->FindInputWindow(CString::FromUtf8("录入"), TRUE));
  ASSERT_NE(window, nullptr);
  window->GenerateInputWindow();
  ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, CString::FromUtf8("订单"), nullptr, TRUE, TRUE));
  ProcessEvents();
  ASSERT_EQ(Frame()->GetActiveDataView()->GetTableName(), CString::FromUtf8("订单"));
  Grid()->RefreshGrid();
  Frame()->resize(1100, 760);
  Frame()->show();
  Activate(Frame());
}

COTableDefCtrl* PasteWindowsTest::Grid() { return Frame()->GetActiveDataView()->GetGrid(); }

void PasteWindowsTest::Activate(QWidget* window) {
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window, 2000);
}

CCellEditBox* PasteWindowsTest::OpenEditor(CGridCtrl* grid, int row, int col) {
  grid->EnsureVisible(row, col);
  CRect rect;
  if (!grid->GetCellRect(row, col, &rect)) return nullptr;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
  ProcessEvents();
  for (const char key : {'m', '3'}) {
    if (QApplication::focusWidget() == nullptr) return nullptr;
    QTest::keyClick(QApplication::focusWidget(), key);
    ProcessEvents();
  }
  return qobject_cast<CCellEditBox*>(QApplication::focusWidget());
}

void PasteWindowsTest::ProbeEveryWindow(CPasteProbe& probe) {
  const std::vector<WindowRoad> roads = {
      {"the main frame with the find bar", ID_VIEW_FINDBAR, {}, 0, {"QLineEdit", "QPlainTextEdit"}},
      {"the record window", ID_SHOW_RECORD_WINDOW, {}, CRecordWndDlg::IDD, {"cell editor"}},
      {"the business window",
       ID_SHOW_INPUT_WINDOW,
       {},
       CWndRunDlg::kDialogId,
       {"QLineEdit", "QPlainTextEdit"}},
      {"the window designer", ID_DESIGN_INPUT_WINDOW, {}, kWindowDesignerDialog, {"window designer"}},
      {"the report designer",
       ID_NEW_REPORT,
       {CRenameDlg::IDD, kAutoReportFieldsDialog},
       kReportDesignerDialog,
       {"report designer"}},
      {"the formula builder", ID_COLUMN_FORMULA, {}, CFormulaBuilderDlg::IDD, {"QLineEdit"}},
      {"the query dialog", ID_QUERY_WINDOW, {}, CQueryDlg::IDD, {"QLineEdit"}},
  };
  // Every box of `window` (the cell editors only outside the main frame, whose grid the
  // cases of the cell editor probe); the kinds of box probed.
  const auto probeWindow = [&](QWidget* window) {
    const std::set<std::string> kinds = probe.Probe(window, window != Frame());
    const QStringList faults = probe.TakeFaults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    return kinds;
  };
  for (const WindowRoad& road : roads) {
    SCOPED_TRACE(road.name);
    // The formula builder edits the focus column's formula.
    Grid()->SetFocusCell(
        CCellID(Grid()->GetFixedRowCount(), Grid()->FindColumnByFieldName(CString::FromUtf8("金额"))));
    std::set<std::string> kinds;
    bool shown = false;
    if (road.dialog == 0) {
      ASSERT_TRUE(Frame()->SendCommand(road.command));
      ProcessEvents();
      kinds = probeWindow(Frame());
      shown = true;
    } else {
      for (const UINT id : road.onTheWay) {
        WhenDialogShows(id, [&probeWindow](QDialog* dialog) {
          probeWindow(dialog);
          dialog->accept();
        });
      }
      WhenDialogShows(road.dialog, [&](QDialog* dialog) {
        shown = true;
        kinds = probeWindow(dialog);
        m_sink.QueueAnswer(IDNO);  // nothing kept
        dialog->reject();
      });
      ASSERT_TRUE(Frame()->SendCommand(road.command));
      ProcessEvents();
    }
    EXPECT_TRUE(shown);
    for (const std::string& kind : road.kinds) EXPECT_TRUE(kinds.count(kind)) << "no " << kind << " probed";
    Activate(Frame());
  }
}
