/*
 * Stands in for the user in tests of the forms. While a TTestPrompts lives, each prompt takes the
 * front entry of its queue, and the requests for messages, logins and save names are recorded for
 * the test to check. WhenModal and WaitFor serve what is not scripted that way: real modal dialogs
 * and conditions that need the event loop to run.
 */
#include "support/TestPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

TTestPrompts::TTestPrompts() { SetPrompts(this); }

// Installs null, not whatever was there before, so a nested object does not bring the outer one
// back.
TTestPrompts::~TTestPrompts() { SetPrompts(nullptr); }

std::vector<std::string> TTestPrompts::Texts() const {
    std::vector<std::string> out;
    for (const auto &m : Messages)
        out.push_back(m.Text);
    return out;
}

int TTestPrompts::Message(QWidget *, const TMessageRequest &request) {
    Messages.push_back(request);
    // Runs after recording and before the queue is read, so the callback can still push the answer
    // for this very message.
    if (OnMessage)
        OnMessage(request);
    if (Answers.empty())
        return request.DefaultButton;
    int a = Answers.front();
    Answers.pop_front();
    return a;
}

// Shares FileAnswers with SaveFileName, so entries must stand in the order in which the dialogs
// come up, whichever kind they are. An entry without a value cancels, as an empty queue does.
std::optional<std::string> TTestPrompts::OpenFileName(QWidget *, const std::string &,
                                                      const std::string &, const std::string &) {
    if (FileAnswers.empty())
        return std::nullopt;
    auto a = FileAnswers.front();
    FileAnswers.pop_front();
    return a;
}

std::optional<std::string> TTestPrompts::SaveFileName(QWidget *, const std::string &,
                                                      const std::string &suggested, const std::string &) {
    // Recorded first, so a cancelled save leaves its suggestion too.
    SaveSuggestions.push_back(suggested);
    if (FileAnswers.empty())
        return std::nullopt;
    auto a = FileAnswers.front();
    FileAnswers.pop_front();
    return a;
}

std::optional<QFont> TTestPrompts::ChooseFont(QWidget *, const QFont &) {
    if (FontAnswers.empty())
        return std::nullopt;
    auto a = FontAnswers.front();
    FontAnswers.pop_front();
    return a;
}

std::optional<QColor> TTestPrompts::ChooseColor(QWidget *, const QColor &, const std::string &) {
    if (ColorAnswers.empty())
        return std::nullopt;
    auto a = ColorAnswers.front();
    ColorAnswers.pop_front();
    return a;
}

std::optional<TLoginAnswer> TTestPrompts::Login(QWidget *, const TLoginRequest &request) {
    LoginRequests.push_back(request);
    if (LoginAnswers.empty())
        return std::nullopt;
    auto a = LoginAnswers.front();
    LoginAnswers.pop_front();
    return a;
}

void WhenModal(std::function<void(QWidget *)> answer, int timeoutMs) {
    // Both objects outlive this call, which returns at once; the timer's handler frees them on
    // either way out.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, timeoutMs]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before answer runs: answer may process events itself, and another tick would
            // then use the deleted clock. The timer is inside its own signal here, hence
            // deleteLater.
            timer->stop();
            timer->deleteLater();
            delete clock;
            answer(modal);
            return;
        }
        // Gives up silently when no dialog came; answer is then never called.
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

bool WaitFor(const std::function<bool()> &pred, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // pred is tested before the clock in each round, so a condition that came true during the last
    // round still counts, even past the time limit.
    while (!pred()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
