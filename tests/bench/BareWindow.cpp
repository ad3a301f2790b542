// The floor of start-up and memory: a bare Qt Widgets window of the main window's size, started
// and shown as the program is, that says so in the lines the program prints (its first painted
// frame, then that it is ready, where the program says it is online) and waits to be ended. The
// start-up and memory benchmarks run it beside the program.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The main window's outer size.
constexpr int FormWidth = 1228;
constexpr int FormHeight = 732;

// Prints the first-frame line once the first paint has been flushed, as the program does.
class CFirstFrame : public QObject
{
public:
    CFirstFrame(QWidget* window, QElapsedTimer clock) : m_pWindow(window), m_clock(clock)
    {
        m_pWindow->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pWindow && event->type() == QEvent::Paint) {
            m_pWindow->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                std::printf("startup-report first-frame-ms=%lld\nlink-report state=online\n",
                            static_cast<long long>(m_clock.elapsed()));
                std::fflush(stdout);
            });
        }
        return false;
    }

private:
    QWidget* m_pWindow;
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QWidget window;
    window.resize(FormWidth, FormHeight);
    CFirstFrame report(&window, clock);
    window.show();
    return app.exec();
}
