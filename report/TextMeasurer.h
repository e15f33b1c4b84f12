#pragma once

#include "report/Units.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace norva::report {

// Measures text for the layout on a fixed high-resolution reference device, so the lines a
// report breaks into do not depend on the screen or the printer. Needs a QGuiApplication.
class TextMeasurer {
public:
    static Unit lineHeight(const QFont& font);
    static Unit textWidth(const QString& text, const QFont& font);
    // The text's lines: its own line breaks, and with a width also breaks at word
    // boundaries (inside a word only when it alone is wider). Blanks at a break are dropped.
    static QStringList lines(const QString& text, const QFont& font, Unit wrapWidth = 0);
};

} // namespace norva::report
