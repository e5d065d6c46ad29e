/*
 * Paints a picture file in the chosen display mode and turns mouse clicks into changes of picture
 * or mode. With a field name set, a press opens a menu whose commands reach RunCommand; without
 * one, a double-click switches the mode directly. Painting reads the public members afresh each
 * time, so code setting them from outside has to call update() itself.
 */
#include "forms/runtime/picture_box.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "controls/picture_cache.h"
#include "forms/designer/designer_ids.h"
#include "forms/designer/designer_resources.h"
#include "forms/designer/wnd_paint.h"
#include "forms/designer/wnd_property_pages.h"
#include "model/text_utils.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/menu_builder.h"

namespace {
constexpr UINT IDS_CONFIRM_DELETE = 34274;
}  // namespace

CPictureBoxStatic::CPictureBoxStatic(QWidget* parent) : QWidget(parent) {
  for (UINT id : {ID_SET_PICTURE, ID_DELETE_PICTURE, ID_MODE_FIT, ID_MODE_SCALED, ID_MODE_STRETCHED})
    MapCommand(id, [this, id] { RunCommand(id); });
}

const MenuData& CPictureBoxStatic::Menus() { return DesignerMenu(IDR_PICTURE_BOX_MENU); }

CString CPictureBoxStatic::ResolvedPath() const { return ResolvePicturePath(m_filesFolder, m_picture); }

void CPictureBoxStatic::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  CDC dc(&painter);
  const CRect client(0, 0, width(), height());
  if (m_picture.IsEmpty()) {
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    return;
  }
  const CString path = ResolvedPath();
  // When the file exists and m_alwaysFill is off, nothing is filled, and what the picture leaves
  // uncovered keeps the background behind the box.
  if (m_alwaysFill || !FileExists(path)) dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
  const std::shared_ptr<CPictureObject> picture = LoadCachedPicture(path);
  if (!picture) return;
  switch (m_displayMode) {
    case kCentered: picture->DrawCentered(&dc, client); break;
    case kTiled: picture->DrawTiled(&dc, client); break;
    case kStretched: picture->Render(&dc, client); break;
    case kScaled: picture->DrawScaled(&dc, client); break;
    // Takes kFit and any value outside the five modes.
    default: picture->DrawFit(&dc, client); break;
  }
}

void CPictureBoxStatic::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (m_fieldName.IsEmpty() || !m_menuAllowed) return;
  const MenuData& menus = Menus();
  // An index outside the menu's pop-ups shows nothing.
  if (m_menuIndex < 0 || m_menuIndex >= static_cast<int>(menus.size())) return;
  std::unique_ptr<QMenu> menu(
      BuildPopupMenu(menus[static_cast<std::size_t>(m_menuIndex)].items, this, nullptr));
  RunMenu(*menu, event->globalPosition().toPoint());
}

void CPictureBoxStatic::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_fieldName.IsEmpty()) {
    // Any mode but kFit goes to kFit first: a stretched box becomes fitted, then scaled, then
    // fitted again.
    m_displayMode = m_displayMode == kFit ? kScaled : kFit;
    update();
  }
  // Qt's default turns a double-click into a press, which would open the menu.
  event->accept();
}

void CPictureBoxStatic::RunCommand(UINT id) {
  switch (id) {
    case ID_SET_PICTURE:
      // Picking needs the folder, so without one the user gets a message and the picture stays.
      if (m_filesFolder.IsEmpty()) {
        AfxMessageBox(IDS_SAVE_FILE_FIRST);
        return;
      }
      PickPicture(this, m_filesFolder, m_picture);
      break;
    case ID_DELETE_PICTURE:
      if (AfxMessageBox(IDS_CONFIRM_DELETE, MB_YESNO) != IDYES) return;
      // Only the name held here is cleared; the picture file itself is not touched.
      m_picture.Empty();
      break;
    case ID_MODE_FIT: m_displayMode = kFit; break;
    case ID_MODE_SCALED: m_displayMode = kScaled; break;
    case ID_MODE_STRETCHED: m_displayMode = kStretched; break;
    // An unknown id changes nothing, so it skips the repaint.
    default: return;
  }
  update();
}
