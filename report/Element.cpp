/*
 * Factory functions for report elements. Each starts from make, which sets kind, name and rect,
 * then fills in only the members its kind uses. Every other member keeps its default from the
 * struct.
 */
#include "report/Element.h"

#include <utility>

namespace norva::report {

namespace {

Element make(ElementKind kind, std::string name, Rect rect) {
    Element e;
    e.kind = kind;
    e.name = std::move(name);
    e.rect = rect;
    return e;
}

} // namespace

Element Element::label(std::string name, QString text, Rect rect, Align align) {
    Element e = make(ElementKind::Label, std::move(name), rect);
    e.text = std::move(text);
    e.align = align;
    return e;
}

Element Element::dataText(std::string name, std::string field, Rect rect, Align align) {
    Element e = make(ElementKind::DataText, std::move(name), rect);
    e.field = std::move(field);
    e.align = align;
    return e;
}

Element Element::sysData(std::string name, SystemDataKind kind, Rect rect, Align align) {
    Element e = make(ElementKind::SystemData, std::move(name), rect);
    e.systemData = kind;
    e.align = align;
    return e;
}

Element Element::picture(std::string name, QImage image, Rect rect) {
    Element e = make(ElementKind::Image, std::move(name), rect);
    e.image = std::move(image);
    return e;
}

Element Element::hLine(std::string name, Unit left, Unit top, Unit width, Unit penWidth) {
    // The pen width becomes the box's thickness across the line, and width is its length along it.
    Element e = make(ElementKind::HorizontalLine, std::move(name), {left, top, width, penWidth});
    e.penWidth = penWidth;
    return e;
}

Element Element::vLine(std::string name, Unit left, Unit top, Unit height, Unit penWidth) {
    // Mirrors hLine: the pen width becomes the box's width across the line, and height is its
    // length down the page.
    Element e = make(ElementKind::VerticalLine, std::move(name), {left, top, penWidth, height});
    e.penWidth = penWidth;
    return e;
}

Element Element::box(std::string name, Rect rect, QColor fill) {
    Element e = make(ElementKind::Box, std::move(name), rect);
    // The default invalid color leaves the box unfilled.
    e.fill = std::move(fill);
    return e;
}

} // namespace norva::report
