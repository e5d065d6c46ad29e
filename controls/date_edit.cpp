/*
 * Rewrites the date text of a line edit into one display format and lets a pop-up calendar supply
 * the date instead. Text set without the focus is rewritten by a queued call, typed text as the
 * focus leaves, and m_updating stops either rewrite from triggering another. A picked day travels
 * from the calendar through the pop-up to SetDate. The edit owns the pop-up, which therefore asks
 * through the event queue to be closed.
 */
#include "controls/date_edit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

CDateEdit::CDateEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &CDateEdit::OnTextChanged);
}

CDateEdit::~CDateEdit() {
  CloseCalendar();
  // The button is a child of the edit's parent and would outlive the edit. The pointer is null if
  // the parent deleted it first.
  if (m_dropButton) m_dropButton->deleteLater();
}

CSmartDate CDateEdit::GetDate() const {
  CSmartDate date;
  date.SetHourMode(m_hourMode);
  date.SetCutoffHour(m_cutoffHour);
  date.Parse(FromQString(text()), m_parseFlags, LANG_USER_DEFAULT);
  return date;
}

void CDateEdit::SetDate(const COleDateTime& date) {
  setText(date.IsValid() ? ToQString(FormatDate(date)) : QString());
}

void CDateEdit::EnableDropButton(BOOL enable) {
  if (m_firstShow) m_wantDropButton = enable != FALSE;
}

CString CDateEdit::FormatDate(const COleDateTime& date) const {
  CString text = date.Format(m_format.GetString());
  // Only a format that starts with the two-digit year gets its century: "%m/%d/%Y" of
  // 5 January is "01/05/2004", not "2001/05/2004".
  if (m_format.Left(2) == "%y" && text.GetLength() >= 6 && text[0] == '0' && text[2] != ':') text = "20" + text;
  return text;
}

CString CDateEdit::FormatText(const CString& text) const {
  CSmartDate date;
  date.SetHourMode(m_hourMode);
  date.SetCutoffHour(m_cutoffHour);
  if (date.Parse(text, m_parseFlags, LANG_USER_DEFAULT) && date.IsValid()) return FormatDate(date.GetValue());
  return text;
}

void CDateEdit::focusOutEvent(QFocusEvent* event) {
  m_updating = true;
  // The flag is already set here because setText emits textChanged at once, and OnTextChanged
  // would otherwise queue a second rewrite.
  const CString formatted = FormatText(FromQString(text()));
  // Setting equal text is avoided, since setText also clears the selection and the undo history.
  if (formatted != FromQString(text())) setText(ToQString(formatted));
  m_updating = false;
  // Comes after the rewrite because the base class emits editingFinished here, so listeners find
  // the formatted text.
  QLineEdit::focusOutEvent(event);
}

void CDateEdit::OnTextChanged() {
  // The user is typing: the text is rewritten when the focus leaves.
  if (m_updating || hasFocus()) return;
  PostNormalizedText(FormatText(FromQString(text())));
}

void CDateEdit::PostNormalizedText(const CString& text) {
  QPointer<CDateEdit> self(this);
  // Queued, so that the text is not replaced inside the textChanged signal that led here. Several
  // queued calls run in the order they were posted, so the last change wins.
  QMetaObject::invokeMethod(
      this,
      [self, text] {
        if (!self) return;
        self->m_updating = true;
        if (FromQString(self->text()) != text) self->setText(ToQString(text));
        self->m_updating = false;
      },
      Qt::QueuedConnection);
}

bool CDateEdit::event(QEvent* event) {
  if (m_firstShow && (event->type() == QEvent::Show || event->type() == QEvent::Polish)) {
    // Cleared even when no button is wanted or there is no parent, so this is the only chance to
    // get one.
    m_firstShow = false;
    if (m_wantDropButton && parentWidget()) {
      m_dropButton = MakeQtChild<CDropButton>(this, parentWidget());
      PositionButton();
      m_dropButton->show();
    }
  }
  return QLineEdit::event(event);
}

void CDateEdit::PositionButton() {
  if (!m_dropButton || !parentWidget()) return;
  const QRect r = geometry();
  // QRect::right() is the last column inside the edit, so +2 leaves one column free: an edit
  // covering 10 to 109 puts the button at 111.
  m_dropButton->setGeometry(r.right() + 2, r.top() + 1, 16, r.height() - 2);
}

void CDateEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PositionButton();
}

void CDateEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PositionButton();
}

void CDateEdit::ShowCalendar() {
  if (isReadOnly()) return;
  CloseCalendar();
  const QPoint at = mapToGlobal(QPoint(-2, height()));
  // An empty or unreadable text passes an invalid date on; the pop-up then opens at the current
  // month.
  m_popup = std::make_unique<CCalendarPopup>(this, GetDate().GetValue(), m_calendarStyle, m_callback);
  m_popup->move(at);
  m_popup->show();
  m_popup->GetCalendar()->setFocus();
}

void CDateEdit::CloseCalendar() {
  if (!m_popup) return;
  m_popup->hide();
  m_popup.reset();
}

// ---- drop button ----------------------------------------------------------------------

QImage DropArrowBitmap() {
  QImage arrow(7, 4, QImage::Format_ARGB32);
  arrow.fill(Qt::transparent);
  // Each row loses a pixel at both ends: seven in row 0, then five, three and one.
  for (int y = 0; y < 4; ++y)
    for (int x = y; x < 7 - y; ++x) arrow.setPixel(x, y, qRgb(0, 0, 0));
  return arrow;
}

void ShowDropArrow(QToolButton* button) {
  const QImage arrow = DropArrowBitmap();
  button->setIcon(QIcon(QPixmap::fromImage(arrow)));
  button->setIconSize(arrow.size());
}

CDropButton::CDropButton(CDateEdit* edit, QWidget* parent) : QToolButton(parent) {
  setObjectName(QString::number(CDateEdit::kDropButtonId));
  // A click must not take the focus from the edit, which would rewrite a half-typed text.
  setFocusPolicy(Qt::NoFocus);
  ShowDropArrow(this);
  QPointer<CDateEdit> target(edit);
  connect(this, &QToolButton::clicked, this, [target] {
    if (target) target->ShowCalendar();
  });
}

// ---- pop-up -----------------------------------------------------------------------------

CCalendarPopup::CCalendarPopup(CDateEdit* edit, const COleDateTime& date, DWORD style, SpecialDaysCallback callback)
    : QWidget(nullptr, Qt::Popup), m_edit(edit) {
  // The edit's unique_ptr owns the pop-up; if Qt deleted it on closing too, it would be freed
  // twice.
  setAttribute(Qt::WA_DeleteOnClose, false);
  m_calendar = MakeQtChild<CMiniCalendarCtrl>(style | MCS_AUTOSIZEFONTS, this);
  m_calendar->setObjectName(QString::number(CDateEdit::kCalendarId));
  m_calendar->SetMaxSize(-2, -2);
  m_calendar->SetDate(date);
  const COleDateTime shown = date.IsValid() ? date : CSmartDate::Now();
  m_calendar->SetCurrentMonthAndYear(shown.GetMonth(), shown.GetYear());
  m_calendar->SetSpecialDaysCallback(callback, 0);
  m_calendar->SetRowsAndColumns(1, 1);
  m_calendar->SizeToFit();
  resize(m_calendar->size());
  connect(m_calendar, &CMiniCalendarCtrl::clicked, this, &CCalendarPopup::OnCalendarClick);
}

void CCalendarPopup::OnCalendarClick() {
  if (!m_edit) return;
  m_edit->SetDate(m_calendar->GetDate());
  PostClose();
}

void CCalendarPopup::PostClose() {
  QPointer<CDateEdit> edit = m_edit;
  // Closing destroys this pop-up, so it must wait until none of its handlers is running. The
  // lambda holds the edit and not the pop-up for the same reason.
  QMetaObject::invokeMethod(
      edit, [edit] { if (edit) edit->CloseCalendar(); }, Qt::QueuedConnection);
}

void CCalendarPopup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    PostClose();
    // Returns before the base class, which would close a pop-up on Esc by itself and leave the
    // edit still holding it.
    return;
  }
  QWidget::keyPressEvent(event);
}

void CCalendarPopup::mousePressEvent(QMouseEvent* event) {
  // A Qt pop-up receives the presses outside it: they close it without a change.
  if (!rect().contains(event->position().toPoint())) PostClose();
  QWidget::mousePressEvent(event);
}
