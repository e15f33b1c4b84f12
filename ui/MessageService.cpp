/*
 * Sends every message through show(). While a responder is set, it answers in place of the user,
 * and each message it answers is appended to g_asked. Without a responder, a process that has no
 * QApplication gets the text on stderr and the dismissal answer. A widget process gets a modal
 * QMessageBox, parented to the module's handle window when there is one. The helpers map the
 * module's enums to QMessageBox icons and buttons and back, and the
 * warning/error/information/confirm wrappers only fill in a Message. The responder and the record
 * are process-wide statics that all callers share.
 */
#include "ui/MessageService.h"

#include "ui/ModuleApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <optional>

namespace norva::ui {

namespace {

// Only the GUI thread shows messages, so plain statics are enough.
MessageService::Responder g_responder;
// Only clearAsked() empties this record. Messages shown in a box or written to stderr are never
// added to it.
std::vector<Message> g_asked;

QMessageBox::Icon iconFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the enumeration, which the switch does not name.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsFor(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// What closing the box without a button (Escape, the window's close) means.
Answer dismissedAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        // Escape on a Yes/No question counts as No, and on Yes/No/Cancel as Cancel, so closing the
        // box is never read as Yes.
        return Answer::No;
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    }
    return Answer::Ok;
}

void setText(QMessageBox& box, QMessageBox::StandardButton which, const QString& text) {
    // button() gives null for a button the box was not built with, so show() can relabel all four
    // whatever button set the message has.
    if (QAbstractButton* button = box.button(which))
        button->setText(text);
}

} // namespace

QString MessageService::defaultCaption() {
    // The instance check comes first so that the display name is not read before any application
    // object exists. An empty display name also falls back to "NORVA".
    const QString name =
        QCoreApplication::instance() ? QGuiApplication::applicationDisplayName() : QString();
    return name.isEmpty() ? QStringLiteral("NORVA") : name;
}

Answer MessageService::show(const Message& message) {
    // The message is recorded before the responder runs, so it appears in asked() even if the
    // responder throws. No box or stderr output happens on this path.
    if (g_responder) {
        g_asked.push_back(message);
        // A copy: the responder may replace itself while answering.
        const Responder responder = g_responder;
        return responder(message);
    }

    const QString caption = message.caption.isEmpty() ? defaultCaption() : message.caption;
    // This cast fails both with no application object and with a QCoreApplication or
    // QGuiApplication, because only a QApplication can host widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No widgets in this process (a console caller): the text must not get lost.
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                     message.text.toLocal8Bit().constData());
        return dismissedAnswer(message.buttons);
    }

    QWidget* parent = nullptr;
    // Before create() or ensureHandle(), the parent stays null and the box is a top-level window
    // of its own.
    if (ModuleApplication* app = ModuleApplication::instance())
        parent = app->handleWidget();

    QMessageBox box(iconFor(message.kind), caption, message.text, buttonsFor(message.buttons),
                    parent);
    setText(box, QMessageBox::Ok, QStringLiteral("OK"));
    setText(box, QMessageBox::Yes, QStringLiteral("Sim"));
    setText(box, QMessageBox::No, QStringLiteral("Não"));
    setText(box, QMessageBox::Cancel, QStringLiteral("Cancelar"));
    // Every Yes/No and Yes/No/Cancel question makes Yes the default button, so Enter answers Yes.
    // Ok boxes keep Qt's default.
    if (message.buttons != Buttons::Ok)
        box.setDefaultButton(QMessageBox::Yes);

    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Any result that is not one of the four buttons goes through dismissedAnswer; for
        // example, a Yes/No box closed this way returns No.
        return dismissedAnswer(message.buttons);
    }
}

void MessageService::warning(const QString& text) {
    // The empty last field leaves the caption blank, so show() uses defaultCaption().
    show({MessageKind::Warning, text, Buttons::Ok, {}});
}

void MessageService::error(const QString& text) {
    show({MessageKind::Error, text, Buttons::Ok, {}});
}

void MessageService::information(const QString& text) {
    show({MessageKind::Information, text, Buttons::Ok, {}});
}

Answer MessageService::confirm(const QString& text, Buttons buttons) {
    return show({MessageKind::Confirmation, text, buttons, {}});
}

void MessageService::setResponder(Responder responder) {
    g_responder = std::move(responder);
}

void MessageService::clearResponder() {
    g_responder = nullptr;
}

std::vector<Message> MessageService::asked() {
    // Returns a copy, so the caller can clearAsked() while still looking at the result.
    return g_asked;
}

void MessageService::clearAsked() {
    g_asked.clear();
}

} // namespace norva::ui
