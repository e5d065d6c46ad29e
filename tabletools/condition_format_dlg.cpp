/*
 * Edits a caller's list of conditional formats in place, with a list box on the left and the
 * chosen entry's formula and sample on the right. Each list item carries a pointer to its
 * CConditionFormat, and SelectedIndex turns that pointer back into a position before an entry is
 * read, changed or erased. ShowSelected carries an entry to the controls; OnConditionKillFocus and
 * OnFormat carry changes back. The list box and m_conditions must therefore be changed together,
 * as OnAdd and OnDelete do.
 */
#include "tabletools/condition_format_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/colors.h"
#include "platform/ui/font.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CFormatPreviewStatic::CFormatPreviewStatic(QWidget* parent) : QWidget(parent) { setMinimumSize(160, 40); }

// Does not repaint: callers set the font and m_colour first and then call update() once.
void CFormatPreviewStatic::SetFont(const LOGFONT* font) {
  if (font == nullptr) {
    m_font.reset();
    return;
  }
  if (!m_font) m_font = std::make_unique<LOGFONT>();
  *m_font = *font;
}

void CFormatPreviewStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (m_font) painter.setFont(LogFontToQFont(*m_font));
  painter.setPen(ToQColor(m_colour));
  // Whether a font is held also picks the text, so a format without one shows the "not set"
  // wording in the widget's own font.
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                   ToQString(LoadResString(m_font ? IDS_FORMAT_SAMPLE : IDS_NO_FORMAT_SET)));
}

CConditionFormatDlg::CConditionFormatDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("条件格式"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  auto* left = MakeQtChild<QVBoxLayout>();
  layout->addLayout(left);
  left->addWidget(MakeLabel(QStringLiteral("条件列表:")));
  m_list = AddControl(left, kList, MakeQtChild<QListWidget>());
  auto* right = MakeQtChild<QVBoxLayout>();
  layout->addLayout(right);
  right->addWidget(MakeLabel(QStringLiteral("条件公式:")));
  auto* row = MakeQtChild<QHBoxLayout>();
  right->addLayout(row);
  auto* condition = AddControl(row, kCondition, MakeQtChild<QLineEdit>());
  // The edit's focus events pass through eventFilter, which is how the dialog learns that the user
  // has left the box.
  condition->installEventFilter(this);
  connect(AddControl(row, kBuild, MakeQtChild<QPushButton>(QStringLiteral("…"))), &QPushButton::clicked, this,
          [this] { OnBuild(); });
  right->addWidget(MakeLabel(QStringLiteral("条件为真时，显示格式如下图所示：")));
  m_sample = AddControl(right, kSample, MakeQtChild<CFormatPreviewStatic>());
  connect(AddControl(right, kFormat, MakeQtChild<QPushButton>(QStringLiteral("格式(&F)..."))),
          &QPushButton::clicked, this, [this] { OnFormat(); });
  auto* buttons = CreateOkCancelButtons();
  auto* add = buttons->addButton(QStringLiteral("增加条件"), QDialogButtonBox::ActionRole);
  SetControlId(add, kAdd);
  auto* remove = buttons->addButton(QStringLiteral("删除条件"), QDialogButtonBox::ActionRole);
  SetControlId(remove, kDelete);
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  right->addWidget(buttons);
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
}

bool CConditionFormatDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == GetDlgItem(kCondition) && isVisible()) {
    // Runs from the event loop, after the focus change has finished, because the handler may add
    // an entry and rewrite the edit. With this as the context object, the call is dropped if the
    // dialog is destroyed first. The isVisible test leaves out focus lost while the dialog is
    // hidden.
    QTimer::singleShot(0, this, [this] { OnConditionKillFocus(); });
  }
  return CDialog::eventFilter(watched, event);
}

void CConditionFormatDlg::AppendEntry(CConditionFormat* format, int number) {
  auto* item = MakeQtChild<QListWidgetItem>(ToQString(FormatResString(IDS_CONDITION_LABEL, number)), m_list);
  // The item only borrows the format; m_conditions owns it, and moving the unique_ptr within the
  // array does not change this address.
  item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(format)));
}

BOOL CConditionFormatDlg::OnInitDialog() {
  {
    // Signals stay blocked while the list is rebuilt, so ShowSelected does not run on a
    // half-filled list.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    if (m_conditions != nullptr) {
      for (std::size_t i = 0; i < m_conditions->size(); ++i) AppendEntry((*m_conditions)[i].get(), static_cast<int>(i) + 1);
    }
  }
  CDialog::OnInitDialog();
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  ShowSelected();
  return TRUE;
}

void CConditionFormatDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kCondition, m_conditionText); }

// Matches by pointer and not by row or label, so the result is right for m_conditions whatever
// number the label shows.
int CConditionFormatDlg::SelectedIndex() const {
  QListWidgetItem* item = m_list->currentItem();
  if (item == nullptr || m_conditions == nullptr) return -1;
  auto* format = static_cast<CConditionFormat*>(item->data(Qt::UserRole).value<void*>());
  for (std::size_t i = 0; i < m_conditions->size(); ++i) {
    if ((*m_conditions)[i].get() == format) return static_cast<int>(i);
  }
  return -1;
}

void CConditionFormatDlg::ShowSelected() {
  int index = SelectedIndex();
  // Without a selection the edit and the sample stay as they are.
  if (index < 0) return;
  const CConditionFormat& format = *(*m_conditions)[index];
  m_conditionText = format.m_condition;
  m_sample->m_colour = format.m_colour;
  m_sample->SetFont(format.m_font.get());
  m_sample->update();
  UpdateData(FALSE);
}

void CConditionFormatDlg::OnAdd() {
  if (m_conditions == nullptr) return;
  m_conditionText.Empty();
  auto format = std::make_unique<CConditionFormat>();
  format->m_condition = m_conditionText;
  CConditionFormat* raw = format.get();
  // The format must be in m_conditions before its row is selected, since the selection signal
  // leads to SelectedIndex, which searches there. Its address is taken earlier because the move
  // empties the unique_ptr.
  m_conditions->push_back(std::move(format));
  // The size after the push is the new entry's number: the first entry added to an empty list is
  // labelled 1.
  AppendEntry(raw, static_cast<int>(m_conditions->size()));
  m_list->setCurrentRow(m_list->count() - 1);
  ShowSelected();
}

void CConditionFormatDlg::OnDelete() {
  int index = SelectedIndex();
  if (index < 0) {
    ShowMessage(IDS_CHOOSE_CONDITION_TO_DELETE);
    return;
  }
  {
    const QSignalBlocker quiet(m_list);
    // takeItem hands ownership of the item to the caller, so the unique_ptr frees it. Blocking the
    // signals keeps ShowSelected from running between this removal and the erase below, and the
    // item goes before the format it points to.
    std::unique_ptr<QListWidgetItem> gone(m_list->takeItem(m_list->currentRow()));
  }
  m_conditions->erase(m_conditions->begin() + index);
  m_conditionText.Empty();
  if (m_list->count() > 0) {
    m_list->setCurrentRow(m_list->count() - 1);
    // Called directly because setCurrentRow emits nothing if that row is already current. Deleting
    // the second of two entries, for example, has already moved the current row to 0.
    ShowSelected();
  }
  UpdateData(FALSE);
}

// Stores the typed formula in the selected entry, and creates the first entry when text is typed
// into an empty list. Empty text returns early, so it creates nothing.
void CConditionFormatDlg::OnConditionKillFocus() {
  UpdateData(TRUE);
  if (m_conditionText.IsEmpty() || m_conditions == nullptr) return;
  if (m_conditions->empty()) {
    // OnAdd clears m_conditionText, so the text is saved around the call. Typing A>1 with no
    // entries adds entry 1, puts A>1 back in the edit, and the lines below store it in that entry,
    // which OnAdd has selected.
    CString text = m_conditionText;
    OnAdd();
    m_conditionText = text;
    UpdateData(FALSE);
  }
  int index = SelectedIndex();
  if (index >= 0) (*m_conditions)[index]->m_condition = m_conditionText;
}

void CConditionFormatDlg::OnBuild() {
  if (m_pTable == nullptr) return;
  UpdateData(TRUE);
  if (RunFormulaBuilder(this, m_pTable, nullptr, LoadResString(IDS_CONDITION_FORMULA_PROMPT), m_conditionText)) {
    // The built formula must reach the edit first, because OnConditionKillFocus reads the edit
    // again. That call also runs when the builder is cancelled, and then stores what was typed.
    UpdateData(FALSE);
  }
  OnConditionKillFocus();
}

void CConditionFormatDlg::OnFormat() {
  int index = SelectedIndex();
  if (index < 0) {
    ShowMessage(IDS_ADD_CONDITION_FIRST);
    return;
  }
  CConditionFormat& format = *(*m_conditions)[index];
  FontChoice initial;
  // The font choice starts from the caller's font, not the entry's own; only the colour comes from
  // the entry.
  if (m_initialFont != nullptr) initial.font = *m_initialFont;
  initial.colour = format.m_colour;
  std::optional<FontChoice> chosen = ChooseFontAndColour(initial, this);
  // Cancelling leaves both the entry and the sample untouched.
  if (!chosen) return;
  format.SetFont(&chosen->font);
  format.m_colour = chosen->colour;
  m_sample->SetFont(&chosen->font);
  m_sample->m_colour = chosen->colour;
  m_sample->update();
}
