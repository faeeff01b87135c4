#pragma once
// The processes a program started, read from /proc: to see which helpers (the web engine's)
// run under it.

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace tavlo::testing {

// The parent of process `pid`, or -1 when it is gone.
inline qint64 parentOf(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The command name is in parentheses and may hold spaces: the fields follow the last ')'.
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// The program file of process `pid` as it was started (argv[0]).
inline QString programOf(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray cmdline = f.readAll();
    return QString::fromLocal8Bit(cmdline.left(cmdline.indexOf('\0')));
}

// Every process below `root` (children, their children, ...).
inline QList<qint64> descendantsOf(qint64 root) {
    QList<qint64> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    QList<std::pair<qint64, qint64>> parents;
    for (const QString &e : entries) {
        bool number = false;
        const qint64 pid = e.toLongLong(&number);
        if (number)
            parents.append({pid, parentOf(pid)});
    }
    QList<qint64> frontier{root};
    while (!frontier.isEmpty()) {
        const qint64 parent = frontier.takeFirst();
        for (const auto &[pid, ppid] : parents)
            if (ppid == parent && !all.contains(pid)) {
                all.append(pid);
                frontier.append(pid);
            }
    }
    return all;
}

// The web engine's helper processes running below `root`.
inline QList<qint64> webEngineProcessesOf(qint64 root) {
    QList<qint64> found;
    for (const qint64 pid : descendantsOf(root))
        if (programOf(pid).endsWith(QLatin1String("QtWebEngineProcess")))
            found.append(pid);
    return found;
}

} // namespace tavlo::testing
