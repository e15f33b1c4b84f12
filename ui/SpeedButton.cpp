/*
 * Paints a flat toolbar button entirely by hand. paintEvent draws an etched frame only while the
 * mouse is over an enabled button (raised) or while it is pressed or checked (sunken). It then
 * centres a 12-pixel glyph above the caption as one vertical block, moving both one pixel right
 * and down when sunken. Each paint renders the glyph's vector drawing into a transparent image
 * through drawGlyph, and glyphImage greys that image for a disabled button. The enter and leave
 * events keep hovered_ up to date, because paintEvent needs it to decide whether to draw the
 * raised frame.
 */
#include "ui/SpeedButton.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace norva::ui {

namespace {

// Caption colour of an enabled button.
const QColor kNavy(0x00, 0x00, 0x80);
// The dark half of the etched frame; it trades sides with white between the raised and sunken
// states.
const QColor kShadow(0xA0, 0xA0, 0xA0);
const QColor kDisabledText(0x8D, 0x8D, 0x8D);

QFont captionFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    // If this family is not installed, Qt substitutes another one, but the 11-pixel size and bold
    // weight still apply.
    font.setPixelSize(11); // 8 point at 96 dpi, as the forms are laid out
    font.setBold(true);
    return font;
}

// Draws a glyph in a 12 × 12 box with its own colours.
void drawGlyph(QPainter& p, SpeedButton::Glyph glyph) {
    using Glyph = SpeedButton::Glyph;
    // Antialiasing, together with the .5 offsets in the coordinates below, puts 1-pixel outlines
    // on pixel centres so they are not smeared over two pixels.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPen outline(QColor(0x30, 0x30, 0x30), 1.0);
    switch (glyph) {
    // Draws nothing, leaving the image fully transparent; paintEvent does not even ask for an
    // image in this case.
    case Glyph::None:
        break;
    case Glyph::Sair: { // a door and an arrow leaving through it
        p.setPen(outline);
        p.setBrush(QColor(0xC0, 0x8A, 0x40));
        p.drawRect(QRectF(0.5, 0.5, 6, 11));
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.0));
        p.drawLine(QPointF(4, 6), QPointF(10, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0x80, 0x00));
        // The arrowhead's tip reaches x = 12, the box's right edge, and continues the shaft drawn
        // from x = 4 to 10.
        p.drawPolygon(QPolygonF({QPointF(8, 2.5), QPointF(12, 6), QPointF(8, 9.5)}));
        break;
    }
    case Glyph::Novo: { // a blank page with a folded corner
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(1.5, 0.5), QPointF(7.5, 0.5), QPointF(10.5, 3.5),
                                 QPointF(10.5, 11.5), QPointF(1.5, 11.5)}));
        // The fold line runs down and then across from the cut corner, drawn over the page
        // outline.
        p.drawPolyline(QPolygonF({QPointF(7.5, 0.5), QPointF(7.5, 3.5), QPointF(10.5, 3.5)}));
        break;
    }
    case Glyph::Altera: { // a pencil
        p.setPen(outline);
        p.setBrush(QColor(0xF0, 0xC0, 0x20));
        p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(1, 11), QPointF(1, 9), QPointF(8.5, 1.5),
                                 QPointF(10.5, 3.5)}));
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawPolygon(QPolygonF({QPointF(1, 11), QPointF(1, 9.5), QPointF(2.5, 11)}));
        break;
    }
    case Glyph::Exclui: { // a red cross
        p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 2), QPointF(10, 10));
        p.drawLine(QPointF(10, 2), QPointF(2, 10));
        break;
    }
    case Glyph::Localiza: { // a magnifier
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
        p.setBrush(QColor(0xC8, 0xE4, 0xFF));
        p.drawEllipse(QPointF(4.5, 4.5), 3.5, 3.5);
        p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7.5, 7.5), QPointF(10.5, 10.5));
        break;
    }
    case Glyph::Filtro: { // a funnel
        p.setPen(outline);
        p.setBrush(QColor(0x20, 0x70, 0xD0));
        p.drawPolygon(QPolygonF({QPointF(0.5, 1.5), QPointF(11.5, 1.5), QPointF(7, 6.5),
                                 QPointF(7, 11), QPointF(5, 11), QPointF(5, 6.5)}));
        break;
    }
    case Glyph::Print: { // a printer with a sheet
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 0.5, 5, 4));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRect(QRectF(0.5, 4.5, 11, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 7.5, 5, 4));
        break;
    }
    case Glyph::Grava: { // a diskette
        p.setPen(outline);
        p.setBrush(QColor(0x20, 0x30, 0x90));
        p.drawRect(QRectF(0.5, 0.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 0.5, 7, 4));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(QRectF(3.5, 7.5, 5, 4));
        break;
    }
    case Glyph::Cancela: { // a red no-entry sign
        p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2.0));
        p.setBrush(Qt::NoBrush);
        // A radius of 4.8 around the centre 6 keeps the 2-pixel pen inside the box: 6 + 4.8 + 1 =
        // 11.8.
        p.drawEllipse(QPointF(6, 6), 4.8, 4.8);
        p.drawLine(QPointF(2.8, 9.2), QPointF(9.2, 2.8));
        break;
    }
    }
}

} // namespace

SpeedButton::SpeedButton(QWidget* parent) : QAbstractButton(parent) {
    // A speed button is not a windowed control: it never takes the focus, so Tab and Enter
    // pass over it.
    setFocusPolicy(Qt::NoFocus);
    setFont(captionFont());
    // A fixed size means layouts can neither stretch nor shrink the button; sizeHint reports the
    // same 65 × 26.
    setFixedSize(DefaultWidth, DefaultHeight);
    // Asks Qt for hover tracking so that the frame can follow the mouse.
    setAttribute(Qt::WA_Hover);
}

SpeedButton::SpeedButton(const QString& caption, const QString& hint, Glyph glyph, QWidget* parent)
    : SpeedButton(parent) {
    setText(caption); // an "&" makes Alt+letter click the button
    setHint(hint);
    setGlyph(glyph);
}

void SpeedButton::setGlyph(Glyph glyph) {
    glyph_ = glyph;
    // The glyph is only drawn in paintEvent, so a repaint is needed to show the change.
    update();
}

QPixmap SpeedButton::glyphImage(Glyph glyph, bool enabled) {
    // The premultiplied format means the scanline values read below are premultiplied, so each
    // written pixel goes through qPremultiply again.
    QImage image(GlyphSize, GlyphSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read, because the image must not
        // be read while a painter is still active on it.
        QPainter p(&image);
        drawGlyph(p, glyph);
    }
    if (!enabled) {
        // The disabled image: the same drawing in light greys.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(line[x]);
                const int alpha = c.alpha();
                // Maps luminance 0..255 into 128..213. A black outline becomes 0x80 = 128, and
                // white becomes 128 + 255/3 = 213, so the whole drawing turns into light greys.
                const int grey = 0x80 + qGray(c.toRgb().rgb()) / 3;
                // Alpha is kept, so the transparent background stays transparent.
                line[x] = qPremultiply(qRgba(grey, grey, grey, alpha));
            }
        }
    }
    return QPixmap::fromImage(image);
}

QSize SpeedButton::sizeHint() const {
    return {DefaultWidth, DefaultHeight};
}

QSize SpeedButton::minimumSizeHint() const {
    return sizeHint();
}

void SpeedButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SpeedButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    // A checkable button that is on also counts as pressed, so it stays sunken.
    const bool sunken = isDown() || isChecked();
    // Sunken wins over raised, and a disabled button never raises under the mouse.
    const bool raised = !sunken && hovered_ && isEnabled();

    // Flat: the frame appears only under the mouse or while pressed.
    if (raised || sunken) {
        // Raised draws white on the top and left and grey on the bottom and right; sunken swaps
        // the two.
        const QColor topLeft = sunken ? kShadow : QColor(Qt::white);
        const QColor bottomRight = sunken ? QColor(Qt::white) : kShadow;
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    const bool hasGlyph = glyph_ != Glyph::None;
    // The block is the glyph, a 1-pixel gap and one text line. If metrics.height() is 13, then 12
    // + 1 + 13 = 26, which exactly fills the 26-high button, so top = 0.
    const int contentHeight = (hasGlyph ? GlyphSize + 1 : 0) + textHeight;
    const int shift = sunken ? 1 : 0;
    // Integer division centres the block. A block taller than the button gives a negative top.
    int top = (r.height() - contentHeight) / 2 + shift;
    if (hasGlyph) {
        const QPixmap image = glyphImage(glyph_, isEnabled());
        // Centred horizontally: (65 - 12) / 2 = 26 at the default width.
        p.drawPixmap((r.width() - GlyphSize) / 2 + shift, top, image);
        top += GlyphSize + 1;
    }
    // The text rectangle spans the full width and carries the same one-pixel shift, so the centred
    // caption moves with the glyph when sunken.
    const QRect textRect(shift, top, r.width(), textHeight);
    // TextShowMnemonic hides the "&" and underlines the letter after it; "&&" shows a literal
    // ampersand.
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic;
    p.setFont(font());
    if (isEnabled()) {
        p.setPen(kNavy);
        p.drawText(textRect, flags, text());
    } else {
        // Disabled captions are embossed, as the platform draws them.
        p.setPen(Qt::white);
        // A white copy one pixel down and right, under the grey one, gives the embossed look.
        p.drawText(textRect.translated(1, 1), flags, text());
        p.setPen(kDisabledText);
        p.drawText(textRect, flags, text());
    }
}

} // namespace norva::ui
