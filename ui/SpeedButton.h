#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace norva::ui {

// The framework's flat toolbar button: 65 × 26, a small glyph above a navy bold caption whose
// "&" marks the Alt accelerator, and a hint shown as tool tip. Flat means no frame until the
// mouse is over it; a pressed button looks sunken. Painted by hand so that it looks the same
// under every style.
class SpeedButton : public QAbstractButton {
    Q_OBJECT

public:
    // The glyphs the framework's toolbars use, drawn by the button itself.
    enum class Glyph { None, Sair, Novo, Altera, Exclui, Localiza, Filtro, Print, Grava, Cancela };

    static constexpr int DefaultWidth = 65;
    static constexpr int DefaultHeight = 26;
    static constexpr int GlyphSize = 12;

    explicit SpeedButton(QWidget* parent = nullptr);
    SpeedButton(const QString& caption, const QString& hint, Glyph glyph,
                QWidget* parent = nullptr);

    Glyph glyph() const { return glyph_; }
    void setGlyph(Glyph glyph);

    // The hint is the button's tool tip; kept under its own name because forms and
    // translations speak of hints.
    QString hint() const { return toolTip(); }
    void setHint(const QString& hint) { setToolTip(hint); }

    // The image painted for a glyph: the normal one in colour, the disabled one in greys.
    static QPixmap glyphImage(Glyph glyph, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Glyph glyph_ = Glyph::None;
    bool hovered_ = false;
};

} // namespace norva::ui
