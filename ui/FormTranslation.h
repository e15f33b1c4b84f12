#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace norva::ui {

class LanguageDispatcher;

// A form's texts in the module's three languages, following the language dispatcher.
// Captions are keyed by component object name and looked up under the owner form each time
// they are applied, so a component created later still gets its text; a name with no
// component is ignored. An empty entry keeps the Portuguese text, and a language outside
// 1..3 (or no dispatcher at all) shows Portuguese. Texts are set as given, "&" included.
class FormTranslation : public QObject {
    Q_OBJECT

public:
    // Portuguese, Spanish, English: the dispatcher's languages 1, 2 and 3.
    struct Texts {
        QString portuguese;
        QString spanish;
        QString english;
    };

    // The owner is the form whose components are translated; it also owns this object.
    explicit FormTranslation(QObject* owner);

    // Finds the dispatcher by a dotted object-name path ("DataModule_Library.
    // siLangDispatcher_Main") among the module application object's children, names matched
    // without regard to case. Returns false, leaving the current binding, when it is not found.
    bool bindTo(const QString& dispatcherPath);
    // nullptr unbinds (Portuguese from then on). Applies the texts at once.
    void bindTo(LanguageDispatcher* dispatcher);
    LanguageDispatcher* dispatcher() const;

    // The language the texts are shown in: the dispatcher's effective language, 1 unbound.
    int language() const;

    // Caption of a button, menu action, label, group box, menu, or of the owner form itself
    // (its window title) when the name is the owner's. Applied at once.
    void setCaption(const QString& componentName, const Texts& texts);
    void setString(const QString& id, const Texts& texts);
    // The string in the current language; empty for an id that was never set.
    QString text(const QString& id) const;

    // Writes every caption in the current language; runs on binding and on each change of the
    // dispatcher's active language.
    void apply();

private:
    QString pick(const Texts& texts) const;
    void applyCaption(const QString& componentName, const Texts& texts);
    QObject* findComponent(const QString& componentName) const;

    QObject* owner_;
    QPointer<LanguageDispatcher> dispatcher_;
    QMetaObject::Connection connection_;
    QHash<QString, Texts> captions_;
    QHash<QString, Texts> strings_;
    // What a component showed before its first translation, for entries whose Portuguese text
    // is empty too.
    QHash<QString, QString> designTexts_;
};

} // namespace norva::ui
