#pragma once
// For the start-up row of quillet_bench: in a program of its own, the
// monotonic clock in ns when the QApplication is made ("APP <ns>") and at
// the first exposure of the window that counts (its top-level widget
// inherits className; any window when className is empty; "SHOWN <ns>"),
// which ends the program at once.  Installed
// when the QApplication is made (Q_COREAPP_STARTUP_FUNCTION), so that the
// program's own start runs untouched.

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

class TShownWatch : public QObject {
public:
    explicit TShownWatch(const char *className) : ClassName(className) { Print("APP"); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            auto *window = static_cast<QWindow *>(watched);
            // BENCH_SHOWN_ALL=1: every window's first exposure too.
            if (window->isExposed() && std::getenv("BENCH_SHOWN_ALL") && !window->property("benchSeen").toBool()) {
                window->setProperty("benchSeen", true);
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == window)
                        Print(w->metaObject()->className());
            }
            if (window->isExposed() && Counts(window)) {
                Print("SHOWN");
                _exit(0);
            }
        }
        return false;
    }

    static void Print(const char *what) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
    }

private:
    bool Counts(QWindow *window) const {
        if (!*ClassName)
            return true;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window && w->inherits(ClassName))
                return true;
        return false;
    }
    const char *ClassName;
};
