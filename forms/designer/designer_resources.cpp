#include "forms/designer/designer_resources.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <cassert>
#include <map>

#include "forms/designer/designer_ids.h"
#include "forms/model/system_look.h"
#include "forms/model/wnd_def_grid.h"
#include "platform/base/string_table.h"
#include "platform/ui/colors.h"
#include "platform/ui/dialog_text.h"
#include "platform/ui/qt_text.h"

void InitDesignerResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(designer);
}

namespace {

const CDialogTextTable& Texts() {
  static const CDialogTextTable texts(QStringLiteral(":/forms_designer/dialog_text.txt"),
                                      InitDesignerResources);
  return texts;
}

std::string ReadResource(const QString& name) {
  InitDesignerResources();
  QFile file(QStringLiteral(":/forms_designer/") + name);
  [[maybe_unused]] const bool opened = file.open(QIODevice::ReadOnly);
  assert(opened && "a designer resource is missing");
  return file.readAll().toStdString();
}

}  // namespace

QString DesignerText(UINT dialogId, const char* key) { return Texts().Get(dialogId, key); }

QString DesignerText(UINT dialogId, UINT controlId) { return Texts().Get(dialogId, controlId); }

QString DesignerString(UINT stringId) { return ToQString(LoadResString(stringId)); }

CString GridSourceText(const CString& fieldName) {
  return fieldName == CWndDefGrid::kThisTable ? LoadResString(IDS_OWN_TABLE_GRID) : fieldName;
}

const MenuData& DesignerMenu(UINT id) {
  static std::map<UINT, MenuData> menus;
  auto found = menus.find(id);
  if (found != menus.end()) return found->second;
  MenuData data;
  std::string error;
  [[maybe_unused]] const bool parsed =
      ParseMenuData(ReadResource(QStringLiteral("menu_%1.txt").arg(id)), data, error);
  assert(parsed && "a designer menu does not parse");
  return menus.emplace(id, std::move(data)).first->second;
}

const ToolBarData& DesignerToolBar(UINT id) {
  static std::map<UINT, ToolBarData> bars;
  auto found = bars.find(id);
  if (found != bars.end()) return found->second;
  ToolBarData data;
  std::string error;
  [[maybe_unused]] const bool parsed =
      ParseToolBarData(ReadResource(QStringLiteral("toolbar_%1.txt").arg(id)), data, error);
  assert(parsed && "a designer tool bar does not parse");
  return bars.emplace(id, std::move(data)).first->second;
}

void InitWndSystemLookFromStyle() {
  static bool done = false;
  if (done || !qApp) return;
  done = true;
  WndSystemLook look = GetWndSystemLook();
  look.buttonFace = GetSysColor(COLOR_BTNFACE);
  if (QStyle* style = QApplication::style()) {
    const int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (extent > 0) look.vScrollWidth = look.vScrollHeight = extent;
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
    if (caption > 0) look.captionHeight = caption;
  }
  SetWndSystemLook(look);
}
