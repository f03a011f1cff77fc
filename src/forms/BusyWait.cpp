#include "forms/BusyWait.h"

#include "forms/QtText.h"
#include "workbench/Language.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// The menus stay usable, so that Stop can be reached through them; their
// other commands check that nothing runs.
bool InMenus(const QWidget *w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QMenuBar *>(w) || qobject_cast<const QMenu *>(w))
            return true;
    return false;
}

}  // namespace

TBusyWait::TBusyWait(QWidget *window, QWidget *busyOver, QStatusBar *bar)
    : QObject(window), Window(window), BusyOver(busyOver) {
    StopAction = new QAction(tr("S&top request"), window);
    StopAction->setObjectName(QStringLiteral("MenuItem_Stop"));
    StopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    StopAction->setShortcutContext(Qt::WindowShortcut);
    StopAction->setEnabled(false);
    window->addAction(StopAction);
    connect(StopAction, &QAction::triggered, this, [this] {
        if (Job)
            Job->Stop();
    });
    ProgressLabel = new QLabel(bar);
    ProgressLabel->setObjectName(QStringLiteral("CallProgress"));
    ProgressLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // It names the request's object, as the server named it.
    ProgressLabel->setTextFormat(Qt::PlainText);
    bar->addPermanentWidget(ProgressLabel);
    ProgressLabel->hide();
}

TBusyWait::~TBusyWait() {
    if (Job)
        Job->Stop();
}

void TBusyWait::Wait(TTransferJob &job) {
    QEventLoop loop;
    Job = &job;
    Shown = false;
    StopAction->setEnabled(true);
    qApp->installEventFilter(this);

    QTimer showTimer, tick;
    showTimer.setSingleShot(true);
    connect(&showTimer, &QTimer::timeout, this, [this, &tick] {
        ShowProgress();
        tick.start();
    });
    tick.setInterval(100);
    connect(&tick, &QTimer::timeout, this, [this] { ShowProgress(); });
    showTimer.start(ShowAfterMs);

    // Posted from the worker's thread once the request ended.  The wait
    // ends there, so that input flows again even when a dialog opened
    // meanwhile holds its own loop above this one.
    job.WhenDone([this, &loop] {
        QMetaObject::invokeMethod(
            &loop,
            [this, &loop] {
                EndWait();
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    if (!job.Done()) {
        // The application is quitting: every event loop left at once.
        job.Stop();
        job.Wait();
    }
    EndWait();
}

void TBusyWait::EndWait() {
    if (!Job)
        return;
    Job = nullptr;
    qApp->removeEventFilter(this);
    StopAction->setEnabled(false);
    if (Shown) {
        ProgressLabel->hide();
        ProgressLabel->clear();
        if (BusyOver)
            BusyOver->unsetCursor();
    }
    Shown = false;
}

void TBusyWait::ShowProgress() {
    if (!Job)
        return;
    ProgressLabel->setText(Q(ReasonText(TransferProgressText(Job->What(), Job->Progress()))));
    if (!Shown) {
        Shown = true;
        ProgressLabel->show();
        if (BusyOver)
            BusyOver->setCursor(Qt::BusyCursor);
    }
}

bool TBusyWait::eventFilter(QObject *watched, QEvent *event) {
    if (!Job)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Shortcut)
        return watched != StopAction && !qobject_cast<QMenuBar *>(watched) && !qobject_cast<QMenu *>(watched);
    if (!watched->isWidgetType())
        return false;   // window-system windows pass events on to their widgets, which are filtered
    auto *widget = static_cast<QWidget *>(watched);
    if (type == QEvent::Close) {
        // Refused: a window closed now could take a call's records with it.
        if (widget->isWindow() && !qobject_cast<QMenu *>(widget) && widget != QApplication::activeModalWidget()) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (!IsInput(type))
        return false;
    if (InMenus(widget))
        return false;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && widget->window() == modal)
        return false;
    // Esc stops in the window given, and in a window of the program's that
    // asks for it (the find in a folder, whose search is a run of requests).
    if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && Window &&
        (widget->window() == Window || widget->window()->property("EscStopsRequest").toBool())) {
        StopAction->trigger();
    }
    return true;
}
