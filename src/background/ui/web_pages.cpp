#include "background/ui/web_pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

// Where this program is built: a test program elsewhere in the build folder finds the module.
#ifndef TAVLO_BUILD_FOLDER
#define TAVLO_BUILD_FOLDER ""
#endif
// Where an installed program keeps its private libraries, from the installation's root.
#ifndef TAVLO_PRIVATE_LIBDIR
#define TAVLO_PRIVATE_LIBDIR "lib/tavlo"
#endif

namespace tavlo {

WebPagesModule loadWebPages(const QStringList &folders) {
    WebPagesModule module;
    // The web engine needs shared OpenGL contexts, which only a program that asked for them
    // before its application existed has; without them its first page would crash.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        module.problem = QStringLiteral("共有の OpenGL コンテキストなしで起動されました");
        return module;
    }
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(kWebPagesModuleName);
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: its pages live until the program ends.
        auto *library = new QLibrary(path);
        auto entry = reinterpret_cast<WebPagesEntry>(library->resolve(kWebPagesEntryName));
        if (!entry) {
            module.problem = library->errorString();
            delete library;
            continue;
        }
        module.pages = entry(kWebPagesVersion);
        if (module.pages) {
            module.problem.clear();
            return module;
        }
        module.problem = path + QStringLiteral(" は別の版のものです");
    }
    if (module.problem.isEmpty())
        module.problem = QLatin1String(kWebPagesModuleName) +
                         QStringLiteral(" が見つかりません: ") + folders.join(QStringLiteral(", "));
    return module;
}

QStringList webPagesFolders() {
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folders << QDir::cleanPath(program + QStringLiteral("/../" TAVLO_PRIVATE_LIBDIR))
                << program;
    }
    const QString built = QStringLiteral(TAVLO_BUILD_FOLDER);
    if (!built.isEmpty())
        folders << built;
    folders.removeDuplicates();
    return folders;
}

const WebPagesModule &sharedWebPages() {
    static const WebPagesModule module = loadWebPages(webPagesFolders());
    return module;
}

} // namespace tavlo
