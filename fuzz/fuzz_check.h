#pragma once
// What every fuzz target uses: a failed property stops the run with a message, so that
// libFuzzer keeps the input that broke it.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace tavlo::fuzz {

[[noreturn]] inline void fail(const char *what, const QString &detail = QString()) {
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

inline void check(bool holds, const char *what, const QString &detail = QString()) {
    if (!holds)
        fail(what, detail);
}

inline QByteArray bytesOf(const unsigned char *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace tavlo::fuzz
