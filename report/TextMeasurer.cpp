/*
 * Measures and breaks text on a 1×1 image set to 1200 dpi, so the results do not depend on the
 * screen or the printer, and converts its pixels to report units. lines() lays the text out with
 * QTextLayout at the wrap width given in reference pixels, then cuts each line's range out of the
 * text.
 */
#include "report/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <limits>

namespace norva::report {

namespace {

constexpr double kReferenceDpi = 1200;

const QImage& referenceDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 1200 / 0.0254 is about 47244 dots per metre.
        const int dotsPerMeter = qRound(kReferenceDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

Unit toUnits(double devicePixels) {
    // E.g. 1200 pixels give 304800 units, one inch, rounded to a whole unit.
    return std::llround(devicePixels * kUnitsPerInch / kReferenceDpi);
}

QString normalizeBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Each break becomes a Unicode line separator, which ends a line in QTextLayout; \r\n is
    // replaced first so it gives one break, not two.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

Unit TextMeasurer::lineHeight(const QFont& font) {
    return toUnits(QFontMetricsF(font, &referenceDevice()).lineSpacing());
}

Unit TextMeasurer::textWidth(const QString& text, const QFont& font) {
    return toUnits(QFontMetricsF(font, &referenceDevice()).horizontalAdvance(text));
}

QStringList TextMeasurer::lines(const QString& text, const QFont& font, Unit wrapWidth) {
    QStringList result;
    // Empty text gives no lines at all, not one empty line.
    if (text.isEmpty())
        return result;
    const QString normalized = normalizeBreaks(text);
    QTextLayout layout(normalized, font, &referenceDevice());
    QTextOption option;
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                     : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double width =
        wrapWidth > 0 ? toDevice(wrapWidth, kReferenceDpi) : std::numeric_limits<double>::max();
    layout.beginLayout();
    // Every line gets the same width; the loop ends when the layout runs out of text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString piece = normalized.mid(line.textStart(), line.textLength());
        // Drops trailing blanks and the separator that ended the line; a blank line stays as an
        // empty string.
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator))
            piece.chop(1);
        result << piece;
    }
    return result;
}

} // namespace norva::report
