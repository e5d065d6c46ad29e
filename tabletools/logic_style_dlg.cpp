/*
 * Edits the text that says how a logical value is shown, with radio buttons as shortcuts for an
 * edit box. The style travels as one string, m_style: on opening it decides which radio is
 * checked, and a clicked radio replaces it and writes it to the edit. The kPairs table links
 * radios to string resources in both directions, so a new pair needs an entry there as well as a
 * button in the constructor.
 */
#include "tabletools/logic_style_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

namespace {
// The word pairs by radio, with their string-table texts.
constexpr std::pair<UINT, UINT> kPairs[] = {{CLogicStyleDlg::kTrueFalse, IDS_LOGIC_TRUE_FALSE},
                                            {CLogicStyleDlg::kYesNo, IDS_LOGIC_TRUE_FALSE + 1},
                                            {CLogicStyleDlg::kOnOff, IDS_LOGIC_TRUE_FALSE + 2},
                                            {CLogicStyleDlg::kMaleFemale, IDS_LOGIC_TRUE_FALSE + 3}};
}  // namespace

CLogicStyleDlg::CLogicStyleDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("逻辑样式"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* group = MakeQtChild<QGroupBox>(QStringLiteral("选择样式"));
  layout->addWidget(group);
  auto* radios = MakeQtChild<QVBoxLayout>(group);
  const std::pair<UINT, const char*> buttons[] = {{kCheckBox, "检查框"}, {kTrueFalse, "真/假"}, {kYesNo, "是/否"},
                                                  {kOnOff, "开/关"},     {kMaleFemale, "男/女"}, {kCustom, "自定义"}};
  for (const auto& [id, text] : buttons) {
    auto* radio = AddControl(radios, id, MakeQtChild<QRadioButton>(QString::fromUtf8(text)));
    // The id is copied into the lambda, since the loop variable is gone by the time a click
    // arrives.
    connect(radio, &QRadioButton::clicked, this, [this, id = id] { OnRadio(id); });
  }
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("样式符号:")));
  AddControl(row, kText, MakeQtChild<QLineEdit>());
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CLogicStyleDlg::OnInitDialog() {
  // An empty style starts as the check box, other text as custom, and an exact match with a pair's
  // text then overrides that. A style equal to the text at IDS_LOGIC_TRUE_FALSE + 1 ends at
  // kYesNo, while "a/b" matching no pair stays at kCustom.
  UINT checked = m_style.IsEmpty() ? kCheckBox : kCustom;
  for (const auto& [id, text] : kPairs) {
    if (m_style == LoadResString(text)) checked = id;
  }
  // setChecked does not emit clicked, so OnRadio does not run here and a custom style is not
  // emptied.
  GetDlgItem<QRadioButton>(checked)->setChecked(true);
  return CDialog::OnInitDialog();
}

// kCheckBox and kCustom have no entry in kPairs, so both leave the style empty; for kCustom the
// user then types the pair into the cleared edit.
void CLogicStyleDlg::OnRadio(UINT id) {
  m_style.Empty();
  for (const auto& [radio, text] : kPairs) {
    if (radio == id) m_style = LoadResString(text);
  }
  GetDlgItem<QRadioButton>(id)->setChecked(true);
  UpdateData(FALSE);
}

void CLogicStyleDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kText, m_style); }
