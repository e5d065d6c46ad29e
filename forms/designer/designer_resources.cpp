#include "forms/designer/designer_resources.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <cassert>
#include <map>

#include "forms/designer/designer_ids.h"
#include "forms/model/system_look.h"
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

namespace {

// The resource `kind`_`id`.txt of this library, parsed on first use and kept.
template <class Data>
const Data& ParsedResource(const char* kind, UINT id, bool (*parse)(std::string_view, Data&, std::string&)) {
  static std::map<UINT, Data> kept;
  auto found = kept.find(id);
  if (found != kept.end()) return found->second;
  Data data;
  std::string error;
  [[maybe_unused]] const bool parsed =
      parse(ReadResource(QStringLiteral("%1_%2.txt").arg(QLatin1String(kind)).arg(id)), data, error);
  assert(parsed && "a designer resource does not parse");
  return kept.emplace(id, std::move(data)).first->second;
}

}  // namespace

const MenuData& DesignerMenu(UINT id) { return ParsedResource<MenuData>("menu", id, ParseMenuData); }

const AcceleratorTable& DesignerAccelerators(UINT id) {
  return ParsedResource<AcceleratorTable>("accel", id, ParseAcceleratorTable);
}

const ToolBarData& DesignerToolBar(UINT id) { return ParsedResource<ToolBarData>("toolbar", id, ParseToolBarData); }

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
