#pragma once
// TBusyWait: how a window waits for a server request that runs on its
// worker thread (net/Transfer).  A local event loop runs until the request
// ends; painting, timers and queued calls go on, and so does the Stop
// command (the action, Esc in the window, the window's menus to reach it).
// Every other input to Quillet's windows is dropped for the wait, not
// replayed afterwards: a key or click meant for the window as it looked
// when it was given could land on nodes a listing has replaced since.  A
// window's close button is refused meanwhile, so that nothing a call still
// works on goes away under it.  A modal dialog that a timer opened during
// the wait takes its input as usual.
//
// After ShowAfterMs the status bar's progress label says what runs and the
// bytes so far, and the pointer shows busy over busyOver.

#include "net/Transfer.h"

#include <QObject>
#include <QPointer>

class QAction;
class QLabel;
class QStatusBar;
class QWidget;

class TBusyWait : public QObject {
    Q_OBJECT
public:
    // window: the one whose Esc stops; the label goes into bar.
    TBusyWait(QWidget *window, QWidget *busyOver, QStatusBar *bar);
    ~TBusyWait() override;

    QAction *StopAction = nullptr;   // objectName MenuItem_Stop; enabled only while a request runs
    QLabel *ProgressLabel = nullptr; // objectName CallProgress; shown while a request runs long
    int ShowAfterMs = 500;

    // Returns once job is done (or, when the application quits meanwhile,
    // after stopping it).
    void Wait(TTransferJob &job);
    bool Waiting() const { return Job != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowProgress();
    void EndWait();
    QPointer<QWidget> Window, BusyOver;
    TTransferJob *Job = nullptr;
    bool Shown = false;
};
