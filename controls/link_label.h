#pragma once
// CLinkLabel: a label that is a hyperlink: link colours, underlined, a hand cursor, the
// target as its tip, and a click opens the target with the desktop's program.

#include <QLabel>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CLinkLabel : public QLabel {
  Q_OBJECT
 public:
  // Takes over `label`'s text and place when given (the dialog's static text), else
  // starts empty. An empty URL takes the text, an empty text shows the URL.
  explicit CLinkLabel(QWidget* parent = nullptr);
  void SetURL(const CString& url);
  CString GetURL() const { return m_url; }
  void SetUnderline(bool underline);
  void SetVisited(bool visited);
  bool IsVisited() const { return m_visited; }
  void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }
  // The colour drawn now: hover, else visited, else link.
  COLORREF CurrentColor() const;
  // Opens `target`: the desktop's result, above 32 on success.
  static int GotoURL(const CString& target);
  // "Unable to open hyperlink:" with the text for `code`.
  static CString ErrorText(int code);
  // Says that `target` could not be opened (ErrorText, then the target itself).
  static void ReportError(int code, const CString& target = CString());
  // Shrinks the label to its text, keeping the edge or centre its alignment names.
  void PositionWindow();

  COLORREF m_linkColor;
  COLORREF m_visitedColor;
  COLORREF m_hoverColor;

 protected:
  // The press is the link's: a dialog that closes on a click does not take it away.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyColors();
  bool m_over = false, m_visited = false, m_underline = true, m_autoSize = true;
  CString m_url;
};
