#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace norva::ui {

// An edit mask in the classic three-field notation "pattern;store literals;blank", for
// example ">ccc-9c99;0;_". Pattern characters:
//   L letter, l letter or none, A letter or digit, a letter/digit or none,
//   C any character, c any character or none, 0 digit, 9 digit or none, # digit/sign or none,
//   > upper case from here, < lower case from here, <> no case change, \ next one is literal;
//   anything else is a literal shown in the edit.
// The second field "0" means the literals are not part of the stored value (default "1");
// the third field is the character shown in unfilled positions (default "_").
class MaskedText {
public:
    MaskedText() = default;
    explicit MaskedText(const QString& mask);

    bool isEmpty() const { return items_.isEmpty(); }
    const QString& mask() const { return mask_; }
    bool storesLiterals() const { return storeLiterals_; }
    QChar blank() const { return blank_; }

    // The same mask in QLineEdit::setInputMask notation.
    QString inputMask() const;

    // The value to store for what the edit shows (its text with literals, blanks in unfilled
    // positions or already removed): unfilled positions are dropped, literals only kept when
    // stored, case applied.
    QString valueFromText(const QString& text) const;
    // The edit's text for a stored value: its characters go to the input positions in order,
    // literals are put in between (a literal already in the value is taken as that literal).
    QString textFromValue(const QString& value) const;

private:
    enum class Case { None, Upper, Lower };
    struct Position {
        QChar kind;    // a pattern character, or the literal itself
        bool literal;  // shown, not typed
        Case charCase; // case conversion for typed characters
    };

    static bool isInputKind(QChar c);
    static QChar applyCase(QChar c, Case charCase);
    bool accepts(const Position& p, QChar c) const;

    QString mask_;
    QList<Position> items_;
    bool storeLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

} // namespace norva::ui
