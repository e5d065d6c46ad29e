#pragma once
// Qt's own texts (file dialogs, standard buttons, "replace?" questions) in Chinese, as the
// programs speak, whatever the system's language.

#include <QTranslator>
#include <memory>

// Loads Qt's Chinese translation and installs it in the application; the caller keeps the
// translator for as long as it stays installed. Null when the translations are not
// installed: Qt's texts then stay as they are.
std::unique_ptr<QTranslator> InstallQtTranslations();
