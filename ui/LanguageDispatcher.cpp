/*
 * Holds the active language number and maps the numbers 1..3 onto three fixed names.
 */
#include "ui/LanguageDispatcher.h"

#include <array>

namespace norva::ui {

namespace {
const std::array<const char*, 3> kNames = {"Portuguese", "Spanish", "English"};
}

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

int LanguageDispatcher::languageCount() const {
    return static_cast<int>(kNames.size());
}

QString LanguageDispatcher::languageName(int language) const {
    if (language < 1 || language > languageCount())
        return {};
    // Language numbers start at 1, so language 1 reads kNames[0].
    return QString::fromLatin1(kNames[static_cast<std::size_t>(language - 1)]);
}

int LanguageDispatcher::activeLanguage() const {
    return active_;
}

void LanguageDispatcher::setActiveLanguage(int language) {
    if (language == active_)
        return;
    active_ = language;
    // Emits the raw number as it was set, not the effective one, and only when the number actually
    // changes.
    emit activeLanguageChanged(language);
}

int LanguageDispatcher::effectiveLanguage() const {
    return active_ >= 1 && active_ <= languageCount() ? active_ : 1;
}

} // namespace norva::ui
