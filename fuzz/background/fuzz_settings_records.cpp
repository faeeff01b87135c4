// The background settings files: whatever a wall.ini, html.ini or dir.ini holds is read without
// fault, and what was read, written as the program writes it, reads back unchanged.

#include "background/settings_files.h"
#include "files/text_file.h"
#include "fuzz_check.h"

using namespace tavlo;
using tavlo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const QString text = joinedLines(textFromFileBytes(fuzz::bytesOf(data, size)));

    const WallSettings w = readWallSettings(text);
    if (w.found) {
        const QString line = wallSettingsLine(w);
        check(readWallSettings(line) == w, "wall.ini reads back as written", line);
    }
    const HtmlSettings h = readHtmlSettings(text);
    if (h.found) {
        const QString line = htmlSettingsLine(h);
        check(readHtmlSettings(line) == h, "html.ini reads back as written", line);
    }
    const DirSettings d = readDirSettings(text);
    if (d.found) {
        const QString line = dirSettingsLine(d);
        check(readDirSettings(line) == d, "dir.ini reads back as written", line);
    }
    return 0;
}
