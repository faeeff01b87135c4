// The image module's test program: runs each group of image tests in turn.

#include <QCoreApplication>

int runCodecTests(int argc, char **argv);
int runResamplingTests(int argc, char **argv);
int runThumbnailTests(int argc, char **argv);
int runPixelOperationTests(int argc, char **argv);

int main(int argc, char **argv) {
    // Picture formats read through QImage need the application's plugin paths; no window system.
    QCoreApplication app(argc, argv);
    int failed = 0;
    failed += runCodecTests(argc, argv);
    failed += runResamplingTests(argc, argv);
    failed += runThumbnailTests(argc, argv);
    failed += runPixelOperationTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
