#pragma once
// For the start-up row of quillet_bench: in a program of its own, the first
// exposure of the window that counts (its top-level widget inherits
// className; any window when className is empty) prints the monotonic
// clock in ns as "SHOWN <ns>" and ends the program at once.  Installed
// when the QApplication is made (Q_COREAPP_STARTUP_FUNCTION), so that the
// program's own start runs untouched.

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

class TShownWatch : public QObject {
public:
    explicit TShownWatch(const char *className) : ClassName(className) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            auto *window = static_cast<QWindow *>(watched);
            if (window->isExposed() && Counts(window)) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("SHOWN %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                _exit(0);
            }
        }
        return false;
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
