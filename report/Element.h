#pragma once

#include "report/Rect.h"
#include "report/Units.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <optional>
#include <string>

namespace norva::report {

enum class ElementKind { Label, DataText, SystemData, Image, HorizontalLine, VerticalLine, Box };
enum class SystemDataKind { Date, Time, DateTime, PageNumber, PageCount };
enum class Align { Left, Center, Right };

// One printable of a band, placed from the band's top left corner. Which members count
// depends on the kind: texts (label, data text, system data) use the text settings, an
// image its picture, lines and boxes the pen.
struct Element {
    ElementKind kind = ElementKind::Label;
    std::string name;
    Rect rect;
    bool enabled = true;

    QString text;      // a label's caption; the text printed before system data
    std::string field; // the row source's field of a data text
    SystemDataKind systemData = SystemDataKind::DateTime;
    std::optional<QFont> font; // unset: the report's font
    Align align = Align::Left;
    // Breaks the text into lines at word boundaries within the width. With stretch a text of
    // more than one line grows its box to hold every line, and the band with it.
    bool wordWrap = false;
    bool stretch = false;
    QColor color = Qt::black;
    QColor background; // invalid: transparent

    QImage image;
    bool stretchImage = true; // fill the box; otherwise natural size at 96 dpi, clipped

    Unit penWidth = kUnitsPerPixel; // lines along the box's top (or left) edge; box outline
    QColor fill;                    // a box's inside; invalid: not filled

    static Element label(std::string name, QString text, Rect rect, Align align = Align::Left);
    static Element dataText(std::string name, std::string field, Rect rect,
                            Align align = Align::Left);
    static Element sysData(std::string name, SystemDataKind kind, Rect rect,
                           Align align = Align::Left);
    static Element picture(std::string name, QImage image, Rect rect);
    // A horizontal line from left to left + width at top.
    static Element hLine(std::string name, Unit left, Unit top, Unit width,
                         Unit penWidth = kUnitsPerPixel);
    static Element vLine(std::string name, Unit left, Unit top, Unit height,
                         Unit penWidth = kUnitsPerPixel);
    static Element box(std::string name, Rect rect, QColor fill = {});

    bool isText() const {
        return kind == ElementKind::Label || kind == ElementKind::DataText ||
               kind == ElementKind::SystemData;
    }
};

} // namespace norva::report
