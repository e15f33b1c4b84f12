#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace norva::ui {

// The grid pack's translated texts (column menus, filter and summary captions...), loaded
// from the translation file beside the host's executable.
//
// File format: UTF-8 text (a byte order mark is allowed), one section per language in the
// order the languages are numbered from 0, each holding `id=text` lines:
//
//     ; comment (also lines starting with '#')
//     [Portuguese]
//     sortAscending=Ordem crescente
//     [Spanish]
//     sortAscending=Orden ascendente
//
// Blank lines are ignored; spaces around the id and the text are trimmed; the text is
// everything after the first '='. A section name repeated later adds to the same language.
// An empty text counts as no translation.
class GridLocalizer : public QObject {
    Q_OBJECT

public:
    explicit GridLocalizer(QObject* parent = nullptr);

    // Replaces the texts with the file's. Throws std::runtime_error (Portuguese text naming
    // the file) when it cannot be read or parsed; the texts loaded before then stay as they were.
    void loadFromFile(const QString& path);

    int languageCount() const;
    QString languageName(int index) const;

    // An index past the last language selects the last one, a negative one the first.
    void setLanguageIndex(int index);
    int languageIndex() const;

    void setActive(bool active);
    bool active() const;

    // The text of id in the selected language; fallback when inactive or not translated.
    QString text(const QString& id, const QString& fallback) const;

signals:
    void changed();

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };

    std::vector<Language> languages_;
    int index_ = 0;
    bool active_ = false;
};

} // namespace norva::ui
