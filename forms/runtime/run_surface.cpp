/*
 * Paints the background of a window or tab page and settles which child controls let it show
 * through. SetPicture restyles the children already present and childEvent those that come later,
 * so picture and controls may arrive in either order. The surface is also the owner its grids
 * report to, and hands a newly focused record on through m_onRecordFocus.
 */
#include "forms/runtime/run_surface.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

#include "controls/picture_cache.h"
#include "forms/designer/wnd_paint.h"
#include "forms/model/wnd_design_data.h"
#include "model/text_utils.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"

CWndRunSurface::CWndRunSurface(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }

void CWndRunSurface::SetPicture(const CString& picture, const CString& filesFolder, int mode) {
  m_picture = picture;
  m_filesFolder = filesFolder;
  m_mode = mode;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) StyleChild(child);
  update();
}

void CWndRunSurface::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  CDC dc(&painter);
  const CRect client(0, 0, width(), height());
  // Filled first, because the constructor turned Qt's own background off and the picture may be
  // missing or leave parts uncovered.
  dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
  if (m_picture.IsEmpty()) return;
  const std::shared_ptr<CPictureObject> picture =
      LoadCachedPicture(ResolvePicturePath(m_filesFolder, m_picture));
  if (!picture) return;
  switch (m_mode) {
    case CWndDesignData::kPictureCentered: picture->DrawCentered(&dc, client); break;
    case CWndDesignData::kPictureTiled: picture->DrawTiled(&dc, client); break;
    case CWndDesignData::kPictureStretched: picture->Render(&dc, client); break;
    case CWndDesignData::kPictureScaledTopLeft: picture->DrawScaled(&dc, client); break;
    default: picture->DrawFit(&dc, client); break;
  }
}

void CWndRunSurface::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // Waits for polishing, as a child just added is still under construction and cannot yet be
  // recognised as a label or button.
  if (event->type() == QEvent::ChildPolished) {
    if (auto* child = qobject_cast<QWidget*>(event->child())) StyleChild(child);
  }
}

void CWndRunSurface::StyleChild(QWidget* child) const {
  // A picture whose file is not found counts as none, so the controls keep their own background.
  const bool picture = !m_picture.IsEmpty() && FileExists(ResolvePicturePath(m_filesFolder, m_picture));
  const bool seeThrough = qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child) ||
                          qobject_cast<QGroupBox*>(child);
  if (!seeThrough) return;
  // Buttons keep their face; labels, check boxes, radio buttons and frames let the
  // picture through.
  if (child->inherits("QPushButton")) return;
  child->setAutoFillBackground(!picture);
}

LRESULT CWndRunSurface::OnGridNotify(CGridCtrl* /*grid*/, NMHDR* /*hdr*/) { return 0; }

void CWndRunSurface::OnGridMessage(CGridCtrl* /*grid*/, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
  // For this message lParam carries the record number.
  if (message == WM_GRID_FOCUSRECORD && m_onRecordFocus) m_onRecordFocus(static_cast<int>(lParam));
}
