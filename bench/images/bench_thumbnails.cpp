// Thumbnails of camera-sized JPEGs: the thumbnail made while decoding (decode + bicubic + q100
// encode + write) against a bare libjpeg-turbo decode of the whole frame into an RGB buffer, in
// the same run. Time is measured in this process (best of several, the two alternating); peak
// memory is each operation's own process peak (a child process per operation, its maximum
// resident size from wait4), with vipsthumbnail as a peer when it is installed. Finally a
// 150-megapixel JPEG: its thumbnail within the same memory, while showing it whole is refused.

#include "image_test_support.h"
#include "jpeg_test_writer.h"

#include "images/jpeg_codec.h"
#include "images/picture_files.h"
#include "images/thumbnails.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

using namespace tavlo;

namespace {

double msSince(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The peer: libjpeg-turbo's default decode of the whole frame into one RGB buffer, the file
// read into memory first (the fastest way to feed it: its Huffman decoder takes its fast path
// whenever enough data is buffered).
double bareDecode(const QString &path) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 3;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {pixels.get() + stride * cinfo.output_scanline};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    const double ms = msSince(timer);
    // Keep the buffer from being optimised away.
    volatile unsigned char sink = pixels[stride * cinfo.output_height / 2];
    (void)sink;
    return ms;
}

// What the goal counts: decode, bicubic and the quality-100 encoding, in memory.
double thumbnailEncoded(const QString &picture,
                        ThumbnailThreads threads = ThumbnailThreads::Automatic) {
    QElapsedTimer timer;
    timer.start();
    const DecodeResult made = makeThumbnailBitmap(picture, threads);
    const QByteArray jpeg = made.ok() ? encodeJpeg(made.bitmap, kJpegQualityFull) : QByteArray();
    return jpeg.isEmpty() ? -1 : msSince(timer);
}

QString loadAverage() {
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly))
        return "unknown";
    return QString::fromLatin1(f.readAll()).section(' ', 0, 2);
}

double thumbnail(const QString &picture, const QString &kijundir, ImageStatus *status) {
    QElapsedTimer timer;
    timer.start();
    const ThumbnailResult result = NAILIMAGELOADMAKE(picture, kijundir);
    if (status)
        *status = result.status;
    return msSince(timer);
}

struct ChildRun {
    bool ok = false;
    double wallMs = 0;
    long peakKb = 0;
};

// Runs a program and gives its wall time and peak resident size.
ChildRun runChild(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ChildRun run;
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallMs = msSince(timer);
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string self() {
    return QCoreApplication::applicationFilePath().toStdString();
}

// Child modes: one operation, then exit (0 on success).
int childMain(const QString &mode, const QString &picture, const QString &kijundir) {
    if (mode == "idle")
        return 0;
    if (mode == "decode")
        return bareDecode(picture) >= 0 ? 0 : 1;
    if (mode == "thumb") {
        ImageStatus status;
        thumbnail(picture, kijundir, &status);
        return status == ImageStatus::Ok ? 0 : 1;
    }
    if (mode == "show") // what showing the picture full size does: refused over the limit
        return loadPicture(picture).status == ImageStatus::TooLarge ? 0 : 1;
    return 2;
}

bool makePhoto(const QString &path, int width, int height) {
    const testing::PhotoPattern pattern(width, height, 1);
    return testing::writeJpegRows(path, width, height, testing::JpegVariant{92},
                                  [&](int y, std::uint8_t *bgr) { pattern.row(y, bgr); });
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "child") == 0)
        return childMain(argv[2], argv[3], argv[4]);

    QTemporaryDir dir;
    const QString kijundir = dir.path() + "/";
    const QString photo = dir.filePath("photo24.jpg");
    if (!makePhoto(photo, 6000, 4000)) {
        std::printf("could not write the test picture\n");
        return 1;
    }
    std::printf("24 MP photo-like JPEG 6000x4000, quality 92, 2x2 chroma: %.1f MB\n",
                double(QFileInfo(photo).size()) / 1e6);

    // Time, in this process, alternating. The machine is shared: its load is printed too.
    std::vector<double> ours, one, two, written, bare;
    ImageStatus status = ImageStatus::Ok;
    const QString loadBefore = loadAverage();
    for (int i = 0; i < 7; ++i) {
        bare.push_back(bareDecode(photo));
        ours.push_back(thumbnailEncoded(photo));
        one.push_back(thumbnailEncoded(photo, ThumbnailThreads::One));
        two.push_back(thumbnailEncoded(photo, ThumbnailThreads::Two));
        written.push_back(thumbnail(photo, kijundir, &status));
    }
    if (status != ImageStatus::Ok || *std::min_element(ours.begin(), ours.end()) < 0 ||
        *std::min_element(one.begin(), one.end()) < 0 ||
        *std::min_element(two.begin(), two.end()) < 0) {
        std::printf("thumbnail failed\n");
        return 1;
    }
    for (auto *v : {&ours, &one, &two, &written, &bare})
        std::sort(v->begin(), v->end());
    std::printf("\n%-58s %9s %9s\n", "time (in process, 7 runs each)", "best ms", "median ms");
    std::printf("%-58s %9.1f %9.1f\n", "bare libjpeg-turbo decode of the whole frame to RGB",
                bare.front(), bare[3]);
    std::printf("%-58s %9.1f %9.1f\n", "thumbnail 900x600: decode + bicubic + q100 encode",
                ours.front(), ours[3]);
    std::printf("%-58s %8.2fx %8.2fx   (goal <= 0.80x)\n", "ratio thumbnail / bare decode",
                ours.front() / bare.front(), ours[3] / bare[3]);
    std::printf("%-58s %9.1f %9.1f\n", "  the same, always one decoder", one.front(), one[3]);
    std::printf("%-58s %9.1f %9.1f\n", "  the same, always two decoders", two.front(), two[3]);
    std::printf("%-58s %9.1f %9.1f\n", "NAILIMAGELOADMAKE: the above + atomic write with fsync",
                written.front(), written[3]);
    std::printf("load average before / after: %s / %s (2 cores)\n", qPrintable(loadBefore),
                qPrintable(loadAverage()));

    // Peak memory, each operation in a process of its own.
    const std::string picture = photo.toStdString(), kij = kijundir.toStdString();
    const ChildRun idle = runChild({self(), "child", "idle", picture, kij});
    const ChildRun decode = runChild({self(), "child", "decode", picture, kij});
    const ChildRun thumb = runChild({self(), "child", "thumb", picture, kij});
    std::printf("\n%-58s %9s %9s\n", "peak memory (own process)", "peak MB", "wall ms");
    std::printf("%-58s %9.1f %9.1f\n", "this program doing nothing", idle.peakKb / 1024.0,
                idle.wallMs);
    std::printf("%-58s %9.1f %9.1f\n", "bare decode of the whole frame", decode.peakKb / 1024.0,
                decode.wallMs);
    std::printf("%-58s %9.1f %9.1f%s   (goal <= 40 MB)\n", "streamed thumbnail",
                thumb.peakKb / 1024.0, thumb.wallMs, thumb.ok ? "" : "  FAILED");
    const QString vips = QStandardPaths::findExecutable("vipsthumbnail");
    if (!vips.isEmpty()) {
        const std::string out = dir.filePath("vips.jpg").toStdString() + "[Q=100]";
        const ChildRun peer =
            runChild({vips.toStdString(), picture, "--size", "900x600", "-o", out});
        std::printf("%-58s %9.1f %9.1f%s\n", "vipsthumbnail (shrink-on-load, not the same bytes)",
                    peer.peakKb / 1024.0, peer.wallMs, peer.ok ? "" : "  FAILED");
    } else {
        std::printf("%-58s\n", "vipsthumbnail not installed (apt-get install libvips-tools)");
    }

    // Over the pixel limit: the thumbnail streams, showing the picture whole is refused.
    const QString huge = dir.filePath("photo150.jpg");
    QFile::remove(photo);
    if (!makePhoto(huge, 15000, 10000)) {
        std::printf("could not write the 150 MP picture\n");
        return 1;
    }
    const std::string hugePath = huge.toStdString();
    const ChildRun hugeThumb = runChild({self(), "child", "thumb", hugePath, kij});
    const ChildRun hugeShow = runChild({self(), "child", "show", hugePath, kij});
    std::printf("\n150 MP photo-like JPEG 15000x10000: %.1f MB\n",
                double(QFileInfo(huge).size()) / 1e6);
    std::printf("%-58s %9.1f %9.1f %s\n", "streamed thumbnail (peak MB, wall ms)",
                hugeThumb.peakKb / 1024.0, hugeThumb.wallMs, hugeThumb.ok ? "made" : "FAILED");
    std::printf("%-58s %9.1f %9.1f %s\n", "showing it whole (peak MB, wall ms)",
                hugeShow.peakKb / 1024.0, hugeShow.wallMs,
                hugeShow.ok ? "refused as too large" : "NOT REFUSED");
    return thumb.ok && hugeThumb.ok && hugeShow.ok ? 0 : 1;
}
