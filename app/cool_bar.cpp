/*
 * Gives the docking bars a caption of their own and fills each kind of bar with its client widget.
 * The caption is installed as the dock widget's title bar: it paints itself from the bar's state,
 * keeps the clicks on its close button and passes the other mouse events on, so that dragging and
 * docking remain Qt's work. When the bar docks elsewhere, OnDockAreaChanged sets the vertical
 * title bar feature, from which the caption takes its direction. The derived constructors choose
 * the caption bar over the gripper and hand one child widget to SetClient.
 */
#include "app/cool_bar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

#include "app/app_ids.h"
#include "forms/runtime/picture_box.h"
#include "model/app_settings.h"
#include "platform/ui/colors.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/find_replace_dlg.h"

// The caption area of a docked bar: a gripper or a caption bar, and the close button.
class CCoolBarCaption : public QWidget {
 public:
  explicit CCoolBarCaption(CCoolBar* bar) : QWidget(bar), m_bar(bar) {
    // Without tracking, moves arrive only while a button is held, and the close button would not
    // rise under the pointer.
    setMouseTracking(true);
    setObjectName(QStringLiteral("caption"));
  }

  // Down the left side (TRUE) or across the top.
  bool Vertical() const { return m_bar->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar); }

  // Painting and hit testing both use this rectangle, so they must not compute it separately. The
  // button sits at the top of a vertical caption and at the right end of a horizontal one: in a
  // caption 200 wide and 14 high it starts at x = 200 - 13 - 1 = 186.
  QRect CloseButtonRect() const {
    int s = CCoolBar::kCloseButtonSize;
    if (Vertical()) return QRect((width() - s) / 2, 1, s, s);
    return QRect(width() - s - 1, (height() - s) / 2, s, s);
  }

  QSize sizeHint() const override {
    // The thickness is 12 + 2 = 14 with a gripper and 12 + 6 = 18 with a caption bar; 40 is only a
    // nominal length, kept larger so that minimumSizeHint can tell the two apart.
    int s = CCoolBar::kGripperSize + (m_bar->m_bGripper ? 2 : 6);
    return Vertical() ? QSize(s, 40) : QSize(40, s);
  }
  QSize minimumSizeHint() const override {
    // The smaller side of the hint is the thickness. The least length is the button and its
    // margins, 13 + 2 = 15, or 0 when the bar gives up the room, so that the caption does not hold
    // a collapsed bar open.
    int s = sizeHint().width() < sizeHint().height() ? sizeHint().width() : sizeHint().height();
    int length = m_bar->KeepsCaptionRoom() ? CCoolBar::kCloseButtonSize + 2 : 0;
    return Vertical() ? QSize(s, length) : QSize(length, s);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!m_bar->ShowsCaptionParts()) return;
    QPainter p(this);
    QRect button = CloseButtonRect();
    if (m_bar->m_bGripper) {
      PaintGripper(p, button);
    } else {
      PaintCaption(p, button);
    }
    PaintCloseButton(p, button);
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && m_bar->ShowsCaptionParts() &&
        CloseButtonRect().contains(e->position().toPoint())) {
      m_pushed = true;
      update();
      return;
    }
    // An ignored event goes on to the parent; accepting it here would stop the bar from being
    // dragged by its caption.
    e->ignore();  // the dock widget drags and docks
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (m_pushed) {
      m_pushed = false;
      update();
      // The bar closes only when the button is let go over the close button, so sliding off it
      // before the release cancels the click.
      if (CloseButtonRect().contains(e->position().toPoint())) m_bar->OnCloseButton();
      return;
    }
    e->ignore();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    bool over = CloseButtonRect().contains(e->position().toPoint());
    // Repaints only when the pointer crosses the button's edge, not on each move.
    if (over != m_raised) {
      m_raised = over;
      update();
    }
    e->ignore();
  }
  void leaveEvent(QEvent*) override {
    m_raised = false;
    update();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->ignore(); }

 private:
  void PaintGripper(QPainter& p, const QRect& button) {
    QColor light = ToQColor(GetSysColor(COLOR_3DHIGHLIGHT));
    QColor shadow = ToQColor(GetSysColor(COLOR_3DSHADOW));
    auto raised = [&](QRect r) {
      p.setPen(light);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(shadow);
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    };
    if (Vertical()) {
      // The button starts at 1 and is 13 high, so the ridges start at 17, three pixels below it.
      // In a caption 14 wide they take x = 3 to 5 and 6 to 8.
      int top = button.top() + 16;
      int x = (width() - 7) / 2;
      raised(QRect(x, top, 3, height() - top - 2));
      raised(QRect(x + 3, top, 3, height() - top - 2));
    } else {
      int right = button.left() - 3;
      int y = (height() - 7) / 2;
      raised(QRect(2, y, right - 2, 3));
      raised(QRect(2, y + 3, right - 2, 3));
    }
  }

  void PaintCaption(QPainter& p, const QRect& button) {
    QRect area = Vertical() ? QRect(0, button.top() + 16, width(), height() - button.top() - 16)
                            : QRect(0, 0, button.left() - 3, height());
    QColor from = ToQColor(GetSysColor(COLOR_ACTIVECAPTION));
    QColor to = ToQColor(GetSysColor(COLOR_GRADIENTACTIVECAPTION));
    // 64 stripes from the caption colour to the gradient colour, left to right or
    // bottom to top.
    constexpr int kStripes = 64;
    // Each stripe is one pixel longer than its share and overlaps the next, so integer division
    // leaves no gaps: in an area 200 wide from x = 0, stripe 0 covers 0 to 3 and stripe 1 starts
    // at 3.
    for (int i = 0; i < kStripes; ++i) {
      auto mix = [&](int a, int b) { return a + (b - a) * i / kStripes; };
      QColor c(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
      if (Vertical()) {
        int y0 = area.bottom() - area.height() * (i + 1) / kStripes;
        int y1 = area.bottom() - area.height() * i / kStripes;
        p.fillRect(QRect(area.left(), y0, area.width(), y1 - y0 + 1), c);
      } else {
        int x0 = area.left() + area.width() * i / kStripes;
        int x1 = area.left() + area.width() * (i + 1) / kStripes;
        p.fillRect(QRect(x0, area.top(), x1 - x0 + 1, area.height()), c);
      }
    }
    QFont font(ToQString(m_bar->m_captionFontName));
    // Scales the point size against the screen's resolution, so that the text keeps its height of
    // 12.8 pixels: 9.6 points at 96 dpi, 7.68 at 120 dpi. The lower bound of 1 keeps the divisor
    // from being zero.
    font.setPointSizeF(9.6 * 96.0 / std::max(1.0, logicalDpiY() * 1.0));
    p.setFont(font);
    p.setPen(ToQColor(GetSysColor(COLOR_CAPTIONTEXT)));
    p.setClipRect(area);
    if (Vertical()) {
      p.save();
      // With the origin at the bottom left and a quarter turn back, the text runs upwards; the
      // text rectangle therefore takes the area's height as its width.
      p.translate(area.left() + 1, area.bottom() - 3);
      p.rotate(-90);
      p.drawText(QRect(0, 0, area.height(), area.width()), Qt::AlignLeft | Qt::AlignVCenter,
                 m_bar->windowTitle());
      p.restore();
    } else {
      p.drawText(area.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_bar->windowTitle());
    }
    // The clip leaves out the close button, which paintEvent draws next with the same painter.
    p.setClipping(false);
  }

  void PaintCloseButton(QPainter& p, const QRect& r) {
    QColor light = ToQColor(GetSysColor(COLOR_3DHIGHLIGHT));
    QColor shadow = ToQColor(GetSysColor(COLOR_3DSHADOW));
    // The button has an edge only under the pointer or while pressed; pressed wins over raised and
    // swaps the two colours, so that it looks sunk.
    if (m_pushed || m_raised) {
      QColor topLeft = m_pushed ? shadow : light;
      QColor bottomRight = m_pushed ? light : shadow;
      p.setPen(topLeft);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(bottomRight);
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    }
    // The close glyph.
    p.setPen(QPen(ToQColor(GetSysColor(COLOR_BTNTEXT)), 1.5));
    p.setRenderHint(QPainter::Antialiasing);
    QRectF g = QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5);
    p.drawLine(g.topLeft(), g.bottomRight());
    p.drawLine(g.topRight(), g.bottomLeft());
    p.setRenderHint(QPainter::Antialiasing, false);
  }

  CCoolBar* m_bar;
  bool m_pushed = false;
  bool m_raised = false;
};

CCoolBar::CCoolBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent)
    : QDockWidget(ToQString(title), parent), m_id(id), m_defaultSize(defaultSize) {
  CDialog::SetControlId(this, id);
  m_captionFontName = DefaultFontName();
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  m_caption = MakeQtChild<CCoolBarCaption>(this);
  setTitleBarWidget(m_caption);
  connect(this, &QDockWidget::dockLocationChanged, this, &CCoolBar::OnDockAreaChanged);
  connect(this, &QDockWidget::topLevelChanged, this, &CCoolBar::OnFloatingChanged);
  // The caption draws the title itself, so it has to repaint when the title changes.
  connect(this, &QDockWidget::windowTitleChanged, this, [this] {
    if (m_caption) m_caption->update();
  });
}

BOOL CCoolBar::IsHorzDocked() const {
  // m_area keeps the last docked side while the bar floats, so floating is tested first.
  return !isFloating() && (m_area == Qt::TopDockWidgetArea || m_area == Qt::BottomDockWidgetArea);
}

QWidget* CCoolBar::CaptionWidget() const { return isFloating() ? nullptr : m_caption.data(); }

QSize CCoolBar::sizeHint() const { return m_defaultSize; }

void CCoolBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  // Only a size the user gives (dragging a bar's edge, the button held) is the bar's own:
  // the frame stretches a bar into the room a hidden neighbour left, and that room is the
  // neighbour's again when it comes back.
  if (isVisible() && !isFloating() && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
    m_draggedSize = size();
}

void CCoolBar::SetClient(QWidget* client) { setWidget(client); }

void CCoolBar::UpdateCaption() {
  if (!m_caption) return;
  // The layout has to ask for minimumSizeHint again; a repaint alone would keep the old room.
  m_caption->updateGeometry();
  m_caption->update();
}

void CCoolBar::OnDockAreaChanged(Qt::DockWidgetArea area) {
  m_area = area;
  bool horizontal = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
  // CCoolBarCaption::Vertical reads this flag, so it is set before the caption is measured again.
  setFeatures(features().setFlag(QDockWidget::DockWidgetVerticalTitleBar, horizontal));
  if (m_caption) m_caption->updateGeometry();
}

void CCoolBar::OnFloatingChanged(bool floating) {
  // A floating bar has the floating frame's caption; the gripper or caption returns
  // when it docks again.
  setTitleBarWidget(floating ? nullptr : m_caption.data());
  // The caption is hidden, not deleted, so that the same widget can return when the bar docks.
  if (m_caption) m_caption->setVisible(!floating);
}

CNoteBar::CNoteBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent)
    : CCoolBar(title, defaultSize, id, parent) {
  m_bGripper = FALSE;
  m_edit = MakeQtChild<QPlainTextEdit>(this);
  CDialog::SetControlId(m_edit, IDC_NOTE_EDIT);
  QFont font = m_edit->font();
  font.setPixelSize(14);
  m_edit->setFont(font);
  SetClient(m_edit);
  // A note of three lines shows whole: a line as high as the edit lays out Chinese text,
  // whose glyphs may come from a taller font than the edit's own.
  QTextLayout sample(QString::fromUtf8("说明Ag"), font);
  sample.beginLayout();
  const QTextLine line = sample.createLine();
  sample.endLayout();
  const int lines =
      3 * static_cast<int>(std::ceil(std::max<qreal>(line.height(), QFontMetrics(font).lineSpacing())));
  // Adds the document margin and the frame on both sides and 2 pixels to spare. With lines of
  // 18.4, a margin of 4 and a frame of 1 that is 57 + 8 + 2 + 2 = 69; a default height already
  // above that stays.
  KeepDefaultHeightAtLeast(lines + 2 * static_cast<int>(std::ceil(m_edit->document()->documentMargin())) +
                           2 * m_edit->frameWidth() + 2);
}

CImageBar::CImageBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent)
    : CCoolBar(title, defaultSize, id, parent) {
  m_bGripper = FALSE;
  m_pBox = MakeQtChild<CPictureBoxStatic>(this);
  CDialog::SetControlId(m_pBox, 65535);
  m_pBox->m_menuIndex = 1;
  m_pBox->m_alwaysFill = TRUE;
  SetClient(m_pBox);
}

void CImageBar::ShowPicture(const CString& picture, const CString& fieldName, const CString& filesFolder) {
  // The three values belong together and are set before the repaint is asked for, so that a new
  // picture is not drawn with the previous one's field or folder.
  m_pBox->m_picture = picture;
  m_pBox->m_fieldName = fieldName;
  m_pBox->m_filesFolder = filesFolder;
  m_pBox->update();
}

namespace {

// The client of a bar whose window does not exist yet: a plain area that keeps room, so
// the bar never shows as a sliver with nothing in it.
QWidget* MakeEmptyClient(QWidget* bar, QSize defaultSize) {
  auto* client = MakeQtChild<QWidget>(bar);
  // A plain child widget paints no background of its own unless told to.
  client->setAutoFillBackground(true);
  client->setBackgroundRole(QPalette::Base);
  // Half the default size each way: a bar of 200 by 120 keeps at least 100 by 60 for its client.
  client->setMinimumSize(defaultSize.width() / 2, defaultSize.height() / 2);
  return client;
}

}  // namespace

CGridBar::CGridBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent)
    : CCoolBar(title, defaultSize, id, parent) {
  m_bGripper = FALSE;
  SetClient(MakeEmptyClient(this, defaultSize));
}

void CGridBar::SetGrid(QWidget* grid) {
  // The old client is read before SetClient, after which widget() returns the new one. It is
  // deleted once control is back in the event loop, as it may still be handling an event; setting
  // the same grid again deletes nothing. The first call removes the empty client this way.
  QWidget* old = widget();
  m_pGrid = grid;
  SetClient(grid);
  if (old != nullptr && old != grid) old->deleteLater();
}

CFindBar::CFindBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent)
    : CCoolBar(title, defaultSize, id, parent) {
  m_bGripper = FALSE;
  m_pForm = MakeQtChild<CFindReplaceDlg>(CFindReplaceDlg::IDD_BAR, this);
  SetClient(m_pForm);
  // Created and shown as the bar's child: its opening fills the comparisons and the
  // histories, whether or not the bar shows yet.
  m_pForm->show();
}
