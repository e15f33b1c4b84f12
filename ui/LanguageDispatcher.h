#pragma once

#include <QObject>
#include <QString>

namespace norva::ui {

// The module's numbered languages (1 Portuguese, 2 Spanish, 3 English) and the active one.
// Per-form translations follow activeLanguageChanged.
class LanguageDispatcher : public QObject {
    Q_OBJECT

public:
    explicit LanguageDispatcher(QObject* parent = nullptr);

    int languageCount() const;
    // "Portuguese", "Spanish", "English" for 1..3; empty for any other number.
    QString languageName(int language) const;

    int activeLanguage() const;
    // A number outside 1..3 is kept as given (the host may pass anything); no text exists for
    // it, so effectiveLanguage() falls back to Portuguese.
    void setActiveLanguage(int language);
    int effectiveLanguage() const;

signals:
    void activeLanguageChanged(int language);

private:
    int active_ = 1;
};

} // namespace norva::ui
