#pragma once
// The built program on an X server of its own (Xvfb), for the tests that meet it as a user
// does: the server, clients run on it (xdotool, xprop, ImageMagick's import), the desk started
// with an observation file, and ending what was started.

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavlo::testing {

inline void endProcess(QProcess *p) {
    if (!p || p->state() == QProcess::NotRunning)
        return;
    p->terminate();
    if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished(5000);
    }
}

// What the desk last wrote into its observation file (TAVLO_OBSERVE_FILE).
inline QJsonObject readObservation(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

class XServer {
public:
    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer() { stop(); }

    // Starts Xvfb on a free display with one screen of `width` x `height`; false when it did
    // not come up within `timeoutMs`.
    bool start(int width, int height, const QStringList &extra, int timeoutMs) {
        server_ = std::make_unique<QProcess>();
        server_->start("Xvfb", QStringList{"-displayfd", "1", "-screen", "0",
                                           QString("%1x%2x24").arg(width).arg(height),
                                           "-nolisten", "tcp"} +
                                   extra);
        if (!server_->waitForStarted(5000))
            return false;
        QByteArray out;
        QDeadlineTimer deadline(timeoutMs);
        while (!out.contains('\n') && !deadline.hasExpired() &&
               server_->state() == QProcess::Running) {
            server_->waitForReadyRead(200);
            out += server_->readAllStandardOutput();
        }
        name_ = ":" + QString::fromLatin1(out.trimmed());
        return out.contains('\n');
    }
    void stop() {
        endProcess(server_.get());
        server_.reset();
    }
    QString name() const { return name_; }

    // Runs an X client on this display; its standard output, or nothing on failure.
    std::optional<QByteArray> run(const QString &program, const QStringList &args,
                                  int timeoutMs = 20000) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name_);
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }
    QImage grabScreen() const {
        return QImage::fromData(run("import", {"-window", "root", "png:-"}).value_or(""), "PNG");
    }

    // Starts `program` on `folder` on this display with the xcb platform, writing its
    // observation file to `observeFile`; `extraEnv` adds variables.
    std::unique_ptr<QProcess> startDesk(const QString &program, const QString &folder,
                                        const QString &observeFile,
                                        const QProcessEnvironment &extraEnv = {}) const {
        auto desk = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", name_);
        env.insert("TAVLO_OBSERVE_FILE", observeFile);
        for (const QString &key : extraEnv.keys())
            env.insert(key, extraEnv.value(key));
        desk->setProcessEnvironment(env);
        desk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk->setStandardOutputFile(QProcess::nullDevice());
        desk->start(program, {folder});
        return desk;
    }

private:
    std::unique_ptr<QProcess> server_;
    QString name_;
};

} // namespace tavlo::testing
