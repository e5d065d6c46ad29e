/*
 * Serves the grid's dialog texts through one lazily built table and its other files as raw bytes,
 * with a shared run-once step that registers the Qt resources behind both.
 */
#include "grid/grid_dialog_text.h"

#include <QFile>

#include "platform/ui/dialog_text.h"

// The resources' initialiser is declared at namespace scope, as the resource compiler
// defines it.
static void InitGridResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(grid);
}

namespace {

const CDialogTextTable& Texts() {
  static const CDialogTextTable texts(QStringLiteral(":/grid/dialog_text.txt"), InitGridResources);
  return texts;
}

}  // namespace

QString GridDialogText(UINT dialogId, const char* key) { return Texts().Get(dialogId, key); }

QString GridDialogText(UINT dialogId, UINT controlId) { return Texts().Get(dialogId, controlId); }

QByteArray GridResourceFile(const char* name) {
  // A file may be asked for before any text, so this path registers the resources itself.
  InitGridResources();
  QFile file(QStringLiteral(":/grid/") + QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
