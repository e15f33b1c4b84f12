/*
 * Parses a UTF-8 translation file into one table of id-to-text entries per language and answers
 * lookups from the selected table. Loading builds the whole list in a local vector and replaces
 * the stored one only after the last line parses, so any failure leaves the previous texts in
 * place. Every failure is thrown as std::runtime_error. Changing the file, the language index or
 * the active flag emits changed().
 */
#include "ui/GridLocalizer.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <algorithm>
#include <stdexcept>

namespace norva::ui {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

[[noreturn]] void failReading(const QString& path, const QString& reason) {
    fail(
        QStringLiteral("Não foi possível ler o arquivo de traduções \"%1\": %2").arg(path, reason));
}

[[noreturn]] void failParsing(const QString& path, int line, const QString& reason) {
    fail(QStringLiteral("Arquivo de traduções \"%1\" inválido na linha %2: %3")
             .arg(path)
             .arg(line)
             .arg(reason));
}

} // namespace

GridLocalizer::GridLocalizer(QObject* parent) : QObject(parent) {}

void GridLocalizer::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failReading(path, file.errorString());
    // Errors are checked again after readAll, because a file can open and still fail while it is
    // being read.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failReading(path, file.errorString());

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder(bytes);
    if (decoder.hasError())
        failReading(path, QStringLiteral("o conteúdo não está em UTF-8"));

    std::vector<Language> languages;
    Language* current = nullptr;
    int lineNumber = 0;
    // Lines are split on '\n' only; trimming removes any '\r' left by Windows line ends, so both
    // line-end styles parse.
    for (const QStringView rawLine : QStringTokenizer(content, u'\n')) {
        ++lineNumber;
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;

        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                failParsing(path, lineNumber, QStringLiteral("seção sem \"]\""));
            const QString name = line.sliced(1, line.size() - 2).trimmed().toString();
            if (name.isEmpty())
                failParsing(path, lineNumber, QStringLiteral("seção sem nome"));
            // A repeated section name selects the earlier entry again, so its ids merge into it
            // and the language keeps its first position in the order.
            auto found = std::find_if(languages.begin(), languages.end(),
                                      [&](const Language& l) { return l.name == name; });
            if (found == languages.end()) {
                languages.push_back({name, {}});
                current = &languages.back();
            } else {
                current = &*found;
            }
            continue;
        }

        // Only the first '=' separates, so "a=b=c" stores "b=c" under id "a"; a later duplicate id
        // in the same language replaces the earlier text.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            failParsing(path, lineNumber, QStringLiteral("esperado \"id=texto\""));
        const QString id = line.first(eq).trimmed().toString();
        if (id.isEmpty())
            failParsing(path, lineNumber, QStringLiteral("texto sem id"));
        if (!current)
            failParsing(path, lineNumber, QStringLiteral("texto fora de uma seção de idioma"));
        current->texts.insert(id, line.sliced(eq + 1).trimmed().toString());
    }

    languages_ = std::move(languages);
    // Clamps the kept index against the new language count; e.g. index 2 with a file of two
    // languages becomes 1. changed() is emitted here in any case, since the texts were replaced.
    setLanguageIndex(index_);
    emit changed();
}

int GridLocalizer::languageCount() const {
    return static_cast<int>(languages_.size());
}

QString GridLocalizer::languageName(int index) const {
    if (index < 0 || index >= languageCount())
        return {};
    return languages_[static_cast<std::size_t>(index)].name;
}

void GridLocalizer::setLanguageIndex(int index) {
    // With no languages loaded the range is 0..0, so the index stays 0.
    const int clamped = std::clamp(index, 0, std::max(0, languageCount() - 1));
    if (clamped == index_)
        return;
    index_ = clamped;
    emit changed();
}

int GridLocalizer::languageIndex() const {
    return index_;
}

void GridLocalizer::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    emit changed();
}

bool GridLocalizer::active() const {
    return active_;
}

QString GridLocalizer::text(const QString& id, const QString& fallback) const {
    // The count check also covers an empty language list, where index 0 has no language.
    if (!active_ || index_ >= languageCount())
        return fallback;
    const QString found = languages_[static_cast<std::size_t>(index_)].texts.value(id);
    return found.isEmpty() ? fallback : found;
}

} // namespace norva::ui
