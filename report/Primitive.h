#pragma once

#include "report/Element.h"
#include "report/Rect.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <string>

namespace norva::report {

enum class PrimitiveKind { Text, Line, Image, Box };

// One thing drawn on a laid-out page, in report units from the paper's top left corner.
// Text comes already broken into lines, so every renderer prints the same lines.
struct Primitive {
    PrimitiveKind kind = PrimitiveKind::Text;
    std::string name; // the element it comes from; empty for a band's background
    Rect rect;        // a line runs from (left, top) to (right, bottom)

    QStringList lines;
    QFont font;
    Align align = Align::Left;
    Unit lineHeight = 0;
    QColor color = Qt::black;
    QColor background; // a text's background or a box's inside; invalid: none

    Unit penWidth = 0; // lines and box outlines; 0 draws no outline
    QImage image;
    bool stretchImage = true;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

} // namespace norva::report
