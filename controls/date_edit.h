#pragma once
// CDateEdit: a line edit for dates. Whatever CSmartDate reads ("2004-12-31", "next
// friday", "3 days after christmas") becomes the date in the display format (default
// "%Y-%m-%d") when the edit loses the focus, or shortly after its text is set while it has
// none; an unreadable text stays as typed. A drop button beside it (CDropButton, id 9191,
// a sibling in the edit's parent) opens CCalendarPopup, a pop-up mini calendar (id 32999):
// a day or its Today button writes the date, None empties the edit, and Esc or a press
// outside closes it without a change.

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <memory>

#include "controls/core/smart_date.h"
#include "controls/mini_calendar.h"

class CCalendarPopup;
class CDropButton;

class CDateEdit : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int kDropButtonId = 9191;
  static constexpr int kCalendarId = 32999;

  explicit CDateEdit(QWidget* parent = nullptr);
  ~CDateEdit() override;

  virtual CString GetFormat() const { return m_format; }
  virtual void SetFormat(const CString& format) { m_format = format; }
  virtual int GetParseFlags() const { return m_parseFlags; }
  virtual void SetParseFlags(int flags) { m_parseFlags = flags; }
  // The text read as a date; invalid when it is none (an empty text included).
  virtual CSmartDate GetDate() const;
  // An invalid date empties the edit; a valid one is written in the display format.
  virtual void SetDate(const COleDateTime& date);
  // Takes effect only before the edit is first shown.
  virtual void EnableDropButton(BOOL enable);
  virtual void SetCalendarStyle(DWORD style) { m_calendarStyle = style; }
  virtual void SetSpecialDaysCallback(SpecialDaysCallback callback) { m_callback = callback; }

  // The date in the display format; a text that begins with a two-digit year ("04-12-31")
  // gets the century "20" in front.
  CString FormatDate(const COleDateTime& date) const;
  // The text read as a date and formatted, or the text itself when it is no date.
  CString FormatText(const CString& text) const;
  void ShowCalendar();
  void CloseCalendar();
  CCalendarPopup* GetCalendarPopup() const { return m_popup.get(); }
  CDropButton* GetDropButton() const { return m_dropButton; }
  void PositionButton();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Queued (message 2025): replaces the text unless the edit has the focus by then.
  void PostNormalizedText(const CString& text);
  void OnTextChanged();

  CString m_format = "%Y-%m-%d";
  bool m_updating = false;
  int m_parseFlags = 0;
  int m_hourMode = 0;
  int m_cutoffHour = 7;
  DWORD m_calendarStyle = MCS_TODAYBUTTON | MCS_NONEBUTTON;
  SpecialDaysCallback m_callback = nullptr;
  bool m_wantDropButton = false;
  bool m_firstShow = true;
  QPointer<CDropButton> m_dropButton;
  std::unique_ptr<CCalendarPopup> m_popup;  // a top-level window while open
};

// Bitmap 388: the 7 x 4 black arrow of the drop buttons beside edits.
QImage DropArrowBitmap();
// Gives `button` bitmap 388 as its image.
void ShowDropArrow(QToolButton* button);

class CDropButton : public QToolButton {
  Q_OBJECT
 public:
  CDropButton(CDateEdit* edit, QWidget* parent);
};

class CCalendarPopup : public QWidget {
  Q_OBJECT
 public:
  CCalendarPopup(CDateEdit* edit, const COleDateTime& date, DWORD style, SpecialDaysCallback callback);
  CMiniCalendarCtrl* GetCalendar() const { return m_calendar; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Message 1126: the edit closes the pop-up once the current event is done.
  void PostClose();
  void OnCalendarClick();

  QPointer<CDateEdit> m_edit;
  CMiniCalendarCtrl* m_calendar;
};
