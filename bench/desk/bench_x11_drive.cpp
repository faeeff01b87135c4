// The X side of the desk's benchmark on a real X server (no Qt): strokes sent as real mouse
// events through the XTest extension, and the time from starting a program to its first frame
// on the screen.
//
//   bench_x11_drive stroke SEGMENTS HZ LEFT TOP WIDTH HEIGHT
//       a button press, SEGMENTS moves at HZ a second through a figure filling the rectangle
//       (steps of 10 to 20 pixels, as a hand moves between two mouse reports), a release
//   bench_x11_drive painted REFERENCE record|match TIMEOUT_MS -- PROGRAM ARGS...
//       starts PROGRAM; "record" waits until the screen has stayed the same for two seconds and
//       keeps sampled lines of it in REFERENCE; "match" prints the milliseconds from the start
//       until the screen first shows REFERENCE. The program is ended either way (its process
//       group: it runs in one of its own).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int stroke(Display *d, int segments, int hz, int left, int top, int width, int height) {
    const auto step = std::chrono::nanoseconds(1'000'000'000 / hz);
    auto at = [&](int i) {
        const double t = 2 * M_PI * i / segments;
        return std::pair{int(left + width / 2 + width / 2 * std::sin(3 * t)),
                         int(top + height / 2 + height / 2 * std::sin(2 * t))};
    };
    auto [x0, y0] = at(0);
    XTestFakeMotionEvent(d, -1, x0, y0, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    auto next = Clock::now();
    for (int i = 1; i <= segments; ++i) {
        next += step;
        std::this_thread::sleep_until(next);
        auto [x, y] = at(i);
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XFlush(d);
    }
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return 0;
}

// Every 64th line of the screen, 24 bits a pixel.
std::vector<unsigned> sample(Display *d) {
    const Window root = DefaultRootWindow(d);
    const int w = DisplayWidth(d, DefaultScreen(d));
    const int h = DisplayHeight(d, DefaultScreen(d));
    std::vector<unsigned> pixels;
    for (int y = 32; y < h; y += 64) {
        XImage *line = XGetImage(d, root, 0, y, unsigned(w), 1, AllPlanes, ZPixmap);
        if (!line)
            return {};
        for (int x = 0; x < w; ++x)
            pixels.push_back(unsigned(XGetPixel(line, x, 0) & 0xffffff));
        XDestroyImage(line);
    }
    return pixels;
}

double sameShare(const std::vector<unsigned> &a, const std::vector<unsigned> &b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        same += a[i] == b[i];
    return double(same) / double(a.size());
}

int painted(Display *d, const char *reference, bool record, int timeoutMs, char **program) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        // The program's own output is not the figure.
        if (FILE *null = std::fopen("/dev/null", "w"))
            dup2(fileno(null), STDOUT_FILENO);
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    setpgid(child, child);
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    int result = 1;
    std::vector<unsigned> wanted;
    if (!record) {
        std::ifstream in(reference, std::ios::binary);
        unsigned v = 0;
        while (in.read(reinterpret_cast<char *>(&v), sizeof v))
            wanted.push_back(v);
        if (wanted.empty())
            std::fprintf(stderr, "no reference in %s\n", reference);
    }
    std::vector<unsigned> last;
    auto lastChange = Clock::now();
    while (Clock::now() < deadline && (record || !wanted.empty())) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before it was painted\n", program[0]);
            return 1;
        }
        const std::vector<unsigned> now = sample(d);
        if (record) {
            if (now != last) {
                last = now;
                lastChange = Clock::now();
            } else if (Clock::now() - lastChange > std::chrono::seconds(2)) {
                std::ofstream out(reference, std::ios::binary);
                out.write(reinterpret_cast<const char *>(now.data()),
                          std::streamsize(now.size() * sizeof(unsigned)));
                result = out ? 0 : 1;
                if (!out)
                    std::fprintf(stderr, "could not write %s\n", reference);
                break;
            }
        } else if (sameShare(now, wanted) >= 0.995) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%.1f\n", ms);
            result = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (result != 0 && Clock::now() >= deadline)
        std::fprintf(stderr, "%s: not painted within %d ms\n", program[0], timeoutMs);
    kill(-child, SIGTERM);
    for (int i = 0; i < 50 && waitpid(child, nullptr, WNOHANG) != child; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    return result;
}

} // namespace

int main(int argc, char **argv) {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_x11_drive: no X display\n");
        return 2;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (argc == 8 && !std::strcmp(argv[1], "stroke")) {
        if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
            std::fprintf(stderr, "bench_x11_drive: the X server has no XTest\n");
            return 2;
        }
        return stroke(d, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                      std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
    }
    if (argc >= 7 && !std::strcmp(argv[1], "painted") && !std::strcmp(argv[5], "--"))
        return painted(d, argv[2], !std::strcmp(argv[3], "record"), std::atoi(argv[4]), argv + 6);
    std::fprintf(stderr, "usage: bench_x11_drive stroke SEGMENTS HZ LEFT TOP WIDTH HEIGHT\n"
                         "       bench_x11_drive painted REFERENCE record|match TIMEOUT_MS -- "
                         "PROGRAM ARGS...\n");
    return 2;
}
