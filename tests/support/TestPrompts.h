#pragma once
// Scripted answers for Quillet's message boxes and dialogs.

#include "forms/Prompts.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// Installs itself as the prompts while it lives.  Every message is recorded;
// each answers with the next entry of Answers, or with its default button
// when Answers is empty.
class TTestPrompts : public TPrompts {
public:
    TTestPrompts();
    ~TTestPrompts() override;

    std::vector<TMessageRequest> Messages;
    std::deque<int> Answers;
    std::deque<std::optional<std::string>> FileAnswers;   // empty: cancelled
    std::deque<std::optional<QFont>> FontAnswers;
    std::deque<std::optional<QColor>> ColorAnswers;
    std::deque<std::optional<TLoginAnswer>> LoginAnswers;
    std::vector<TLoginRequest> LoginRequests;
    // Called with each message before it is answered (to act while a box is
    // "open", as the desktop's message loop would let a timer do).
    std::function<void(const TMessageRequest &)> OnMessage;

    // Texts of the messages shown so far.
    std::vector<std::string> Texts() const;

    int Message(QWidget *parent, const TMessageRequest &request) override;
    std::optional<std::string> OpenFileName(QWidget *parent, const std::string &title,
                                            const std::string &directory,
                                            const std::string &filter) override;
    // Answered from FileAnswers too; the name suggested is kept.
    std::optional<std::string> SaveFileName(QWidget *parent, const std::string &title,
                                            const std::string &suggested,
                                            const std::string &filter) override;
    std::vector<std::string> SaveSuggestions;
    std::optional<QFont> ChooseFont(QWidget *parent, const QFont &initial) override;
    std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial,
                                      const std::string &title) override;
    std::optional<TLoginAnswer> Login(QWidget *parent, const TLoginRequest &request) override;
};

// Answers the next modal dialog (a QDialog shown with exec()) by calling
// answer with it, from a timer that polls QApplication::activeModalWidget.
// Set it up before the action that opens the dialog.
void WhenModal(std::function<void(QWidget *)> answer, int timeoutMs = 10000);

// Processes events until pred() holds or the time runs out; returns pred().
bool WaitFor(const std::function<bool()> &pred, int timeoutMs = 10000);
