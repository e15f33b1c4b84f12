/*
 * Tests GridLocalizer, which reads sectioned name=value files into numbered languages and answers
 * text(id, fallback). A lookup only returns a translation once a file is loaded, the localizer is
 * active and a language index is selected. The fixture writes each file into a temporary
 * directory. The tests cover how sections are ordered and merged, how the index is clamped, when
 * the fallback is returned, and failed loads that throw but leave the earlier content in place.
 */
#include "ui/GridLocalizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using norva::ui::GridLocalizer;

namespace {

class GridLocalizerTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // that return void.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // QTemporaryDir removes the directory and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// Mixes CRLF and LF line ends, comments starting with ';' and '#', spaces around '=', a value that
// contains '=', an empty value, and reopened sections. Languages are numbered by first appearance
// (Portuguese 0, Spanish 1, English 2), and the later [Spanish] and [Portuguese] blocks add keys
// to the existing languages.
const QByteArray kThreeLanguages = "\xEF\xBB\xBF"
                                   "; textos do grid\r\n"
                                   "[Portuguese]\r\n"
                                   "sortAscending = Ordem crescente\r\n"
                                   "filterCaption=Filtro: valor=1\r\n"
                                   "\r\n"
                                   "[Spanish]\n"
                                   "# sin texto para el resumen\n"
                                   "sortAscending=Orden ascendente\n"
                                   "summaryCaption=\n"
                                   "[English]\n"
                                   "sortAscending=Sort ascending\n"
                                   "[Spanish]\n"
                                   "noData=Sin datos\n"
                                   "[Portuguese]\n"
                                   "noData=Sem informação\n";

} // namespace

TEST_F(GridLocalizerTest, InactiveUntilLoadedAndActivated) {
    // Creating the localizer reads nothing: the caller decides whether a file is there.
    GridLocalizer localizer;
    EXPECT_FALSE(localizer.active());
    EXPECT_EQ(localizer.languageCount(), 0);
    // With no languages loaded, any requested index collapses to 0.
    localizer.setLanguageIndex(1);
    EXPECT_EQ(localizer.languageIndex(), 0);
    localizer.setActive(true);
    // Being active with nothing loaded still returns the fallback passed by the caller.
    EXPECT_EQ(localizer.text("sortAscending", "Sort Ascending"), "Sort Ascending");

    localizer.setActive(false);
    localizer.loadFromFile(write("traducaodevexpress.ini", kThreeLanguages));
    // A loaded file has no effect while the localizer is inactive.
    EXPECT_EQ(localizer.text("sortAscending", "Sort Ascending"), "Sort Ascending");
}

TEST_F(GridLocalizerTest, SelectsALanguageByIndexClampedToTheLastOne) {
    GridLocalizer localizer;
    localizer.loadFromFile(write("traducaodevexpress.ini", kThreeLanguages));
    localizer.setActive(true);

    EXPECT_EQ(localizer.languageCount(), 3);
    EXPECT_EQ(localizer.languageName(0), "Portuguese");
    EXPECT_EQ(localizer.languageName(1), "Spanish");
    EXPECT_EQ(localizer.languageName(2), "English");

    struct Case {
        int requested;
        int selected;
        const char* sortAscending;
        const char* noData;
    };
    // Out-of-range requests clamp: 9 selects the last language (2) and -1 selects 0. English has
    // no noData entry, so its lookup returns the fallback "No data".
    const Case cases[] = {
        {0, 0, "Ordem crescente", "Sem informação"},  {1, 1, "Orden ascendente", "Sin datos"},
        {2, 2, "Sort ascending", "No data"},          {9, 2, "Sort ascending", "No data"},
        {-1, 0, "Ordem crescente", "Sem informação"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        localizer.setLanguageIndex(c.requested);
        EXPECT_EQ(localizer.languageIndex(), c.selected);
        EXPECT_EQ(localizer.text("sortAscending", "x"), QString::fromUtf8(c.sortAscending));
        EXPECT_EQ(localizer.text("noData", "No data"), QString::fromUtf8(c.noData));
    }

    localizer.setLanguageIndex(0);
    // Only the first '=' splits the line, so the value keeps "valor=1".
    EXPECT_EQ(localizer.text("filterCaption", "x"), "Filtro: valor=1");
    localizer.setLanguageIndex(1);
    // An empty or missing translation keeps the pack's own text.
    EXPECT_EQ(localizer.text("summaryCaption", "Summary"), "Summary");
    EXPECT_EQ(localizer.text("unknownId", "Unknown"), "Unknown");
}

TEST_F(GridLocalizerTest, AFileThatCannotBeReadOrParsedThrowsNamingItAndChangesNothing) {
    GridLocalizer localizer;
    localizer.loadFromFile(write("good.ini", "[Portuguese]\nnoData=Sem dados\n"));
    localizer.setActive(true);

    // Creates a directory with an .ini name, so the path exists but cannot be read as a file.
    QDir(dir.path()).mkdir("pasta.ini");
    // Each path fails in a different way: missing file, directory, an encoding the loader rejects,
    // a line without '=', a key before any section, an unclosed '[', and an empty id.
    const QString bad[] = {
        dir.filePath("nao-existe.ini"),
        dir.filePath("pasta.ini"),
        write("latin1.ini", "[Portuguese]\nnoData=Sem informa\xE7\xE3o\n"),
        write("noequals.ini", "[Portuguese]\nnoData Sem dados\n"),
        write("nosection.ini", "noData=Sem dados\n[Portuguese]\n"),
        write("unclosed.ini", "[Portuguese\nnoData=Sem dados\n"),
        write("noid.ini", "[Portuguese]\n=Sem dados\n"),
    };
    for (const QString& path : bad) {
        SCOPED_TRACE(path.toStdString());
        try {
            localizer.loadFromFile(path);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            // The error message has to contain the failing path.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
        }
        // After every failed load, the single language from good.ini and its text are still
        // intact.
        EXPECT_EQ(localizer.languageCount(), 1);
        EXPECT_EQ(localizer.text("noData", "No data"), "Sem dados");
    }
}
