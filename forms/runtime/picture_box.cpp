#include "forms/runtime/picture_box.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "controls/picture_cache.h"
#include "forms/designer/wnd_paint.h"
#include "forms/designer/wnd_property_pages.h"
#include "model/text_utils.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"

namespace {
constexpr UINT IDS_CONFIRM_DELETE = 34274;
constexpr UINT IDS_SAVE_FILE_FIRST = 34298;
}  // namespace

CPictureBoxStatic::CPictureBoxStatic(QWidget* parent) : QWidget(parent) {}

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
  if (m_alwaysFill || !FileExists(path)) dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
  const std::shared_ptr<CPictureObject> picture = LoadCachedPicture(path);
  if (!picture) return;
  switch (m_displayMode) {
    case kCentered: picture->DrawCentered(&dc, client); break;
    case kTiled: picture->DrawTiled(&dc, client); break;
    case kStretched: picture->Render(&dc, client); break;
    case kScaled: picture->DrawScaled(&dc, client); break;
    default: picture->DrawFit(&dc, client); break;
  }
}

void CPictureBoxStatic::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (m_fieldName.IsEmpty() || !m_menuAllowed) return;
  QMenu menu(this);
  auto add = [&](UINT id, const char* text) {
    QAction* action = menu.addAction(QString::fromUtf8(text));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  };
  if (m_menuIndex == 0) {
    add(ID_SET_PICTURE, "设置图片");
    add(ID_DELETE_PICTURE, "删除图片");
  } else {
    add(ID_MODE_FIT, "自动显示");
    add(ID_MODE_SCALED, "拉伸显示1");
    add(ID_MODE_STRETCHED, "拉伸显示2");
  }
  menu.exec(event->globalPosition().toPoint());
}

void CPictureBoxStatic::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_fieldName.IsEmpty()) {
    m_displayMode = m_displayMode == kFit ? kScaled : kFit;
    update();
  }
  // Qt's default turns a double-click into a press, which would open the menu.
  event->accept();
}

void CPictureBoxStatic::RunCommand(UINT id) {
  switch (id) {
    case ID_SET_PICTURE:
      if (m_filesFolder.IsEmpty()) {
        AfxMessageBox(IDS_SAVE_FILE_FIRST);
        return;
      }
      PickPicture(this, m_filesFolder, m_picture);
      break;
    case ID_DELETE_PICTURE:
      if (AfxMessageBox(IDS_CONFIRM_DELETE, MB_YESNO) != IDYES) return;
      m_picture.Empty();
      break;
    case ID_MODE_FIT: m_displayMode = kFit; break;
    case ID_MODE_SCALED: m_displayMode = kScaled; break;
    case ID_MODE_STRETCHED: m_displayMode = kStretched; break;
    default: return;
  }
  update();
}
