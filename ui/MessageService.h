#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace norva::ui {

enum class MessageKind { Warning, Error, Information, Confirmation };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    MessageKind kind;
    QString text;
    Buttons buttons;
    QString caption; // empty: the application's display name, else "NORVA"
};

// Every message box and question of the module goes through here, so that tests can answer
// them: while a responder is set nothing is shown, the responder answers and the message is
// recorded. Without one, a modal QMessageBox with Portuguese buttons is shown.
class MessageService {
public:
    using Responder = std::function<Answer(const Message&)>;

    static Answer show(const Message& message);
    static void warning(const QString& text);
    static void error(const QString& text);
    static void information(const QString& text);
    static Answer confirm(const QString& text, Buttons buttons = Buttons::YesNo);

    static void setResponder(Responder responder);
    static void clearResponder();
    // The messages answered by the responder, oldest first.
    static std::vector<Message> asked();
    static void clearAsked();

    // The caption a message gets when it carries none.
    static QString defaultCaption();
};

} // namespace norva::ui
