/*
 * Lets a formula be typed or built on a property page, with m_formula as the meeting point of the
 * edit and the builder. OnBuilder reads the edit first, so that the builder starts from what was
 * typed, and writes back only when the builder reports success.
 */
#include "tabletools/stat_formula_page.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CStatFormulaPage::CStatFormulaPage() : CPropertyPage(IDD, FromQString(QStringLiteral("统计公式"))) {
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("统计公式:")));
  row->addStretch();
  auto* builder = AddControl(row, kBuilder, MakeQtChild<QPushButton>(QStringLiteral("…")));
  AddControl(layout, kFormula, MakeQtChild<QPlainTextEdit>());
  layout->addWidget(
      MakeLabel(QStringLiteral("注意：公式中的文字要用英文双引号括起来，文字中的双引号写作反斜杠加双引号。\n"
                               "例如统计户口类型为常住的行数：DCountIf(\"[户口类型]=\\\"常住\\\"\")")));
  connect(builder, &QPushButton::clicked, this, [this] { OnBuilder(); });
}

void CStatFormulaPage::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kFormula, m_formula); }

void CStatFormulaPage::OnBuilder() {
  if (!UpdateData(TRUE)) return;
  if (RunFormulaBuilder(this, m_pTableDef, nullptr, LoadResString(IDS_STAT_FORMULA_PROMPT), m_formula)) {
    // FALSE copies from the member to the edit; without it the next read of the page would
    // overwrite the built formula with the old text.
    UpdateData(FALSE);
  }
}
