// Laying reports out into pages: units, page sizes, stretching memos, page breaks with
// repeated headers and footers, page numbers, system data and the page options.

#include "report/ReportLayout.h"
#include "report/Report.h"
#include "report/TableDataSource.h"
#include "report/TextMeasurer.h"

#include <gtest/gtest.h>

using namespace norva::report;

namespace {

// A fixed print moment makes the date and time elements predictable: 05/03/2025 and 14:30:07.
const QDateTime kPrinted(QDate(2025, 3, 5), QTime(14, 30, 7));

Document layOut(Report& report) {
    // The fixed moment is passed in the layout options in place of the current time.
    return ReportLayout::run(report, {kPrinted});
}

// This joins the text primitives in page order with '|'. Lines and boxes are skipped, so the
// empty-report check sees only the texts.
QString pageText(const Page& page) {
    QStringList texts;
    for (const Primitive& p : page.items)
        if (p.kind == PrimitiveKind::Text)
            texts << p.text();
    return texts.join(QLatin1Char('|'));
}

// A listing-like report: header with a title, a 20 px column header, a 17 px detail and a
// 33 px footer with the page number and count.
struct Listing {
    // The bands stack as 66 px header, 20 px column header, 17 px rows and 33 px footer. These
    // numbers are what the page-break positions below are computed from.
    Listing() {
        report.pageHeader().height = fromPixels(66);
        report.pageHeader().add(Element::label("Titulo", "Visitas",
                                               {0, fromPixels(40), fromPixels(718), fromPixels(22)},
                                               Align::Right));
        report.columnHeader().height = fromPixels(20);
        report.columnHeader().background = Qt::lightGray;
        report.columnHeader().add(
            Element::label("Cab", "Nome", {fromPixels(1), 0, fromPixels(200), fromPixels(17)}));
        report.detail().height = fromPixels(17);
        report.detail().add(
            Element::dataText("Nome", "NOME", {fromPixels(1), 0, fromPixels(200), fromPixels(17)}));
        report.pageFooter().height = fromPixels(33);
        report.pageFooter().add(Element::hLine("Regua", 0, 0, fromPixels(718)));
        Element number =
            Element::sysData("Pagina", SystemDataKind::PageNumber,
                             {fromPixels(624), fromPixels(4), fromPixels(90), fromPixels(17)});
        number.text = "Página: ";
        report.pageFooter().add(number);
        Element count =
            Element::sysData("Paginas", SystemDataKind::PageCount,
                             {fromPixels(500), fromPixels(4), fromPixels(90), fromPixels(17)});
        // The count element prints its prefix before the total, so three pages give "de 3".
        count.text = "de ";
        report.pageFooter().add(count);
        report.setDataSource(&rows);
    }
    // Rows are named "Visitante 1" to "Visitante n" so their order across pages can be checked.
    void addRows(int n) {
        for (int i = 1; i <= n; ++i)
            rows.addRow({QStringLiteral("Visitante %1").arg(i)});
    }

    Report report;
    TableDataSource rows{{"NOME"}};
};

TEST(ReportUnitsTest, MillimetresAndLayoutPixelsAreWholeUnits) {
    for (double mm : {0.529, 6.35, 11.377, 19.05, 107.95, 194.998, 202.142}) {
        const Unit u = fromMm(mm);
        // These millimetre values convert to whole units and back without any drift.
        EXPECT_EQ(toMm(u), mm) << mm;
        EXPECT_EQ(u % 12, 0) << "a thousandth of a millimetre is 12 units: " << mm;
    }
    for (int px : {1, 17, 145, 328, 718}) {
        // One layout pixel is 3175 units, and a millimetre is 12000, so 96 px equal 25.4 mm: both
        // are 304800 units.
        EXPECT_EQ(fromPixels(px), Unit(px) * 3175);
        EXPECT_EQ(toPixels(fromPixels(px)), px);
    }
    EXPECT_EQ(fromPixels(96), fromMm(25.4)) << "96 layout pixels make an inch";
    // 0.75 pt is 1/96 inch, the same 3175 units as one pixel.
    EXPECT_EQ(fromPoints(0.75), fromPixels(1));
}

TEST(ReportLayoutTest, PortraitAndLandscapeA4PagesAndBandWidths) {
    Report report;
    Document portrait = layOut(report);
    // Even a report with no bands or data yields one A4 page.
    ASSERT_EQ(portrait.pageCount(), 1) << "printed also without rows";
    EXPECT_EQ(portrait.pages[0].width, fromMm(210));
    EXPECT_EQ(portrait.pages[0].height, fromMm(297));
    EXPECT_EQ(report.page.bandWidth(), fromPixels(718));

    report.page.orientation = Orientation::Landscape;
    Document landscape = layOut(report);
    EXPECT_EQ(landscape.pages[0].width, fromMm(297));
    EXPECT_EQ(landscape.pages[0].height, fromMm(210));
    // Turning the page widens the band from 718 px to 1046 px.
    EXPECT_EQ(report.page.bandWidth(), fromPixels(718 + 328));
    EXPECT_EQ(landscape.page.orientation, Orientation::Landscape);
}

TEST(ReportLayoutTest, MillimetrePositionsLandExactlyFromTheMargins) {
    Report report;
    report.page.margins = {fromMm(6.35), fromMm(6.35), fromMm(6.35), fromMm(19.05)};
    report.pageHeader().height = fromMm(38.1);
    report.pageHeader().add(
        Element::label("Titulo", "Relatório",
                       {fromMm(99.748), fromMm(11.377), fromMm(97.102), fromMm(6)}, Align::Right));
    report.pageHeader().add(
        Element::hLine("Regua", 0, fromMm(18.256), fromMm(202.142), fromPoints(0.75)));
    report.pageFooter().height = fromMm(5.027);
    report.pageFooter().add(
        Element::label("Emissao", "Emissão:", {fromMm(138.377), 0, fromMm(15), fromMm(4)}));
    const Page page = layOut(report).pages.at(0);

    const Primitive* title = page.find("Titulo");
    ASSERT_TRUE(title);
    // Element positions are offsets from the margins. The title's left edge is 6.35 + 99.748 =
    // 106.098 mm from the paper's edge.
    EXPECT_EQ(title->rect.left, fromMm(6.35 + 99.748));
    EXPECT_EQ(title->rect.top, fromMm(6.35 + 11.377));
    EXPECT_EQ(toMm(title->rect.right()), 6.35 + 99.748 + 97.102);
    EXPECT_EQ(title->align, Align::Right);

    const Primitive* rule = page.find("Regua");
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->kind, PrimitiveKind::Line);
    // A horizontal line has zero height. Its top is 6.35 + 18.256 = 24.606 mm.
    EXPECT_EQ(rule->rect, (Rect{fromMm(6.35), fromMm(24.606), fromMm(202.142), 0}));
    EXPECT_EQ(rule->penWidth, fromPixels(1));

    const Primitive* issued = page.find("Emissao");
    ASSERT_TRUE(issued);
    // The footer sits so that it ends at the bottom margin: 297 - 19.05 - 5.027 = 272.923 mm.
    EXPECT_EQ(issued->rect.top, fromMm(297 - 19.05 - 5.027)) << "the footer ends at the margin";
    EXPECT_EQ(issued->rect.left, fromMm(6.35 + 138.377));
}

TEST(ReportLayoutTest, WrappedMemoStretchesItsBandAndKeepsEveryCharacter) {
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    // Sixty 4-character words and 59 spaces give 299 characters, and the period makes 300.
    const QString memo = words.join(QLatin1Char(' ')).left(299) + QLatin1Char('.');
    ASSERT_EQ(memo.size(), 300);

    Report report;
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8);
    report.font = small;
    report.detail().height = fromMm(3.704);
    Element text = Element::dataText("Descricao", "DESCRICAO",
                                     {fromMm(107.95), 0, fromMm(85.461), fromMm(3.704)});
    text.wordWrap = true;
    text.stretch = true;
    report.detail().add(text);
    report.detail().add(Element::dataText("Chave", "CHAVE", {0, 0, fromMm(17), fromMm(3.704)}));
    // The three rows cover a memo needing several lines, one that fits a single line and an empty
    // one.
    TableDataSource rows({"CHAVE", "DESCRICAO"}, {{"1", memo}, {"2", "curta"}, {"3", ""}});
    report.setDataSource(&rows);

    const Page page = layOut(report).pages.at(0);
    const auto memos = page.findAll("Descricao");
    const auto keys = page.findAll("Chave");
    ASSERT_EQ(memos.size(), 3u);
    ASSERT_EQ(keys.size(), 3u);

    const Primitive& longMemo = *memos[0];
    EXPECT_GT(longMemo.lines.size(), 2);
    // Rejoining the lines with single spaces gives back the exact memo, so breaks happen only at
    // blanks.
    EXPECT_EQ(longMemo.lines.join(QLatin1Char(' ')), memo)
        << "lines break at blanks only: nothing is lost";
    for (const QString& line : longMemo.lines)
        EXPECT_LE(TextMeasurer::textWidth(line, small), fromMm(85.461)) << line.toStdString();
    // The stretched height is exactly the line height times the number of lines.
    EXPECT_EQ(longMemo.rect.height, longMemo.lineHeight * longMemo.lines.size());

    // The next row starts below the grown band; short and empty memos keep the design height.
    EXPECT_EQ(keys[1]->rect.top, keys[0]->rect.top + longMemo.rect.height);
    EXPECT_EQ(memos[1]->rect.height, fromMm(3.704));
    EXPECT_EQ(keys[2]->rect.top, keys[1]->rect.top + fromMm(3.704));
    EXPECT_TRUE(memos[2]->lines.isEmpty());

    // Without stretch the box keeps its height (the lines beyond it are cut when drawn).
    report.detail().find("Descricao")->stretch = false;
    const Page fixed = layOut(report).pages.at(0);
    EXPECT_EQ(fixed.findAll("Chave")[1]->rect.top,
              fixed.findAll("Chave")[0]->rect.top + fromMm(3.704));
}

TEST(ReportLayoutTest, PageBreaksRepeatHeadersAndFootersAndNumberThePages) {
    Listing l;
    l.addRows(120);
    const Document doc = layOut(l.report);
    // With 66 + 20 px at the top and 33 px at the bottom, 120 rows of 17 px need three pages.
    ASSERT_EQ(doc.pageCount(), 3);

    int rowNumber = 0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page& page = doc.pages[i];
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(page.find("Titulo"));
        ASSERT_TRUE(page.find("Cab"));
        ASSERT_TRUE(page.find("Regua"));
        EXPECT_EQ(page.find("Pagina")->text(), QStringLiteral("Página: %1").arg(i + 1));
        EXPECT_EQ(page.find("Paginas")->text(), "de 3");

        // The default top margin is expected to be 10 mm. Title and column header are placed from
        // it on every page, not only on the first.
        const Unit headerTop = fromMm(10);
        EXPECT_EQ(page.find("Titulo")->rect.top, headerTop + fromPixels(40));
        EXPECT_EQ(page.find("Cab")->rect.top, headerTop + fromPixels(66));
        // The footer's top is 287 mm minus its 33 px, and no detail row may cross it.
        const Unit footerTop = fromMm(297 - 10) - fromPixels(33);
        EXPECT_EQ(page.find("Regua")->rect.top, footerTop);

        const auto details = page.findAll("Nome");
        ASSERT_FALSE(details.empty());
        EXPECT_EQ(details.front()->rect.top, headerTop + fromPixels(66 + 20));
        for (const Primitive* d : details) {
            EXPECT_EQ(d->text(), QStringLiteral("Visitante %1").arg(++rowNumber));
            EXPECT_LE(d->rect.bottom(), footerTop);
        }
        if (i + 1 < doc.pageCount()) {
            // Another 17 px row would have crossed the footer, so the page broke only when it had
            // to.
            EXPECT_GT(details.back()->rect.bottom() + fromPixels(17), footerTop)
                << "a page breaks only when the next row does not fit";
        }
    }
    EXPECT_EQ(rowNumber, 120);

    // The column header's background box is unnamed, so it is found by the empty name.
    const Primitive* strip = doc.pages[1].find("");
    ASSERT_TRUE(strip) << "the column header's background";
    EXPECT_EQ(strip->kind, PrimitiveKind::Box);
    EXPECT_EQ(strip->rect.height, fromPixels(20));
}

TEST(ReportLayoutTest, FirstPageHeaderAndLastPageFooterOptions) {
    struct Case {
        bool headerOnFirst, footerOnLast;
    };
    // All four combinations of the two page options are tried on a two-page listing.
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << c.headerOnFirst << c.footerOnLast);
        Listing l;
        l.addRows(80);
        l.report.pageHeaderOnFirstPage = c.headerOnFirst;
        l.report.pageFooterOnLastPage = c.footerOnLast;
        const Document doc = layOut(l.report);
        // 80 rows are more than one page holds but fit in two.
        ASSERT_EQ(doc.pageCount(), 2);
        EXPECT_EQ(doc.pages[0].find("Titulo") != nullptr, c.headerOnFirst);
        EXPECT_TRUE(doc.pages[1].find("Titulo"));
        EXPECT_TRUE(doc.pages[0].find("Cab")) << "the column header starts every page";
        EXPECT_TRUE(doc.pages[0].find("Pagina"));
        EXPECT_EQ(doc.pages[1].find("Pagina") != nullptr, c.footerOnLast);
        if (!c.headerOnFirst) {
            // Without the page header on page 1, the column header starts right at the 10 mm top
            // margin.
            EXPECT_EQ(doc.pages[0].find("Cab")->rect.top, fromMm(10))
                << "the rows move up into the header's place";
        }
    }
}

TEST(ReportLayoutTest, EmptyReports) {
    Listing l; // no rows
    Document doc = layOut(l.report);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].findAll("Nome").empty());
    // An empty table still prints the header, column header and footer texts. The rule is a line,
    // not text, so it is absent from the joined string.
    EXPECT_EQ(pageText(doc.pages[0]), "Visitas|Nome|Página: 1|de 1");

    l.report.setDataSource(nullptr);
    // A report with no data source at all prints the same single page.
    EXPECT_EQ(pageText(layOut(l.report).pages.at(0)), "Visitas|Nome|Página: 1|de 1");

    l.report.printIfEmpty = false;
    // When printing empty reports is turned off, no rows means no pages.
    EXPECT_EQ(layOut(l.report).pageCount(), 0);
}

TEST(ReportLayoutTest, SystemDataPrintsTheMomentOfPrinting) {
    Report report;
    for (auto [name, kind] :
         {std::pair{"Data", SystemDataKind::Date}, std::pair{"Hora", SystemDataKind::Time},
          std::pair{"DataHora", SystemDataKind::DateTime}})
        report.pageFooter().add(Element::sysData(name, kind, {0, 0, fromMm(40), fromMm(4)}));
    const Page page = layOut(report).pages.at(0);
    // Date, time and date-time come from the fixed print moment in day/month/year and 24-hour
    // formats.
    EXPECT_EQ(page.find("Data")->text(), "05/03/2025");
    EXPECT_EQ(page.find("Hora")->text(), "14:30:07");
    EXPECT_EQ(page.find("DataHora")->text(), "05/03/2025 14:30:07");
}

TEST(ReportLayoutTest, DisabledPartsHooksAndFonts) {
    Listing l;
    l.addRows(2);
    QImage logo(10, 5, QImage::Format_RGB32);
    logo.fill(Qt::red);
    l.report.pageHeader().add(
        Element::picture("Logo", QImage(), {0, 0, fromPixels(145), fromPixels(61)}));
    // A disabled element produces no primitive at all.
    l.report.pageFooter().find("Regua")->enabled = false;
    int reportHooks = 0, headerHooks = 0;
    // The report hook runs once per layout and changes the title through the report's find.
    l.report.beforePrint = [&](Report& r) {
        ++reportHooks;
        r.find("Titulo")->text = "Listagem de Visitas";
    };
    l.report.pageHeader().beforePrint = [&](Band& band) {
        ++headerHooks;
        band.find("Logo")->image = logo;
    };
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    l.report.columnHeader().find("Cab")->font = bold;

    // The same report is laid out twice. Hooks run on each layout and the rows are read again, so
    // both runs give identical pages.
    for (int run = 1; run <= 2; ++run) {
        const Page page = layOut(l.report).pages.at(0);
        EXPECT_EQ(page.find("Titulo")->text(), "Listagem de Visitas");
        EXPECT_FALSE(page.find("Regua"));
        EXPECT_EQ(page.find("Logo")->image, logo);
        EXPECT_TRUE(page.find("Cab")->font.bold());
        // An element with no font of its own uses the report's font, which is expected to be
        // non-bold Arial.
        EXPECT_FALSE(page.find("Nome")->font.bold()) << "the report's font";
        EXPECT_EQ(page.find("Nome")->font.family(), "Arial");
        EXPECT_EQ(page.findAll("Nome").size(), 2u) << "a second layout reads the rows again";
    }
    EXPECT_EQ(reportHooks, 2);
    EXPECT_EQ(headerHooks, 2);
}

TEST(ReportLayoutTest, DetailTallerThanAPageIsCutAtTheFooter) {
    Report report;
    report.pageFooter().height = fromMm(10);
    report.detail().height = fromMm(5);
    Element memo = Element::dataText("Memo", "M", {0, 0, fromMm(20), fromMm(5)});
    memo.wordWrap = memo.stretch = true;
    report.detail().add(memo);
    // 2000 words in a 20 mm column make a memo far taller than any page.
    QStringList words(2000, QStringLiteral("palavra"));
    TableDataSource rows({"M"}, {{"antes"}, {words.join(' ')}, {"depois"}});
    report.setDataSource(&rows);

    const Document doc = layOut(report);
    // The first row fills page 1, the oversized row goes to page 2, and the last row starts page
    // 3.
    ASSERT_EQ(doc.pageCount(), 3);
    const Primitive* cut = doc.pages[1].find("Memo");
    // The cut memo ends at the footer's top: 297 - 10 mm margin - 10 mm footer = 277 mm.
    EXPECT_EQ(cut->rect.bottom(), fromMm(297 - 10 - 10));
    // Only lines that fit the cut height are kept.
    EXPECT_LE(cut->lineHeight * cut->lines.size(), cut->rect.height);
    EXPECT_EQ(doc.pages[2].find("Memo")->text(), "depois");
}

} // namespace
