/*
 * A label that acts as a hyperlink. The text and the target fill in for each other when one is
 * empty, and the label is then fitted to its text. Hover and visited flags feed one colour choice,
 * which is written into the palette whenever a flag changes. A left click released inside the
 * label opens the target; the numeric result either marks the link visited or is turned into an
 * error message.
 */
#include "controls/link_label.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>

#include "model/desktop_services.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/colors.h"
#include "platform/ui/qt_text.h"

CLinkLabel::CLinkLabel(QWidget* parent)
    : QLabel(parent),
      m_linkColor(RGB(0, 0, 238)),
      m_visitedColor(RGB(85, 26, 139)),
      m_hoverColor(GetSysColor(COLOR_HIGHLIGHT)) {
  setCursor(Qt::PointingHandCursor);
  SetUnderline(true);
  ApplyColors();
}

void CLinkLabel::showEvent(QShowEvent* event) {
  // The order matters: an empty target first takes the text, and only then can an empty text take
  // the target. Once filled, the target no longer follows later changes of the text.
  if (m_url.IsEmpty()) m_url = FromQString(text());
  if (text().isEmpty()) setText(ToQString(m_url));
  setToolTip(ToQString(m_url));
  PositionWindow();
  QLabel::showEvent(event);
}

void CLinkLabel::SetURL(const CString& url) {
  m_url = url;
  // Existing text is kept, so a second call changes the target and tip but not the words shown.
  if (text().isEmpty()) setText(ToQString(url));
  setToolTip(ToQString(url));
  PositionWindow();
}

void CLinkLabel::SetUnderline(bool underline) {
  m_underline = underline;
  QFont f = font();
  f.setUnderline(underline);
  setFont(f);
  update();
}

void CLinkLabel::SetVisited(bool visited) {
  m_visited = visited;
  ApplyColors();
}

COLORREF CLinkLabel::CurrentColor() const { return m_over ? m_hoverColor : m_visited ? m_visitedColor : m_linkColor; }

// Reads the flags through CurrentColor, so callers must set m_over or m_visited first.
void CLinkLabel::ApplyColors() {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ToQColor(CurrentColor()));
  setPalette(p);
  update();
}

void CLinkLabel::PositionWindow() {
  if (!m_autoSize) return;
  const QSize text = QFontMetrics(font()).size(Qt::TextSingleLine, QLabel::text());
  QRect r = geometry();
  const Qt::Alignment a = alignment();
  if (a & Qt::AlignVCenter) {
    // setTop moves only the top edge, so the height is set afterwards. With top 10, height 40 and
    // text height 16, the top becomes 22. Fitting again adds (16 - 16) / 2 = 0, so repeated calls
    // do not drift.
    r.setTop(r.top() + (r.height() - text.height()) / 2);
    r.setHeight(text.height());
  } else {
    r.setHeight(text.height());
  }
  if (a & Qt::AlignHCenter) {
    r.setLeft(r.left() + (r.width() - text.width()) / 2);
    r.setWidth(text.width());
  } else if (a & Qt::AlignRight) {
    // QRect::right() is left + width - 1, hence the + 1. For left 10, width 100 and text width 30:
    // 109 + 1 - 30 = 80, and the right edge stays at 109.
    r.setLeft(r.right() + 1 - text.width());
  } else {
    r.setWidth(text.width());
  }
  setGeometry(r);
}

void CLinkLabel::enterEvent(QEnterEvent* event) {
  m_over = true;
  ApplyColors();
  QLabel::enterEvent(event);
}

void CLinkLabel::leaveEvent(QEvent* event) {
  m_over = false;
  ApplyColors();
  QLabel::leaveEvent(event);
}

void CLinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void CLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Dragging off the label before letting go cancels the click.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  const int result = GotoURL(m_url);
  if (result > 32) {
    SetVisited(true);
  } else {
    QApplication::beep();
    ReportError(result, m_url);
  }
}

int CLinkLabel::GotoURL(const CString& target) { return OpenWithShell(target); }

CString CLinkLabel::ErrorText(int code) {
  const char* text = nullptr;
  switch (code) {
    case 0: text = "The operating system is out\nof memory or resources."; break;
    case 2: text = "The specified file was not found."; break;
    case 3: text = "The specified path was not found."; break;
    case 5: text = "The operating system denied\naccess to the specified file."; break;
    case 8: text = "There was not enough memory to complete the operation."; break;
    case 11: text = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
    case 26: text = "A sharing violation occurred. "; break;
    case 27: text = "The filename association is\nincomplete or invalid."; break;
    case 28: text = "The DDE transaction could not\nbe completed because the request timed out."; break;
    case 29: text = "The DDE transaction failed."; break;
    case 30: text = "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."; break;
    case 31: text = "There is no application associated\nwith the given filename extension."; break;
    case 32: text = "The specified dynamic-link library was not found."; break;
    // An unlisted code leaves text null, so the message gives the number instead: 7 yields
    // "Unknown Error (7) occurred."
    default: break;
  }
  CString message = "Unable to open hyperlink:\n\n";
  if (text) {
    message += text;
  } else {
    message.AppendFormat("Unknown Error (%d) occurred.", code);
  }
  return message;
}

void CLinkLabel::ReportError(int code, const CString& target) {
  CString message = ErrorText(code);
  // The user can still reach the target another way when the message names it.
  if (!target.IsEmpty()) message += "\n\n" + target;
  AfxMessageBox(message, MB_ICONEXCLAMATION);
}
