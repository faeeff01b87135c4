// The peer of the desk's benchmark on a real X server: a bare Qt window over the whole screen,
// navy as an empty desk, that draws a red pen of width 5 into its picture with QPainter and
// repaints the rectangle each segment touched. Prints "ready" once it has been painted.
//
//   bench_bare_pen

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class PenWidget : public QWidget {
public:
    PenWidget() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowFlags(Qt::FramelessWindowHint);
    }

protected:
    void resizeEvent(QResizeEvent *) override {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(QColor(0, 0, 128));
    }
    void paintEvent(QPaintEvent *event) override {
        QPainter p(this);
        for (const QRect &r : event->region())
            p.drawImage(r.topLeft(), image_, r);
        if (!ready_) {
            ready_ = true;
            QTimer::singleShot(0, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
    }
    void mousePressEvent(QMouseEvent *e) override { last_ = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *e) override {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const QPoint now = e->position().toPoint();
        QPainter p(&image_);
        p.setPen(QPen(QColor(255, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(last_, now);
        p.end();
        update(QRect(last_, now).normalized().adjusted(-3, -3, 3, 3));
        last_ = now;
    }

private:
    QImage image_;
    QPoint last_;
    bool ready_ = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    PenWidget w;
    w.setGeometry(QGuiApplication::primaryScreen()->geometry());
    w.show();
    return app.exec();
}
