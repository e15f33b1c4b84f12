/*
 * Shows and writes date-time field values through a masked DBEdit in one of three kinds.
 * textFromField formats the field with the kind's pattern through the current format settings.
 * writeField parses the typed text back and keeps the part of the old value that the kind does not
 * show. Values are day numbers: the integer part is the date and the fraction the time of day.
 */
#include "ui/DBDateTimeEdit.h"

#include "db/Field.h"
#include "db/FormatSettings.h"

#include <cmath>
#include <stdexcept>

namespace norva::ui {

namespace {

const char* formatOf(DBDateTimeEdit::Kind kind) {
    switch (kind) {
    case DBDateTimeEdit::Kind::Date:
        return "dd/mm/yyyy";
    case DBDateTimeEdit::Kind::DateTime:
        return "dd/mm/yyyy hh:nn";
    case DBDateTimeEdit::Kind::Time:
        break;
    }
    return "hh:nn";
}

// "hh:nn" with hours 0-23 and minutes 0-59, as a fraction of a day.
bool parseTime(const QString& text, double& fraction) {
    // Needs exactly one colon; "9:5" gives 9 hours 5 minutes, while "24:00" and "12:60" are
    // refused.
    QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool okHour = false;
    bool okMinute = false;
    int hour = parts[0].trimmed().toInt(&okHour);
    int minute = parts[1].trimmed().toInt(&okMinute);
    if (!okHour || !okMinute || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    fraction = db::FormatSettings::encodeTime(hour, minute, 0);
    return true;
}

} // namespace

DBDateTimeEdit::DBDateTimeEdit(Kind kind, QWidget* parent) : DBEdit(parent), kind_(kind) {}

QString DBDateTimeEdit::maskFor(const db::Field*) const {
    switch (kind_) {
    case Kind::Date:
        return QStringLiteral("!99/99/9999;1;_");
    case Kind::DateTime:
        return QStringLiteral("!99/99/9999 99:99;1;_");
    case Kind::Time:
        break;
    }
    return QStringLiteral("!99:99;1;_");
}

QString DBDateTimeEdit::textFromField(const db::Field* f) const {
    if (!f || f->isNull())
        return {};
    return QString::fromStdString(
        db::FormatSettings::current().formatDateTime(formatOf(kind_), f->asDateTime()));
}

void DBDateTimeEdit::writeField(db::Field& f) {
    QString shown = displayText();
    // A text holding only separators and blanks counts as empty and clears the field.
    bool anyDigit = false;
    for (QChar c : shown)
        anyDigit |= c.isDigit();
    if (!anyDigit) {
        f.clear();
        return;
    }
    QString typed = shown;
    // Turns the mask's blank characters into spaces before parsing.
    typed.replace(activeMask().blank(), QLatin1Char(' '));
    double old = f.asDateTime();
    double datePart = std::trunc(old);
    // fabs keeps the time part a positive fraction for values before day zero, where trunc rounds
    // toward zero: an old value of -1.25 gives date part -1 and time part 0.25.
    double timePart = std::fabs(old - datePart);
    double value = 0;
    bool ok = false;
    if (kind_ == Kind::Time) {
        double fraction = 0;
        ok = parseTime(typed, fraction);
        value = datePart + fraction;
    } else {
        ok = db::FormatSettings::current().parseDateTime(typed.simplified().toStdString(), value);
        // The Date kind combines the new date with the old time of day.
        if (ok && kind_ == Kind::Date)
            value = std::trunc(value) + timePart;
    }
    if (!ok) {
        const char* what = kind_ == Kind::Time ? "não é uma hora válida" : "não é uma data válida";
        // The error quotes the trimmed input and names a time or a date by kind.
        throw std::runtime_error("'" + typed.trimmed().toStdString() + "' " + what);
    }
    f.setAsDateTime(value);
}

} // namespace norva::ui
