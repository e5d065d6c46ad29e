/*
 * Turns QComboBox into three controls by overriding its events. In the editable one, the key
 * handler and the event filter set a flag that the edit handler reads before it completes the
 * text. The flat one lets the base class paint and then draws its own rings on top, choosing the
 * look from the button flag and the mouse position. The font list builds on the flat one: opening
 * the list creates a preview window, highlighting an item updates it, and closing the list
 * destroys it.
 */
#include "controls/combo_boxes.h"

#include <QAbstractItemView>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>

#include "model/app_settings.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/ui/colors.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr UINT IDS_FONT_SAMPLE = 34198;  // 中文ABC

// The Windows face names documents name, shown beside the installed families.
const char* const kMappedFaces[] = {"\xCB\xCE\xCC\xE5", "\xBA\xDA\xCC\xE5", "\xBF\xAC\xCC\xE5",
                                    "\xB7\xC2\xCB\xCE", "Arial", "Courier New", "Times New Roman", "Tahoma"};

// The top and left strips stop one pixel short, so the top-right and bottom-left corners take the
// bottomRight colour: a frame 10 pixels wide has 9 pixels of topLeft along its top.
void Frame3d(QPainter& p, const QRect& r, COLORREF topLeft, COLORREF bottomRight) {
  const QColor a = ToQColor(topLeft), b = ToQColor(bottomRight);
  p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), a);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), a);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), b);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
}

}  // namespace

// ---- auto-complete --------------------------------------------------------------------

CAutoCompleteCombo::CAutoCompleteCombo(QWidget* parent) : QComboBox(parent) {
  // Must come first: it creates the edit that lineEdit() returns below, along with Qt's default
  // completer, which is then removed so that it cannot compete with OnEditUpdate.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  lineEdit()->installEventFilter(this);
  connect(lineEdit(), &QLineEdit::textEdited, this, &CAutoCompleteCombo::OnEditUpdate);
}

void CAutoCompleteCombo::NoteKey(int key) {
  m_autoComplete = key != Qt::Key_Delete && key != Qt::Key_Backspace;
}

void CAutoCompleteCombo::keyPressEvent(QKeyEvent* event) {
  // Noted before the base class handles the key, because textEdited fires during that handling and
  // OnEditUpdate reads the flag.
  NoteKey(event->key());
  QComboBox::keyPressEvent(event);
}

bool CAutoCompleteCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress)
    NoteKey(static_cast<QKeyEvent*>(event)->key());
  return QComboBox::eventFilter(watched, event);
}

void CAutoCompleteCombo::OnEditUpdate(const QString& typed) {
  if (!m_autoComplete) return;
  QLineEdit* edit = lineEdit();
  // The caret or selection is saved here because replacing the edit's text below resets it.
  const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  const int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  const int found = findText(typed, Qt::MatchStartsWith);
  // Silences the edit while its text is replaced; the combo box's own signals, such as the index
  // change, still go out.
  const QSignalBlocker block(edit);
  if (found < 0) {
    edit->setText(typed);
  } else {
    setCurrentIndex(found);
  }
  if (found < 0 || end < typed.size()) {
    edit->setSelection(start, end - start);
    if (start == end) edit->setCursorPosition(end);
  } else {
    // The negative length selects backwards and leaves the caret after the typed part. With "Ar"
    // typed and "Arial" found this is setSelection(5, -3): "ial" is selected and the next key
    // replaces it.
    edit->setSelection(static_cast<int>(edit->text().size()), typed.size() - edit->text().size());
  }
}

// ---- flat -------------------------------------------------------------------------------

CFlatComboBox::CFlatComboBox(QWidget* parent) : QComboBox(parent) { setAttribute(Qt::WA_Hover); }

// A held button outranks hovering, so the pressed look stays when the mouse leaves the control
// before the release.
int CFlatComboBox::CurrentLook() const {
  if (m_buttonDown) return kPressed;
  return underMouse() ? kHover : kNormal;
}

// Works inwards: an outer ring in the given colours, a plain ring, then the drop button at the
// right end, whose own two outer rings are painted over before its new edge is drawn.
void CFlatComboBox::DrawFrame(QPainter& p, int look, COLORREF topLeft, COLORREF bottomRight) {
  QRect r = rect();
  Frame3d(p, r, topLeft, bottomRight);
  r.adjust(1, 1, -1, -1);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                 shadow = GetSysColor(COLOR_BTNSHADOW);
  Frame3d(p, r, isEnabled() ? face : light, isEnabled() ? face : light);
  r.adjust(1, 1, -1, -1);
  // QRect::right() is the last pixel inside, hence the + 1. In a control 100 wide, r now ends at
  // 97, so a 17-pixel button covers 81 to 97.
  QRect button(r.right() + 1 - style()->pixelMetric(QStyle::PM_ScrollBarExtent), r.top(),
               style()->pixelMetric(QStyle::PM_ScrollBarExtent), r.height());
  Frame3d(p, button, face, face);
  button.adjust(1, 1, -1, -1);
  Frame3d(p, button, face, face);
  if (!isEnabled()) return;
  // Takes back the row above and below, so the edge spans the full inner height but stays one
  // pixel in from each side.
  button.adjust(0, -1, 0, 1);
  switch (look) {
    case kHover: Frame3d(p, button, light, shadow); break;
    case kPressed: Frame3d(p, button.translated(1, 1), shadow, light); break;
    default:
      Frame3d(p, button, light, light);
      Frame3d(p, button.adjusted(-1, 0, 0, 0), light, light);
  }
}

void CFlatComboBox::PaintFace(QPaintEvent* event) { QComboBox::paintEvent(event); }

void CFlatComboBox::paintEvent(QPaintEvent* event) {
  // The face comes first because the frame must cover it, and the painter is created afterwards
  // because a widget takes one active painter at a time.
  PaintFace(event);
  QPainter p(this);
  const int look = CurrentLook();
  if (look == kNormal)
    DrawFrame(p, look, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
  else
    DrawFrame(p, look, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
}

void CFlatComboBox::mousePressEvent(QMouseEvent* event) {
  // Set before the base class call, which can open the list, so a repaint during it already shows
  // the pressed look.
  m_buttonDown = true;
  QComboBox::mousePressEvent(event);
}

void CFlatComboBox::mouseReleaseEvent(QMouseEvent* event) {
  m_buttonDown = false;
  update();
  QComboBox::mouseReleaseEvent(event);
}

void CFlatComboBox::enterEvent(QEnterEvent* event) {
  update();
  QComboBox::enterEvent(event);
}

void CFlatComboBox::leaveEvent(QEvent* event) {
  update();
  QComboBox::leaveEvent(event);
}

// ---- font names -------------------------------------------------------------------------

CFontNameTip::CFontNameTip(QWidget* owner, const CString& sample)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_sample(sample) {
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void CFontNameTip::ShowName(int x, int y, const CString& face) {
  // The position is not compared: the same face at a new place leaves the window where it is.
  if (face.IsEmpty() || face == m_lastFace) return;
  m_lastFace = face;
  LOGFONT lf{};
  lf.lfHeight = -18;
  // A face that begins with an ASCII letter takes the default character set; a Chinese
  // name the program's current one.
  const unsigned char first = static_cast<unsigned char>(face[0]);
  lf.lfCharSet = first < 0x80 && std::isalpha(first) ? DEFAULT_CHARSET : DefaultCharset();
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.GetString());
  m_font = LogFontToQFont(lf);
  const QSize text = QFontMetrics(m_font).size(Qt::TextSingleLine, ToQString(m_sample));
  // The 8 extra pixels leave a margin of 4 on each side of the centred sample.
  setGeometry(x, y, text.width() + 8, text.height() + 8);
  show();
  // show() does nothing for a window already visible, so a change of font at the same size needs
  // this explicit repaint.
  repaint();
}

void CFontNameTip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(GetSysColor(COLOR_INFOBK)));
  if (m_sample.IsEmpty()) return;
  p.setFont(m_font);
  p.drawText(rect(), Qt::AlignCenter, ToQString(m_sample));
}

CFontNameCombo::CFontNameCombo(QWidget* parent) : CFlatComboBox(parent) {
  connect(this, QOverload<int>::of(&QComboBox::highlighted), this, &CFontNameCombo::ShowTip);
}

CFontNameCombo::~CFontNameCombo() = default;

void CFontNameCombo::FillFonts() {
  LOGFONT lf;
  if (CreateAppFont(lf, -12)) setFont(LogFontToQFont(lf));
  QStringList names;
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isSmoothlyScalable(family) && !family.contains("711")) names << family;
  for (const char* face : kMappedFaces)
    if (!names.contains(ToQString(face))) names << ToQString(face);
  names.sort();
  clear();
  addItems(names);
  // findText gives -1 when the configured face is not in the list, and then nothing is selected.
  setCurrentIndex(findText(ToQString(DefaultFontName()), Qt::MatchExactly));
}

void CFontNameCombo::showPopup() {
  // The tip must exist before the list opens, since ShowTip ignores highlights without one.
  m_tip = std::make_unique<CFontNameTip>(this, LoadResString(IDS_FONT_SAMPLE));
  CFlatComboBox::showPopup();
  ShowTip(currentIndex());
}

void CFontNameCombo::hidePopup() {
  CFlatComboBox::hidePopup();
  m_tip.reset();
}

void CFontNameCombo::ShowTip(int index) {
  if (!m_tip || index < 0) return;
  // The view's window is the popup itself, so the tip stands just outside its right edge.
  const QRect list = view()->window()->geometry();
  m_tip->ShowName(list.right() + 1, list.top() + 3, FromQString(itemText(index)));
}
