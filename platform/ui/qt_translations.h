#pragma once
// Qt's own texts (file dialogs, standard buttons, "replace?" questions) and formats (the
// dates and sizes of its dialogs) in Chinese, as the programs speak, whatever the system's
// language.

#include <QTranslator>
#include <memory>

// Makes Chinese (China) the default locale of Qt's classes, loads Qt's Chinese translation
// and installs it in the application; the caller keeps the translator for as long as it
// stays installed. Null when the translations are not installed: Qt's texts then stay as
// they are (its formats are Chinese all the same).
std::unique_ptr<QTranslator> InstallQtTranslations();
