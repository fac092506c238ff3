// Qt's own translations, loaded for the language of the interface texts.
#include "ui/main/QtTranslations.h"

#include "ui/widgets/QtText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace qb::ui {
namespace {

std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool InstallQtTranslations(const QString& localeName)
{
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (localeName.isEmpty() || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    // "qt_<locale>" is the catalogue that pulls in qtbase and the other modules' files.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qt_") + localeName, folder) &&
        !translator->load(QStringLiteral("qtbase_") + localeName, folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

QString InterfaceQtLocale()
{
    return Text(ResourceSection::Dialog, "QtTranslations");
}

} // namespace qb::ui
