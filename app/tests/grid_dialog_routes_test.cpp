// The table grid's dialogs and row commands reached the way a user reaches them: the
// command goes through the main frame, the program's own dialog comes up, and what it
// answered is still there once the document has been saved and read back.

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <algorithm>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "formula/builder/formula_builder_dlg.h"
#include "grid/cell_combo_list.h"
#include "grid/check_cell.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/font.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/reporter_data.h"
#include "tabletools/col_width_dlg.h"
#include "tabletools/condition_format_dlg.h"
#include "tabletools/fill_series_dlg.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/logic_style_dlg.h"
#include "tabletools/name_condition_dlg.h"
#include "tabletools/named_filter_dlg.h"
#include "tabletools/show_related_tables_dlg.h"
#include "tabletools/table_relation_dlg.h"
#include "tableview/table_view_ids.h"
#include "users/users_ids.h"

namespace {

// Fixture with a window open on a small document. Tests set the focus with Focus, answer a dialog
// through Run, then compare the live table with the copy SavedDocument reads back, so a value that
// reaches only memory or only the screen is caught.
class GridDialogRoutesTest : public DocumentWindowTest {
 protected:
  // Goods gets four rows and a logical column for the style test. The relation is added after
  // OpenWindow because Doc() goes through the open view; it is also what makes Orders a related
  // table of Goods.
  void SetUp() override {
    auto goods = MakeTable("Goods", 4);
    goods->AddField("Sold", kFieldLogical, FALSE);
    OpenWindow("routes.odb", Tables(std::move(goods), MakeTable("Orders", 2)));
    Doc()->GetDatabase()->AddRelation("Goods@Name", "Orders@Name", FALSE);
  }
  CDataDoc* Doc() const { return View()->GetDataDoc(); }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  // Looks the table up anew on each call, since the pointer made in SetUp is moved into the
  // document.
  COTableDef* Goods() const { return Doc()->GetDatabase()->FindTable("Goods"); }
  // Puts the focus on the cell of `field` in data row `row`.
  void Focus(const char* field, int row = 1) {
    // `row` is a grid row, so with the default 1 it is the first data row. A hidden or unknown
    // field gives -1, which the check below refuses before any cell is focused.
    const int col = Grid()->FindColumnByFieldName(field);
    ASSERT_GT(col, 0) << field;
    Grid()->SetFocusCell(CCellID(row, col));
    // The selection is set along with the focus, so a command finds the same single cell whichever
    // of the two it reads.
    Grid()->SetSelectedRange(row, col, row, col);
  }
  // Sends `id` through the main frame while `answer` handles the dialog of template
  // `idd` (closing it with reject when it stays open); whether the dialog came up.
  bool Run(UINT id, UINT idd, std::function<void(QDialog*)> answer) {
    // The handler must be in place before the command is sent: a modal dialog keeps SendCommand
    // from returning until it is closed. The result stays false when no dialog of template `idd`
    // came up.
    bool shown = false;
    WhenDialogShows(idd, [&](QDialog* dialog) {
      shown = true;
      answer(dialog);
      // A failed ASSERT inside `answer` leaves only that function, so the dialog can still be open
      // here. Without this close its modal loop would go on and the test would hang.
      if (dialog->isVisible()) dialog->done(IDCANCEL);
    });
    EXPECT_TRUE(m_frame->SendCommand(id)) << id;
    ProcessEvents();
    return shown;
  }
  // Saves the document through its menu item and reads the file back on its own.
  std::unique_ptr<CDocumentData> SavedDocument() {
    EXPECT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
    ProcessEvents();
    // A fresh data object shares nothing with the open document, so what the tests find in it must
    // have come from the file.
    auto data = std::make_unique<CDocumentData>();
    CScriptedLoginPrompt login;
    CScopedLoginPrompt scope(&login);
    // Loading may ask for a login, so the attempt is queued, and the scripted prompt installed,
    // before the load starts. The prompt is in force only until this method returns.
    login.QueueAttempt("Admin", "");
    LoadDocumentFile(m_path, *data);
    return data;
  }
};

TEST_F(GridDialogRoutesTest, TheColumnWidthTypedOrFittedIsKept) {
  struct Case {
    const char* answer;  // typed into the width, or null for "最佳列宽"
    const char* field;
  };
  // The typed case has a known result, 150. The fitted width depends on fonts and content, so it
  // is only required to be positive; in both cases the grid and the saved file must then agree
  // with the field.
  for (const Case& c : {Case{"150", "Name"}, Case{nullptr, "Note"}}) {
    SCOPED_TRACE(c.field);
    Focus(c.field);
    ASSERT_TRUE(Run(ID_COLUMN_WIDTH, CColWidthDlg::IDD, [&](QDialog* dialog) {
      auto* dlg = dynamic_cast<CColWidthDlg*>(dialog);
      ASSERT_NE(dlg, nullptr);
      if (c.answer == nullptr) {
        // Nothing is accepted here: the button alone has to store the width. If the dialog is
        // still open afterwards, Run cancels it, and the fitted width must survive that.
        dlg->GetDlgItem<QPushButton>(CColWidthDlg::kBestFit)->click();
      } else {
        dlg->GetDlgItem<QLineEdit>(CColWidthDlg::kWidth)->setText(c.answer);
        dlg->accept();
      }
    }));
    const int col = Grid()->FindColumnByFieldName(c.field);
    const int width = Goods()->FindField(c.field)->m_columnWidth;
    if (c.answer != nullptr) {
      EXPECT_EQ(width, 150);
    } else {
      EXPECT_GT(width, 0);
    }
    EXPECT_EQ(Grid()->GetColumnWidth(col), width);
    EXPECT_TRUE(Doc()->IsModified());
    auto saved = SavedDocument();
    EXPECT_EQ(saved->GetDatabase()->FindTable("Goods")->FindField(c.field)->m_columnWidth, width);
  }
}

// The font dialog of 条件格式 opens on the font the grid draws its cells with: the family
// that font is drawn with, at its size. Picking only the colour keeps that font exactly
// (face name and height), so the cells it formats neither grow nor change face; a size
// picked changes the height alone.
TEST_F(GridDialogRoutesTest, TheConditionFontStartsOnTheGridFontAndKeepsWhatIsNotChanged) {
  // Copied by value, so it still describes the starting font after the cases below have run.
  const LOGFONT gridFont = *Grid()->GetDefaultCell(FALSE, FALSE)->GetFont();
  // QFontInfo tells which font is really used for drawing; its family can differ from the
  // requested face name when that face is not installed.
  const QFontInfo drawn(LogFontToQFont(gridFont));
  const struct Case {
    const char* name;
    double pointSize;  // picked in the dialog; 0: the size is left alone
  } cases[] = {{"only the colour", 0}, {"a size", 20}};
  // Counts font dialogs over both cases, so that only the first one is saved as a screenshot.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Focus("Name");
    QFont shown;
    int dpi = 0;
    ASSERT_TRUE(Run(ID_CONDITION_FORMAT, CConditionFormatDlg::IDD, [&](QDialog* dialog) {
      auto* dlg = dynamic_cast<CConditionFormatDlg*>(dialog);
      ASSERT_NE(dlg, nullptr);
      dlg->OnAdd();
      dlg->GetDlgItem<QLineEdit>(CConditionFormatDlg::kCondition)->setText("[Name]<>\"\"");
      // Setting the text from code moves no focus, so the handler that takes over the edited
      // condition is called by hand.
      dlg->OnConditionKillFocus();
      // Read from the dialog itself, because the conversions between points and pixels below
      // depend on the screen resolution.
      dpi = dialog->logicalDpiY();
      // The font dialog, nested in this one: read what it opened on, pick, and close it.
      auto* watch = new QTimer(dialog);  // the dialog owns it
      // The click on the format button does not return while the font dialog is open, so a timer
      // has to do the work from inside the nested event loop. The object name tells the font
      // dialog from the condition dialog, which is itself modal.
      QObject::connect(watch, &QTimer::timeout, watch, [&, watch] {
        auto* fontDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (fontDialog == nullptr || fontDialog->objectName() != QLatin1String(kFontDialogName)) return;
        // Stopped at once, so each font dialog is answered a single time even though the colour
        // dialog below runs events of its own.
        watch->stop();
        auto* fonts = fontDialog->findChild<QFontDialog*>();
        ASSERT_NE(fonts, nullptr);
        shown = fonts->currentFont();
        if (number++ == 0)
          EXPECT_TRUE(
              SaveScreenshot(fontDialog->grab().toImage(), QStringLiteral("app/condition_font_dialog.png")));
        if (c.pointSize > 0) {
          // Starts from the font shown, so the size is the one property that differs.
          QFont bigger = shown;
          bigger.setPointSizeF(c.pointSize);
          fonts->setCurrentFont(bigger);
        } else {
          // The colour button's own dialog picks red.
          auto* colours = new QTimer(fontDialog);  // the font dialog owns it
          // The same arrangement one level deeper: the timer is started before the colour button
          // is clicked, since that click returns only once the colour dialog is closed.
          QObject::connect(colours, &QTimer::timeout, colours, [colours] {
            auto* pick = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (pick == nullptr) return;
            colours->stop();
            pick->setCurrentColor(Qt::red);
            pick->accept();
          });
          colours->start(5);
          for (QPushButton* button : fontDialog->findChildren<QPushButton*>()) {
            // The button is found by its caption, taken from Qt's own translation so that the
            // match holds in whatever language is loaded.
            if (button->text() == QColorDialog::tr("Select Color")) button->click();
          }
        }
        fontDialog->accept();
      });
      watch->start(5);
      // Returns after the timer has accepted the font dialog; only then is the condition dialog
      // accepted, with the chosen font already taken over.
      dlg->GetDlgItem<QPushButton>(CConditionFormatDlg::kFormat)->click();
      dialog->accept();
    }));
    EXPECT_EQ(shown.family(), drawn.family()) << "the family the grid's font is drawn with";
    // Pixels to points: a font drawn 16 pixels high at 96 dpi is 16 * 72 / 96 = 12 points. The
    // result is rounded because pointSize() is a whole number.
    EXPECT_EQ(shown.pointSize(), qRound(drawn.pixelSize() * 72.0 / dpi));
    const COField* name = Goods()->FindField("Name");
    ASSERT_EQ(name->m_conditionFormats.size(), 1u);
    ASSERT_NE(name->m_conditionFormats[0]->m_font, nullptr);
    LOGFONT expected = gridFont;
    // A negative lfHeight means character height in pixels. 20 points at 96 dpi is 20 * 96 / 72 =
    // 26.67, so -27 is expected. With no size picked the grid font's height must come through
    // unchanged, without a round trip through points.
    if (c.pointSize > 0) expected.lfHeight = -std::lround(c.pointSize * dpi / 72.0);
    const LOGFONT& kept = *name->m_conditionFormats[0]->m_font;
    EXPECT_EQ(kept.GetFaceName(), expected.GetFaceName());
    EXPECT_EQ(kept.lfHeight, expected.lfHeight);
    EXPECT_EQ(kept.lfWeight, expected.lfWeight);
    EXPECT_EQ(kept.lfItalic, expected.lfItalic);
    EXPECT_EQ(kept.lfCharSet, expected.lfCharSet);
    // The case that picks a size leaves the colour alone, so it stays 0, black; the other one must
    // carry the red chosen in the nested dialog.
    EXPECT_EQ(name->m_conditionFormats[0]->m_colour, c.pointSize > 0 ? COLORREF(0) : RGB(255, 0, 0));
    auto saved = SavedDocument();
    const COField* stored = saved->GetDatabase()->FindTable("Goods")->FindField("Name");
    ASSERT_EQ(stored->m_conditionFormats.size(), 1u);
    ASSERT_NE(stored->m_conditionFormats[0]->m_font, nullptr);
    EXPECT_EQ(stored->m_conditionFormats[0]->m_font->lfHeight, expected.lfHeight);
    EXPECT_EQ(stored->m_conditionFormats[0]->m_font->GetFaceName(), expected.GetFaceName());
    // The next case starts from a column without conditions.
    Goods()->FindField("Name")->m_conditionFormats.clear();
  }
}

TEST_F(GridDialogRoutesTest, TheLogicalStyleChosenIsKept) {
  Focus("Sold");
  ASSERT_TRUE(Run(ID_LOGIC_STYLE, CLogicStyleDlg::IDD, [](QDialog* dialog) {
    dynamic_cast<CDialog*>(dialog)->GetDlgItem<QRadioButton>(CLogicStyleDlg::kYesNo)->click();
    dialog->accept();
  }));
  // The expected pair is cut from the resource text rather than written out: in 是/否 the slash is
  // at index 1, so Left(1) gives 是 and Mid(2) gives 否. The order counts in the comparison.
  const CString pair = LoadResString(33889);  // 是/否
  const int slash = pair.Find('/');
  const CStringArray expected = {pair.Left(slash), pair.Mid(slash + 1)};
  EXPECT_EQ(Goods()->FindField("Sold")->m_valueList, expected);
  // The temporary document lives until the end of the full expression, so the field reached
  // through it is still valid while it is compared.
  EXPECT_EQ(SavedDocument()->GetDatabase()->FindTable("Goods")->FindField("Sold")->m_valueList, expected);
}

TEST_F(GridDialogRoutesTest, AColumnRightChosenForAUserIsKept) {
  // The user must exist before the dialog is opened, because it fills its list of users then and
  // the test picks Li by position.
  Doc()->GetDatabase()->AddUser("Li", "");
  Focus("Note");
  ASSERT_TRUE(Run(ID_COLUMN_RIGHTS, IDD_COLUMN_RIGHTS, [](QDialog* dialog) {
    auto* dlg = dynamic_cast<CDialog*>(dialog);
    dlg->GetDlgItem<QListWidget>(1493)->setCurrentRow(1);  // Li
    auto* rights = dlg->GetDlgItem<QListWidget>(1135);
    // Selecting a row from code does not emit itemClicked, so the signal is raised directly. The
    // dialog is not accepted afterwards and Run cancels it, so the right has to be stored by the
    // click itself.
    emit rights->itemClicked(rights->item(1));  // 只读
  }));
  EXPECT_EQ(Doc()->GetDatabase()->FindUser("Li")->GetColumnRight("Goods@Note"), "ReadOnly");
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(SavedDocument()->GetDatabase()->FindUser("Li")->GetColumnRight("Goods@Note"), "ReadOnly");
}

TEST_F(GridDialogRoutesTest, TheRelatedTablesToShowAreKept) {
  QStringList offered;
  ASSERT_TRUE(Run(ID_SHOW_RELATED_TABLES, CShowRelatedTablesDlg::IDD, [&](QDialog* dialog) {
    auto* list = dynamic_cast<CDialog*>(dialog)->GetDlgItem<QListWidget>(CShowRelatedTablesDlg::kList);
    // Collected before anything is checked. The comparison with the whole list also shows that
    // Goods is not offered as a table related to itself.
    for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    list->item(0)->setCheckState(Qt::Checked);
    dialog->accept();
  }));
  EXPECT_EQ(offered, QStringList{"Orders"});
  EXPECT_EQ(Goods()->m_reservedTexts, CStringArray{"Orders"});
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(SavedDocument()->GetDatabase()->FindTable("Goods")->m_reservedTexts, CStringArray{"Orders"});
}

TEST_F(GridDialogRoutesTest, TheQueryStatementNeedsADatabaseBackedDocument) {
  // Emptied first, so the comparison below proves that the command gave exactly one message and
  // that it was this one.
  m_sink.Clear();
  EXPECT_TRUE(m_frame->SendCommand(ID_QUERY_TEXT));
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(34190)});
}

TEST_F(GridDialogRoutesTest, TheNamedConditionsAreListedAndFilterTheRows) {
  Goods()->SetNamedCondition("first", "[Name]=\"Goods 0\"");
  bool listed = false;
  ASSERT_TRUE(Run(ID_FILTER_NAMED, CNamedFilterDlg::IDD, [&](QDialog* dialog) {
    auto* dlg = dynamic_cast<CNamedFilterDlg*>(dialog);
    auto* list = dlg->GetDlgItem<QListWidget>(CNamedFilterDlg::kList);
    listed = list->count() == 1;
    list->setCurrentRow(0);
    dlg->GetDlgItem<QPushButton>(CNamedFilterDlg::kFilter)->click();
  }));
  EXPECT_TRUE(listed);
  // The row count includes the fixed header rows, so they are subtracted. Of the four rows, Goods
  // 0 to Goods 3, one matches.
  EXPECT_EQ(Grid()->GetRowCount() - Grid()->GetFixedRowCount(), 1) << "one row passes the condition";
}

TEST_F(GridDialogRoutesTest, ANamedConditionAddedUnderATakenNameReplacesThatCondition) {
  Goods()->SetNamedCondition("first", "[Name]=\"Goods 0\"");
  // Starts at -1, a count no list can have, so a handler that did not run cannot pass for a
  // result.
  int entries = -1;
  ASSERT_TRUE(Run(ID_FILTER_NAMED, CNamedFilterDlg::IDD, [&](QDialog* dialog) {
    auto* dlg = dynamic_cast<CNamedFilterDlg*>(dialog);
    // Registered from within the outer dialog's handler and before the add button is clicked, as
    // that click waits for the inner dialog to close.
    WhenDialogShows(CNameConditionDlg::IDD, [](QDialog* shown) {
      auto* name = static_cast<CNameConditionDlg*>(shown);
      name->GetDlgItem<QLineEdit>(CNameConditionDlg::kName)->setText("first");
      name->GetDlgItem<QPlainTextEdit>(CNameConditionDlg::kCondition)->setPlainText("[Name]=\"Goods 1\"");
      shown->accept();
    });
    dlg->GetDlgItem<QPushButton>(CNamedFilterDlg::kAdd)->click();
    entries = dlg->GetDlgItem<QListWidget>(CNamedFilterDlg::kList)->count();
    dlg->GetDlgItem<QPushButton>(CNamedFilterDlg::kFilter)->click();
  }));
  EXPECT_EQ(entries, 1) << "the name is listed once";
  EXPECT_EQ(Goods()->GetNamedCondition("first"), "[Name]=\"Goods 1\"");
  ASSERT_EQ(Grid()->GetRowCount() - Grid()->GetFixedRowCount(), 1);
  // The old and the new condition each pass one row, so the count alone would not tell them apart.
  // The name in the first data row shows that the new text did the filtering.
  EXPECT_EQ(Grid()->GetItemText(Grid()->GetFixedRowCount(), Grid()->FindColumnByFieldName("Name")),
            "Goods 1");
}

TEST_F(GridDialogRoutesTest, RowsAndColumnsAreHiddenAndShownAgain) {
  struct Case {
    UINT id;
    int firstRow, lastRow;  // the selection, in grid rows
    int rowsLeft;
  };
  // Four rows: hiding rows 2..3 leaves two; hiding all but 2..3 leaves those two.
  for (const Case& c : {Case{ID_HIDE_SELECTED_ROWS, 2, 3, 2}, Case{ID_HIDE_OTHER_ROWS, 2, 3, 2},
                        Case{ID_HIDE_SELECTED_ROWS, 1, 1, 3}}) {
    SCOPED_TRACE(c.id);
    // Brings back the rows hidden by the previous case, so each case starts from four rows.
    ASSERT_TRUE(m_frame->SendCommand(ID_CANCEL_FILTER));
    // Cleared so that the check after the command reports on that command, not on an earlier
    // change.
    Doc()->SetModifiedFlag(FALSE);
    Grid()->SetFocusCell(CCellID(c.firstRow, 1));
    Grid()->SetSelectedRange(c.firstRow, 1, c.lastRow, 2);
    ASSERT_TRUE(m_frame->SendCommand(c.id));
    // Hiding the single row 1 leaves 4 - 1 = 3; the two other cases leave two rows each, but
    // opposite ones.
    EXPECT_EQ(Grid()->GetRowCount() - Grid()->GetFixedRowCount(), c.rowsLeft);
    EXPECT_TRUE(Doc()->IsModified());
  }
  // The field is hidden directly in the model, so the grid has to be refreshed before its column
  // disappears and the lookup gives -1.
  Goods()->FindField("Note")->m_hidden = 1;
  Grid()->RefreshGrid();
  ASSERT_EQ(Grid()->FindColumnByFieldName("Note"), -1);
  Doc()->SetModifiedFlag(FALSE);
  ASSERT_TRUE(m_frame->SendCommand(ID_SHOW_HIDDEN_FIELDS));
  EXPECT_GT(Grid()->FindColumnByFieldName("Note"), 0);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_FALSE(SavedDocument()->GetDatabase()->FindTable("Goods")->FindField("Note")->IsHidden());
}

TEST_F(GridDialogRoutesTest, TheFillSeriesListClosesOnlyThroughItsButton) {
  QStringList items;
  bool stayedOnEscape = false;
  ASSERT_TRUE(Run(ID_FILL_SERIES, CFillSeriesDlg::IDD, [&](QDialog* dialog) {
    auto* dlg = dynamic_cast<CFillSeriesDlg*>(dialog);
    auto* list = dlg->GetDlgItem<QListWidget>(CFillSeriesDlg::kList);
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    // Must leave the dialog open. Visibility is read right away, before the OK button closes it,
    // since Run would otherwise hide the difference.
    dialog->reject();  // Escape and the close box
    stayedOnEscape = dialog->isVisible();
    dlg->GetDlgItem<QPushButton>(IDOK)->click();
  }));
  EXPECT_TRUE(stayedOnEscape);
  // The entries come from consecutive strings: 34223 to 34238 inclusive are 34238 - 34223 + 1 =
  // 16.
  ASSERT_EQ(items.size(), 16);
  EXPECT_EQ(items.front(), ToQString(LoadResString(34223)));
  EXPECT_EQ(items.back(), ToQString(LoadResString(34238)));
}

}  // namespace

namespace {

// The titles of a menu's entries (sub-menus by their title), separators left out.
QStringList Titles(const QMenu* menu) {
  QStringList out;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) out << action->text();
  }
  return out;
}

TEST_F(GridDialogRoutesTest, TheCellMenuOffersRowsFiltersSortingAndTheClipboard) {
  // Row 2 is the second data row; hiding it through the menu leaves three of the four.
  Focus("Name", 2);
  // The right button on the focus cell shows the menu where the mouse is.
  CRect rect;
  ASSERT_TRUE(Grid()->GetCellRect(Grid()->GetFocusCell(), &rect));
  QStringList titles;
  QImage shot;
  // Scheduled before the press is sent, because a menu run from the press handler holds sendEvent
  // until it is closed.
  QTimer::singleShot(50, m_frame, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    titles = Titles(menu);
    shot = m_frame->grab().toImage();
    QPainter painter(&shot);
    // The menu is a window of its own and does not appear in the frame's grab, so it is painted in
    // at its place relative to the frame.
    painter.drawPixmap(m_frame->mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    // 隐藏选定行, from the filter sub-menu: a command the table view keeps for itself.
    QAction* hide = FindCommandAction(menu, ID_HIDE_SELECTED_ROWS);
    ASSERT_NE(hide, nullptr);
    ASSERT_TRUE(hide->isEnabled());
    menu->close();
    hide->trigger();
  });
  // Four pixels in from the corner keeps the point inside the cell and off its border. The global
  // position is given as well, since a menu is placed in screen coordinates.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(rect.left + 4, rect.top + 4),
                    Grid()->viewport()->mapToGlobal(QPointF(rect.left + 4, rect.top + 4)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(Grid()->viewport(), &press);
  ProcessEvents();
  EXPECT_EQ(titles.mid(0, 8), QStringList({"剪切(&T)", "复制(&C)", "粘贴(&P)", "添加行", "插入行", "删除行",
                                           "添加多行", "插入多行"}));
  EXPECT_TRUE(titles.contains("筛选"));
  EXPECT_TRUE(titles.contains("排序"));
  EXPECT_EQ(Grid()->GetRowCount() - Grid()->GetFixedRowCount(), 3) << "the second row was hidden";
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/cell_menu.png")));
}

}  // namespace

namespace {

TEST_F(GridDialogRoutesTest, AColumnFormulaMayNotNameItsOwnColumnAndAppliesInPlace) {
  Focus("Note");
  bool applyShown = false, stayedOpen = false;
  std::size_t okMessages = 0, applyMessages = 0;
  ASSERT_TRUE(Run(ID_COLUMN_FORMULA, CFormulaBuilderDlg::IDD, [&](QDialog* dialog) {
    auto* dlg = dynamic_cast<CFormulaBuilderDlg*>(dialog);
    applyShown = dlg->GetDlgItem(CFormulaBuilderDlg::kApply)->isVisibleTo(dlg);
    dlg->GetDlgItem<QLineEdit>(CFormulaBuilderDlg::kFormulaEdit)->setText("[Note]+\"x\"");
    m_sink.Clear();
    // Refused, so the dialog stays. Messages are counted right after each attempt, with the sink
    // emptied before it, to keep OK and Apply apart.
    dlg->accept();
    stayedOpen = dlg->isVisible();
    okMessages = m_sink.Messages().size();
    // Apply refuses it too, with the check's own message alone.
    m_sink.Clear();
    dlg->GetDlgItem<QPushButton>(CFormulaBuilderDlg::kApply)->click();
    applyMessages = m_sink.Messages().size();
    // Apply stores a formula that does not name the column, and the dialog stays.
    dlg->GetDlgItem<QLineEdit>(CFormulaBuilderDlg::kFormulaEdit)->setText("[Name]");
    // The dialog is still open after this and Run cancels it, so the formula found later can only
    // have been stored by Apply.
    dlg->GetDlgItem<QPushButton>(CFormulaBuilderDlg::kApply)->click();
  }));
  EXPECT_TRUE(applyShown);
  EXPECT_TRUE(stayedOpen) << "a formula naming its own column is refused";
  EXPECT_EQ(okMessages, 2u) << "OK: the self-reference, then 公式有误！";
  EXPECT_EQ(applyMessages, 1u) << "Apply: the self-reference only";
  EXPECT_EQ(Goods()->FindField("Note")->GetFormula(), "[Name]");
  // The formula copies Name, so Note in the first data row shows Goods 0: the grid has been
  // recalculated as well as the field.
  EXPECT_EQ(ToQString(Grid()->GetItemText(1, Grid()->FindColumnByFieldName("Note"))),
            QStringLiteral("Goods 0"));
}

}  // namespace

namespace {

// The drop-down cells of the dialogs' grids open with the mouse: a click on the button of
// the focused cell shows the list at once, its options in their order (a field cell of the
// relations grid: the field names, then the empty choice its empty text opens on; no blank
// entry before them); Tab past the last cell of the relations grid adds a relation row to
// that grid, as its button does.
TEST_F(GridDialogRoutesTest, TheDropDownCellsOfDialogGridsOpenWithTheMouse) {
  const struct Case {
    UINT command;
    UINT idd;
    bool addsRows;
  } cases[] = {{32901, CTableRelationDlg::IDD, true}, {ID_GROUP_STATISTICS, CGroupStatDlg::IDD, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idd);
    bool opened = false;
    ASSERT_TRUE(Run(c.command, c.idd, [&](QDialog* dialog) {
      for (CGridCtrl* grid : dialog->findChildren<CGridCtrl*>()) {
        // A cell offering the empty choice where there is one, else the first drop-down cell.
        CCellID cell;
        // Two passes over the grid: the first accepts only a cell that offers an empty choice, the
        // second any editable drop-down cell. Once a cell is found, the validity tests end the
        // loops.
        for (const bool withEmpty : {true, false}) {
          for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount() && !cell.IsValid(); ++row) {
            for (int col = 0; col < grid->GetColumnCount() && !cell.IsValid(); ++col) {
              const auto* combo = dynamic_cast<CComboCell*>(grid->GetCell(row, col));
              if (combo == nullptr || !grid->IsCellEditable(row, col)) continue;
              const auto& options = combo->GetOptions();
              if (!withEmpty || std::find(options.begin(), options.end(), CString()) != options.end())
                cell = CCellID(row, col);
            }
          }
        }
        // A grid without such a cell is passed over; `opened` at the end makes sure that at least
        // one grid in the dialog was tried.
        if (!cell.IsValid()) continue;
        // Options and text are taken before the clicks, so the open list is compared with what the
        // cell held beforehand.
        const std::vector<CString> options =
            static_cast<CComboCell*>(grid->GetCell(cell.row, cell.col))->GetOptions();
        const bool textIsAnOption =
            std::find(options.begin(), options.end(), grid->GetItemText(cell.row, cell.col)) != options.end();
        grid->EnsureVisible(cell.row, cell.col);
        CRect rect;
        ASSERT_TRUE(grid->GetCellRect(cell.row, cell.col, &rect));
        // The first click only moves the focus to the cell. The second, on the button, has to open
        // it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left + 4, rect.top + 4));
        ProcessEvents();
        ASSERT_EQ(grid->GetFocusCell(), cell);
        // The button is as wide as a vertical scroll bar and sits at the right edge: with a right
        // edge of 200 and a width of 16 the click lands at x = 192, its middle.
        const QPoint button(rect.right - GetSystemMetrics(SM_CXVSCROLL) / 2, rect.top + rect.Height() / 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, button);
        ProcessEvents();
        auto* list = grid->viewport()->findChild<CCellComboList*>();
        ASSERT_NE(list, nullptr) << "the click opens the cell";
        EXPECT_TRUE(list->view()->isVisible()) << "with its list shown";
        // The exact comparison is made only when the cell's text is one of its options; the
        // current index is then also a valid position in the list.
        if (textIsAnOption) {
          std::vector<CString> shown;
          for (int i = 0; i < list->count(); ++i) shown.push_back(FromQString(list->itemText(i)));
          EXPECT_EQ(shown, options) << "the cell's options in their order, none added";
          EXPECT_EQ(shown[static_cast<std::size_t>(list->currentIndex())],
                    grid->GetItemText(cell.row, cell.col));
        }
        if (c.idd == CTableRelationDlg::IDD) {
          EXPECT_EQ(cell.col, 1) << "a field cell, whose options end with the empty choice";
          EXPECT_EQ(list->itemText(list->count() - 1), QString());
          // The dialog with the field list open, painted where it drops.
          QImage shot = dialog->grab().toImage();
          QPainter painter(&shot);
          QWidget* popup = list->view()->window();
          painter.drawPixmap(dialog->mapFromGlobal(popup->pos()), popup->grab());
          painter.end();
          EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("app/relation_field_list.png")));
        }
        opened = opened || list->view()->isVisible();
        list->hidePopup();
        // Ends the editing of the cell, so that the Tab below goes to the grid and not to an open
        // list.
        QTest::keyClick(list, Qt::Key_Escape);
        ProcessEvents();
        if (c.addsRows) {
          const int rows = grid->GetRowCount();
          // Rows count from 0, so rows - 1 is the last one. After Tab the focus must be on row
          // `rows`: with three rows before, that is index 3, the new fourth row.
          grid->SetFocusCell(CCellID(rows - 1, grid->GetColumnCount() - 1));
          QTest::keyClick(grid, Qt::Key_Tab);
          ProcessEvents();
          EXPECT_EQ(grid->GetRowCount(), rows + 1) << "Tab past the last cell adds a row to the grid";
          EXPECT_EQ(grid->GetFocusCell().row, rows);
        }
      }
    }));
    EXPECT_TRUE(opened);
  }
}

TEST_F(GridDialogRoutesTest, EscapeInTheGridOfADialogClosesTheDialog) {
  bool closed = false;
  ASSERT_TRUE(Run(ID_GROUP_STATISTICS, CGroupStatDlg::IDD, [&](QDialog* dialog) {
    auto* grid = dialog->findChild<CGridCtrl*>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(grid, &escape);
    // Read inside the handler, because Run closes a dialog left open and it would look closed in
    // either case afterwards.
    closed = !dialog->isVisible();
  }));
  EXPECT_TRUE(closed);
}

}  // namespace

namespace {

TEST_F(GridDialogRoutesTest, AReportInTheTreeOpensTheReportDesigner) {
  auto report = std::make_unique<CReporterData>();
  report->SetName("Sheet");
  Goods()->AddReport(std::move(report));
  CTableTreeView* tree = m_frame->m_pTableTree;
  // The report was added after the window opened, so the folders are set again before the tree is
  // searched for its item.
  tree->SetFolders(&Doc()->GetFolders());
  QTreeWidgetItem* item = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if (CTableTreeView::ItemData(*it) == CTableTreeView::kReportItem) item = *it;
  }
  ASSERT_NE(item, nullptr);
  bool designer = false;
  constexpr UINT kReportDesigner = 180;  // its ids clash with the table view's
  // Run is not used because selecting the tree item, not a command, opens the designer. The
  // handler still has to be in place before the selection, and it closes the dialog so that
  // setCurrentItem can return.
  WhenDialogShows(kReportDesigner, [&](QDialog* dialog) {
    designer = true;
    dialog->done(IDCANCEL);
  });
  tree->setCurrentItem(item);
  ProcessEvents();
  EXPECT_TRUE(designer);
}

}  // namespace
