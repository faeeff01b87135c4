// Presenting a folder: making the on-screen cards of N card files, against only reading and
// parsing the same files in the same run (the floor presentation cannot go below). A folder of
// picture cards is also set against decoding its thumbnails whole with libjpeg, which is what
// showing them cost before cards decoded only the size they show.
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 build/bench/desk/bench_present

#include "bench_cards.h"
#include "bench_present_folder.h"
#include "desk/card_files.h"
#include "desk/card_format.h"
#include "desk/desk_fonts.h"
#include "files/text_file.h"
#include "desk/ui/card_views.h"
#include "images/bitmap.h"
#include "images/jpeg_codec.h"
#include "images/picture_files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tavlo;

namespace {

enum class Pictures { None, Flat, Textured };

void makeFolder(const QString &dir, int count, Pictures pictures) {
    if (pictures != Pictures::None) {
        QDir(dir).mkpath("NAIL");
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            const Bitmap b = pictures == Pictures::Flat
                                 ? Bitmap(800, 600, Bgr{std::uint8_t(i), 120, 200})
                                 : bench::texturedPicture(i);
            savePicture(b, dir + "/NAIL/~" + name);
        }
    }
    for (int i = 0; i < count; ++i) {
        CardRecord r = bench::benchCard(i);
        r.S1 = pictures != Pictures::None ? QStringLiteral("p%1.jpg").arg(i) : QString();
        bench::writeBenchCard(dir + '/', r, i);
    }
}

double readOnlyMs(const QString &dir) {
    QElapsedTimer t;
    t.start();
    int records = 0;
    const QStringList names = QDir(dir).entryList({"*.txt"}, QDir::Files, QDir::Name);
    for (const QString &n : names) {
        QString text;
        if (readTextFile(dir + '/' + n, &text))
            records += int(parseCardText(joinedLines(text)).size());
    }
    Q_ASSERT(records == names.size());
    return t.nsecsElapsed() / 1e6;
}

// Reads and decodes every thumbnail of the folder at full scale.
double fullDecodeMs(const QString &dir) {
    QElapsedTimer t;
    t.start();
    const QStringList names = QDir(dir + "/NAIL").entryList({"*.jpg"}, QDir::Files, QDir::Name);
    int decoded = 0;
    for (const QString &n : names) {
        QFile file(dir + "/NAIL/" + n);
        if (file.open(QIODevice::ReadOnly) && decodeJpeg(file.readAll()).ok())
            ++decoded;
    }
    Q_ASSERT(decoded == names.size());
    return t.nsecsElapsed() / 1e6;
}

double presentMs(const QString &dir) {
    return bench::presentFolderMs(dir);
}

void run(const char *label, int count, Pictures kind) {
    const bool pictures = kind != Pictures::None;
    QTemporaryDir tmp;
    makeFolder(tmp.path(), count, kind);
    readOnlyMs(tmp.path()); // warm the file cache
    double best[3] = {1e18, 1e18, 1e18};
    for (int round = 0; round < 3; ++round) {
        best[0] = std::min(best[0], readOnlyMs(tmp.path()));
        best[1] = std::min(best[1], presentMs(tmp.path()));
        if (pictures)
            best[2] = std::min(best[2], fullDecodeMs(tmp.path()));
    }
    std::printf("%-32s read+parse %8.1f ms   present %8.1f ms   ratio %6.1f\n", label, best[0],
                best[1], best[1] / best[0]);
    if (pictures)
        std::printf("%-32s full-scale decode of the thumbnails %8.1f ms   present/decode %6.2fx\n",
                    label, best[2], best[1] / best[2]);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    installFontSubstitutes();
    run("1000 cards without pictures", 1000, Pictures::None);
    run("100 cards with 600-px thumbnails", 100, Pictures::Flat);
    run("100 cards, photo-like thumbnails", 100, Pictures::Textured);
    return 0;
}
