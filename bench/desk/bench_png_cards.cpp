// Presenting picture cards made from screenshots: 20 PNG screenshots of 2560 x 1440 as enlarge
// cards, each shown from its PNG thumbnail, against the same pictures saved as JPEG and shown
// from their JPEG thumbnails, in the same run. PNG cards shown from the full pictures (what they
// cost without thumbnails) are printed beside them. Making the thumbnails is timed as well.
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 build-bench/bench/desk/bench_png_cards

#include "bench_cards.h"
#include "bench_present_folder.h"
#include "desk/card_files.h"
#include "desk/desk_fonts.h"
#include "desk/ui/card_views.h"
#include "images/picture_files.h"
#include "images/thumbnails.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tavlo;

namespace {

constexpr int kPictures = 20;
constexpr int kRounds = 5;

// A screenshot of a desktop: flat window areas, title bars, lines of text, a gradient and a
// photo-like region, different for every seed.
QImage screenshot(int seed) {
    QImage image(2560, 1440, QImage::Format_RGB32);
    image.fill(QColor(40 + seed * 3, 70, 110));
    QPainter p(&image);
    QLinearGradient sky(0, 0, 2560, 1440);
    sky.setColorAt(0, QColor(30, 60 + seed, 120));
    sky.setColorAt(1, QColor(200, 120, 60 + seed * 4));
    p.fillRect(image.rect(), sky);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    p.setFont(font);
    for (int w = 0; w < 3; ++w) {
        const QRect frame(120 + w * 760 + seed * 7, 100 + w * 180, 1100, 900);
        p.fillRect(frame, QColor(246, 246, 246));
        p.fillRect(QRect(frame.topLeft(), QSize(frame.width(), 44)), QColor(60, 90, 160));
        p.setPen(Qt::black);
        for (int line = 0; line < 30; ++line)
            p.drawText(frame.x() + 20, frame.y() + 80 + line * 27,
                       QStringLiteral("%1 lesson notes, window %2, line %3: H2O Ca2+ SO42-")
                           .arg(seed)
                           .arg(w)
                           .arg(line));
    }
    // A photograph pasted on the screen.
    std::uint32_t state = 2654435761u * std::uint32_t(seed + 1);
    for (int y = 1000; y < 1400; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 1800; x < 2500; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 27);
            row[x] = qRgb(x / 12 + grain, y / 8 + grain, (x + y) / 20 + grain);
        }
    }
    return image;
}

// The folder as the enlarge maker leaves it: the pictures, their thumbnails (when asked) and a
// card of height 150 for each, width from the picture's proportions. Returns the time taken
// to make the thumbnails.
double makeFolder(const QString &dir, const char *extension, bool thumbnails) {
    QDir(dir).mkpath(QStringLiteral("."));
    QElapsedTimer t;
    qint64 making = 0;
    for (int i = 0; i < kPictures; ++i) {
        const QString name = QStringLiteral("shot%1.%2").arg(i).arg(QLatin1String(extension));
        if (savePicture(bitmapFromQImage(screenshot(i)), dir + '/' + name, 90) != ImageStatus::Ok)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        if (thumbnails) {
            t.start();
            if (!NAILIMAGELOADMAKE(dir + '/' + name, dir + '/').ok())
                std::fprintf(stderr, "no thumbnail for %s\n", qPrintable(name));
            making += t.nsecsElapsed();
        }
        CardRecord r = bench::benchCard(i);
        r.X = (i % 6) * 300;
        r.Y = (i / 6) * 170;
        r.XX = 267;
        r.YY = 150;
        r.S1 = r.S2 = r.S3 = name;
        r.T = QStringLiteral("shot%1").arg(i);
        bench::writeBenchCard(dir + '/', r, i);
    }
    return making / 1e6;
}

double presentMs(const QString &dir) {
    int shown = 0;
    const double ms = bench::presentFolderMs(dir, &shown);
    if (shown != kPictures)
        std::fprintf(stderr, "%s shows %d cards\n", qPrintable(dir), shown);
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    installFontSubstitutes();
    QTemporaryDir tmp;
    const QString png = tmp.filePath(QStringLiteral("png"));
    const QString jpeg = tmp.filePath(QStringLiteral("jpeg"));
    const QString bare = tmp.filePath(QStringLiteral("bare"));
    const double pngMaking = makeFolder(png, "png", true);
    const double jpegMaking = makeFolder(jpeg, "jpg", true);
    makeFolder(bare, "png", false);

    double best[3] = {1e18, 1e18, 1e18};
    presentMs(jpeg); // warm the file cache and the decoding pool
    for (int round = 0; round < kRounds; ++round) {
        best[0] = std::min(best[0], presentMs(jpeg));
        best[1] = std::min(best[1], presentMs(png));
        best[2] = std::min(best[2], presentMs(bare));
    }
    std::printf("%d screenshots of 2560 x 1440 as cards, best of %d\n", kPictures, kRounds);
    std::printf("  making thumbnails: JPEG %8.1f ms   PNG %8.1f ms\n", jpegMaking, pngMaking);
    std::printf("  presenting: JPEG with thumbnails %8.1f ms   PNG with thumbnails %8.1f ms   "
                "PNG without thumbnails %8.1f ms\n",
                best[0], best[1], best[2]);
    std::printf("ratio %.2f (goal <= 2)   (PNG without thumbnails: %.2f)\n", best[1] / best[0],
                best[2] / best[0]);
    return 0;
}
