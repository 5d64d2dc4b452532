// Writes the desktop files that `cmake --install` and the package put under
// share/: the desktop entry, the shared-mime-info package and the document
// icons, from the same functions that write them per user when the
// association command runs, so both declare the same file types; and the
// program's icon, as SVG and rendered to PNG at the hicolor theme's sizes;
// and the AppStream metadata, its media types filled in from the same table.
//
//   folivex_desktopfiles <program icon.svg> <id>.metainfo.xml.in <output folder>
//
// The output folder gets the tree as it lies under share/.
#include "settings/desktopfiles.h"
#include "settings/associations.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

const int PngSizes[] = {16, 32, 48, 64, 128, 256};

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "folivex_desktopfiles: %s\n", qPrintable(message));
    std::exit(1);
}

void write(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        fail(path + QStringLiteral(": cannot create its folder"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        fail(path + QStringLiteral(": ") + file.errorString());
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(path + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

QByteArray png(QSvgRenderer& icon, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    icon.render(&painter);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) fail(QStringLiteral("cannot encode a PNG"));
    return bytes;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4)
        fail(QStringLiteral("usage: folivex_desktopfiles <program icon.svg> "
                            "<metadata>.metainfo.xml.in <output folder>"));
    const QString iconSource = QString::fromLocal8Bit(argv[1]);
    const QString metainfoSource = QString::fromLocal8Bit(argv[2]);
    const QDir out(QString::fromLocal8Bit(argv[3]));

    // The AppStream metadata names the same types as the entry.
    const QByteArray metainfoTemplate = readAll(metainfoSource);
    const std::optional<QByteArray> metainfo = withMediaTypes(metainfoTemplate, allAssociations());
    if (!metainfo)
        fail(metainfoSource + QStringLiteral(": no line of its own that reads ") +
             QString::fromLatin1(MediaTypesMark));
    QString metainfoName = QFileInfo(metainfoSource).fileName();
    if (metainfoName.endsWith(QLatin1String(".in"))) metainfoName.chop(3);
    write(out.filePath(QStringLiteral("metainfo/") + metainfoName), *metainfo);

    // The installed entry starts the program found on the PATH.
    write(out.filePath(QStringLiteral("applications/") + DesktopFileId),
          desktopEntry(QStringLiteral("folivex"), mimeTypesOf(allAssociations()),
                       FileUse::Installed));
    write(out.filePath(QStringLiteral("mime/packages/folivex.xml")),
          mimePackage(allAssociations(), FileUse::Installed));
    for (IconKind kind : iconsOf(allAssociations()))
        write(out.filePath(QStringLiteral("icons/hicolor/scalable/mimetypes/") + iconName(kind) +
                           QStringLiteral(".svg")),
              iconSvg(kind, FileUse::Installed));

    const QByteArray svg = readAll(iconSource);
    QSvgRenderer icon(svg);
    if (!icon.isValid()) fail(iconSource + QStringLiteral(": not an SVG picture"));
    const QString appIcon = QStringLiteral("/apps/") + ApplicationIconName;
    write(out.filePath(QStringLiteral("icons/hicolor/scalable") + appIcon + QStringLiteral(".svg")),
          svg);
    for (int size : PngSizes)
        write(out.filePath(QStringLiteral("icons/hicolor/%1x%1").arg(size) + appIcon +
                           QStringLiteral(".png")),
              png(icon, size));
    return 0;
}
