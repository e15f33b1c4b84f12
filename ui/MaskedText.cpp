/*
 * Parses an edit mask of the form pattern;storeLiterals;blank into a list of positions. Each
 * position is either a literal character or an input kind with a case conversion. The list serves
 * as a QLineEdit input mask, turns displayed text into the stored value, and lays a stored value
 * back out as displayed text. An empty list makes both value conversions return their input
 * unchanged.
 */
#include "ui/MaskedText.h"

#include <QStringList>

namespace norva::ui {

MaskedText::MaskedText(const QString& mask) : mask_(mask) {
    // Split on the last two ';' so that a pattern may hold an escaped ';'.
    QString pattern = mask;
    QStringList tail;
    // Cuts at most two fields from the right: "!(99) 0000;1;_" gives pattern "!(99) 0000", store
    // "1" and blank "_"; with one ';', as in "00;0", the only field is the store flag. A ';'
    // preceded by a backslash stops the cutting.
    for (int i = 0; i < 2; ++i) {
        int cut = pattern.lastIndexOf(QLatin1Char(';'));
        if (cut < 0 || (cut > 0 && pattern[cut - 1] == QLatin1Char('\\')))
            break;
        tail.prepend(pattern.mid(cut + 1));
        pattern.truncate(cut);
    }
    if (!tail.isEmpty())
        storeLiterals_ = tail[0].trimmed() != QLatin1String("0");
    if (tail.size() > 1 && !tail[1].isEmpty())
        blank_ = tail[1][0];

    Case charCase = Case::None;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        // "<>" turns case conversion off for the positions after it; a lone '>' or '<' turns upper
        // or lower case on.
        if (c == QLatin1Char('<') && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('>')) {
            charCase = Case::None;
            ++i;
        } else if (c == QLatin1Char('>')) {
            charCase = Case::Upper;
        } else if (c == QLatin1Char('<')) {
            charCase = Case::Lower;
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            items_.append({pattern[++i], true, charCase});
        } else if (c == QLatin1Char('!')) {
            // Blank-suppression flag of the notation; input is unaffected here.
        } else {
            items_.append({c, !isInputKind(c), charCase});
        }
    }
}

bool MaskedText::isInputKind(QChar c) {
    return QStringLiteral("LlAaCc09#").contains(c);
}

QChar MaskedText::applyCase(QChar c, Case charCase) {
    switch (charCase) {
    case Case::Upper:
        return c.toUpper();
    case Case::Lower:
        return c.toLower();
    case Case::None:
        break;
    }
    return c;
}

bool MaskedText::accepts(const Position& p, QChar c) const {
    switch (p.kind.unicode()) {
    case 'L':
    case 'l':
        return c.isLetter();
    case 'A':
    case 'a':
        return c.isLetterOrNumber();
    case '0':
    case '9':
        return c.isDigit();
    case '#':
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    default:
        return c != blank_;
    }
}

QString MaskedText::inputMask() const {
    if (items_.isEmpty())
        return {};
    QString out;
    Case current = Case::None;
    for (const Position& p : items_) {
        if (p.charCase != current) {
            // A case marker is written only where the case changes; '!' is QLineEdit's marker for
            // no conversion.
            out += p.charCase == Case::Upper   ? QStringLiteral(">")
                   : p.charCase == Case::Lower ? QStringLiteral("<")
                                               : QStringLiteral("!");
            current = p.charCase;
        }
        if (p.literal) {
            // Characters that mean something to QLineEdit are escaped.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};").contains(p.kind))
                out += QLatin1Char('\\');
            out += p.kind;
            continue;
        }
        switch (p.kind.unicode()) {
        // Letter codes differ between the two notations; e.g. this mask's A (letter or digit)
        // becomes QLineEdit's N.
        case 'L':
            out += QLatin1Char('A');
            break;
        case 'l':
            out += QLatin1Char('a');
            break;
        case 'A':
            out += QLatin1Char('N');
            break;
        case 'a':
            out += QLatin1Char('n');
            break;
        case 'C':
            out += QLatin1Char('X');
            break;
        case 'c':
            out += QLatin1Char('x');
            break;
        default: // 0, 9 and # mean the same there
            out += p.kind;
            break;
        }
    }
    return out + QLatin1Char(';') + blank_;
}

QString MaskedText::valueFromText(const QString& text) const {
    if (items_.isEmpty())
        return text;
    QString value;
    // Text and positions are walked in step; unfilled input positions, holding the blank or a
    // space, add nothing.
    for (int i = 0; i < items_.size() && i < text.size(); ++i) {
        const Position& p = items_[i];
        QChar c = text[i];
        if (p.literal) {
            if (storeLiterals_)
                value += p.kind;
        } else if (c != blank_ && c != QLatin1Char(' ')) {
            value += applyCase(c, p.charCase);
        }
    }
    // Literals at the end of an unfilled value are not worth keeping.
    if (storeLiterals_) {
        // E.g. mask "(00)" storing literals, with blank '_' and text "(__)", would give "()"; no
        // input position is filled, so the value is empty instead.
        bool anyInput = false;
        for (int i = 0; i < items_.size() && i < text.size(); ++i)
            anyInput |= !items_[i].literal && text[i] != blank_ && text[i] != QLatin1Char(' ');
        if (!anyInput)
            return {};
    }
    return value;
}

QString MaskedText::textFromValue(const QString& value) const {
    if (items_.isEmpty())
        return value;
    QString text;
    int v = 0;
    for (const Position& p : items_) {
        if (p.literal) {
            // A stored value may hold the literals or not: for mask "00-00" both "1234" and
            // "12-34" give "12-34", because a literal consumes the value's character only when it
            // matches.
            if (v < value.size() && value[v] == p.kind)
                ++v;
            text += p.kind;
            continue;
        }
        // An optional position left unfilled in the stored value stays blank when the next
        // character belongs to a later position.
        if (v < value.size() && accepts(p, value[v])) {
            text += applyCase(value[v++], p.charCase);
        } else {
            text += blank_;
        }
    }
    return text;
}

} // namespace norva::ui
