#pragma once
// Reading and writing test files as plain bytes (no atomic replacement, no byte-order mark),
// for setting up folders and checking exactly what the program wrote.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace tavlo::testing {

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file with `bytes`, making its folder first. True when every byte was written.
inline bool writeAll(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// For as long as it lives, the desktop's trash is a scratch one: HOME and XDG_DATA_HOME point
// into a temporary folder, so that deleting in a test never reaches the user's own trash. With
// `available` false the trash's folder cannot be made (a plain file stands where its parent
// would be), so moving a file there fails. Lesson folders made inside `home()` share its file
// system, so the desktop never looks for a trash on another one.
class ScratchTrash {
public:
    explicit ScratchTrash(bool available = true) : saved_{value("HOME"), value("XDG_DATA_HOME")} {
        const QString data = available ? dir_.path() + "/share" : dir_.path() + "/blocked/share";
        // The desktop makes its trash in an existing data folder only.
        if (available)
            QDir().mkpath(data);
        else
            writeAll(dir_.path() + "/blocked", "not a folder");
        qputenv("HOME", dir_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        files_ = data + "/Trash/files/";
    }
    ~ScratchTrash() {
        restore("HOME", saved_[0]);
        restore("XDG_DATA_HOME", saved_[1]);
    }
    ScratchTrash(const ScratchTrash &) = delete;
    ScratchTrash &operator=(const ScratchTrash &) = delete;

    // A folder for lesson folders, on the trash's file system; ends with "/".
    QString home() const { return dir_.path() + '/'; }
    // Where the desktop's trash keeps trashed files; ends with "/".
    QString files() const { return files_; }

private:
    static std::optional<QByteArray> value(const char *name) {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    static void restore(const char *name, const std::optional<QByteArray> &v) {
        if (v)
            qputenv(name, *v);
        else
            qunsetenv(name);
    }
    QTemporaryDir dir_;
    std::optional<QByteArray> saved_[2];
    QString files_;
};

} // namespace tavlo::testing
