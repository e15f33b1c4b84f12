/*
 * Draws a laid-out Document onto a Qt paged paint device. paint picks the page range, starts one
 * QPainter and hands each page to paintPage, which sends each primitive by kind to a helper. Each
 * helper converts layout units to device pixels at the device's logical DPI. pageLayout builds the
 * matching QPageLayout from the upright paper size and the orientation, with zero margins.
 */
#include "report/PainterRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <stdexcept>

namespace norva::report {

namespace {

QRectF deviceRect(const Rect& r, double dpi) {
    return {toDevice(r.left, dpi), toDevice(r.top, dpi), toDevice(r.width, dpi),
            toDevice(r.height, dpi)};
}

Qt::Alignment alignment(Align align) {
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

void paintText(QPainter& painter, const Primitive& p, double dpi) {
    const QRectF box = deviceRect(p.rect, dpi);
    if (p.background.isValid())
        painter.fillRect(box, p.background);
    painter.save();
    // Texts are cut at their box, as a fixed-size report text is.
    painter.setClipRect(box.adjusted(-1, -1, 1, 1));
    painter.setFont(p.font);
    painter.setPen(p.color);
    const double lineHeight = toDevice(p.lineHeight, dpi);
    // The lines come already broken; each is placed lineHeight below the previous one from the box
    // top and drawn as a single line, so Qt does no wrapping of its own.
    for (int i = 0; i < p.lines.size(); ++i) {
        const QRectF lineBox(box.left(), box.top() + i * lineHeight, box.width(), lineHeight);
        painter.drawText(lineBox, alignment(p.align) | Qt::AlignTop | Qt::TextSingleLine,
                         p.lines[i]);
    }
    painter.restore();
}

void paintLine(QPainter& painter, const Primitive& p, double dpi) {
    // The pen is never thinner than one device pixel, so thin lines still show at low DPI; flat
    // caps end the stroke exactly at its endpoints.
    QPen pen(p.color, std::max(toDevice(p.penWidth, dpi), 1.0));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Draws from the primitive rect's top left corner to its bottom right corner.
    painter.drawLine(QPointF(toDevice(p.rect.left, dpi), toDevice(p.rect.top, dpi)),
                     QPointF(toDevice(p.rect.right(), dpi), toDevice(p.rect.bottom(), dpi)));
}

void paintImage(QPainter& painter, const Primitive& p, double dpi) {
    if (p.image.isNull())
        return;
    const QRectF box = deviceRect(p.rect, dpi);
    if (p.stretchImage) {
        painter.drawImage(box, p.image);
        return;
    }
    // Natural size: the picture's pixels are layout pixels.
    const QSizeF size(toDevice(p.image.width() * kUnitsPerPixel, dpi),
                      toDevice(p.image.height() * kUnitsPerPixel, dpi));
    painter.save();
    painter.setClipRect(box);
    painter.drawImage(QRectF(box.topLeft(), size), p.image);
    painter.restore();
}

void paintBox(QPainter& painter, const Primitive& p, double dpi) {
    const QRectF box = deviceRect(p.rect, dpi);
    if (p.background.isValid())
        painter.fillRect(box, p.background);
    // A pen width of 0 or less draws the fill only, with no outline.
    if (p.penWidth > 0) {
        painter.setPen(QPen(p.color, std::max(toDevice(p.penWidth, dpi), 1.0)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
}

} // namespace

void PainterRenderer::paintPage(QPainter& painter, const Page& page, double dpi) {
    for (const Primitive& p : page.items) {
        switch (p.kind) {
        case PrimitiveKind::Text:
            paintText(painter, p, dpi);
            break;
        case PrimitiveKind::Line:
            paintLine(painter, p, dpi);
            break;
        case PrimitiveKind::Image:
            paintImage(painter, p, dpi);
            break;
        case PrimitiveKind::Box:
            paintBox(painter, p, dpi);
            break;
        }
    }
}

void PainterRenderer::paint(const Document& doc, QPagedPaintDevice& device, int fromPage,
                            int toPage) {
    // A fromPage below 1 becomes 1, and a toPage of 0 or less means the last page. On a 5-page
    // document, 2 and 0 print pages 2 to 5; 7 and 9 print nothing because first exceeds last.
    const int first = std::max(fromPage, 1);
    const int last = toPage <= 0 ? doc.pageCount() : std::min(toPage, doc.pageCount());
    if (first > last)
        return;
    QPainter painter;
    // Failing to begin is raised as an exception rather than producing nothing without notice.
    if (!painter.begin(&device))
        throw std::runtime_error("Cannot start printing");
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The horizontal DPI is used for both axes.
    const double dpi = device.logicalDpiX();
    for (int number = first; number <= last; ++number) {
        // The device starts on its first page, so newPage is called only before each later page
        // and no blank page leads.
        if (number > first)
            device.newPage();
        // Page numbers count from 1; the vector is indexed from 0.
        paintPage(painter, doc.pages[static_cast<size_t>(number - 1)], dpi);
    }
    painter.end();
}

QPageLayout PainterRenderer::pageLayout(const Document& doc) {
    // FuzzyMatch lets Qt take a matching standard paper size when the millimetre size is close to
    // one.
    const QPageSize size(QSizeF(toMm(doc.page.paperWidth), toMm(doc.page.paperHeight)),
                         QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, doc.page.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace norva::report
