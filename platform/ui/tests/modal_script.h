#pragma once
// Scripts for modal dialogs in offscreen tests: act on a dialog once it is up, and on a
// nested dialog (found by its id, its object name) once that shows.

#include <QTimer>
#include <functional>

#include "platform/base/types.h"

class QDialog;

// Runs `action` on the next modal dialog with object name `id` once it shows. A watcher
// still waiting when its test ends is dropped, so it never acts on a later test's dialog.
void WhenDialogShows(UINT id, std::function<void(QDialog*)> action);
// The same, once the dialog is also `ready` (a dialog that asks questions of its own as
// it opens is ready once they are answered).
void WhenDialogShows(UINT id, std::function<bool(QDialog*)> ready, std::function<void(QDialog*)> action);

// Runs `steps` once `dialog` is up (closing it with reject when they leave it open) and
// returns DoModal's result.
template <class Dialog>
int RunModal(Dialog& dialog, std::function<void()> steps) {
  QTimer::singleShot(0, &dialog, [&dialog, steps] {
    steps();
    if (dialog.isVisible()) dialog.reject();
  });
  return dialog.DoModal();
}
