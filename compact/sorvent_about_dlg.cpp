/*
 * Builds the about box in code: a 32 by 32 icon beside the version text, with the buttons below,
 * its texts loaded from the string table by id.
 */
#include "compact/sorvent_about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "compact/compact_ids.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

CSorventAboutDlg::CSorventAboutDlg(const QIcon& icon, QWidget* parent)
    : CDialog(IDD_SORVENT_ABOUTBOX, parent) {
  setWindowTitle(ToQString(LoadResString(IDS_SORVENT_ABOUT_CAPTION)));
  if (parent != nullptr) setFont(parent->font());
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  // Made without a parent; addLayout below hands it and its labels to the dialog.
  auto* row = MakeQtChild<QHBoxLayout>();
  auto* picture = MakeQtChild<QLabel>();
  SetControlId(picture, IDR_SORVENT_ICON);
  picture->setPixmap(icon.pixmap(32, 32));
  row->addWidget(picture);
  row->addSpacing(12);
  row->addWidget(MakeQtChild<QLabel>(ToQString(LoadResString(IDS_SORVENT_VERSION))), 1);
  layout->addLayout(row);
  layout->addWidget(CreateOkCancelButtons(false));
}
