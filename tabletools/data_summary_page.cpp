/*
 * Shows a database's summary texts as a property page and carries them both ways. ReadFrom fills
 * m_texts, the exchange moves them to and from the edits, and WriteTo copies them back. One index
 * runs through the database array, m_texts and kEdits, so the three must keep the same order.
 */
#include "tabletools/data_summary_page.h"

#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/database.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"

// Stops the build if the two counts differ, since the copy loops index both arrays up to kTexts.
static_assert(CDataSummaryPage::kTexts == CODatabase::kReservedTexts);

namespace {
// The values are indexes into kEdits and m_texts, so their order is fixed: kTitle is 6, and
// kEdits[6] is 1621.
enum Text { kAuthor, kKeywords, kManager, kComments, kCategory, kSubject, kTitle, kCompany, kHyperlinkBase };
}  // namespace

CDataSummaryPage::CDataSummaryPage() : CPropertyPage(IDD, FromQString(QStringLiteral("摘要信息"))) {
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* top = MakeQtChild<QFormLayout>();
  layout->addLayout(top);
  auto addEdit = [](QFormLayout* form, Text text, const QString& label) {
    auto* edit = MakeQtChild<QLineEdit>();
    SetControlId(edit, kEdits[text]);
    form->addRow(label, edit);
    return edit;
  };
  // Rows are added in display order, which is free to differ from the stored order because each
  // edit is tied to its text by id.
  addEdit(top, kTitle, QStringLiteral("标题(&T):"));
  addEdit(top, kSubject, QStringLiteral("主题(&S):"));
  addEdit(top, kAuthor, QStringLiteral("作者(&S):"));
  addEdit(top, kManager, QStringLiteral("经理(&M):"));
  addEdit(top, kCompany, QStringLiteral("单位(&O):"));
  auto* line = MakeQtChild<QFrame>();
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  auto* bottom = MakeQtChild<QFormLayout>();
  layout->addLayout(bottom);
  addEdit(bottom, kCategory, QStringLiteral("类别(&E):"));
  addEdit(bottom, kKeywords, QStringLiteral("关键词(&K):"));
  auto* comments = MakeQtChild<QPlainTextEdit>();
  SetControlId(comments, kEdits[kComments]);
  bottom->addRow(QStringLiteral("备注(&C):"), comments);
  QLineEdit* base = addEdit(bottom, kHyperlinkBase, QStringLiteral("超级链接基础(&H):"));
  // The row is hidden instead of left out because DoDataExchange loops over all the ids and needs
  // this edit to carry its text.
  bottom->setRowVisible(base, false);
}

void CDataSummaryPage::ReadFrom(const CODatabase& database) {
  for (int i = 0; i < kTexts; ++i) m_texts[i] = database.m_reservedTexts[i];
}

// Copies the members and not the edits, so the exchange from the controls has to come first.
void CDataSummaryPage::WriteTo(CODatabase& database) const {
  for (int i = 0; i < kTexts; ++i) database.m_reservedTexts[i] = m_texts[i];
}

void CDataSummaryPage::DoDataExchange(CDataExchange* dx) {
  for (int i = 0; i < kTexts; ++i) DDX_Text(dx, kEdits[i], m_texts[i]);
}
