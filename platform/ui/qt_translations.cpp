#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

std::unique_ptr<QTranslator> InstallQtTranslations() {
  // Qt's dialogs write dates, sizes and numbers as the program's locale says; the
  // program's own texts and formats do not go through QLocale.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  QCoreApplication::installTranslator(translator.get());
  return translator;
}
