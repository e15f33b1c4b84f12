/*
 * Turns a Report into a Document of pages in one pass. Run keeps the vertical position y_ on the
 * current page: startPage lays the headers, each detail row is placed relative to its band and
 * moved onto the page by put, and finishPage lays the footer at footerTop. Page-count texts cannot
 * be filled until every page exists, so put records where they are and layOut fills them at the
 * end.
 */
#include "report/ReportLayout.h"

#include "db/FormatSettings.h"
#include "report/Report.h"
#include "report/ReportDataSource.h"
#include "report/TextMeasurer.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <utility>

namespace norva::report {

namespace {

// Adds the encoded date and the encoded time of day into the number formatDateTime takes below;
// milliseconds are dropped.
double toDayNumber(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    return db::FormatSettings::encodeDate(date.year(), date.month(), date.day()) +
           db::FormatSettings::encodeTime(time.hour(), time.minute(), time.second());
}

// One run of ReportLayout::run.
class Run {
public:
    Run(Report& report, const LayoutOptions& options)
        : report_(report), printedAt_(toDayNumber(options.printedAt)) {}

    Document layOut() {
        Document doc;
        doc.title = report_.title;
        doc.page = report_.page;
        // Runs before the source is rewound and before printIfEmpty is read, so it can still
        // change both.
        if (report_.beforePrint)
            report_.beforePrint(report_);

        ReportDataSource* source = report_.dataSource();
        bool hasRow = false;
        if (source) {
            source->rewind();
            hasRow = source->next();
        }
        if (!hasRow && !report_.printIfEmpty)
            return doc;

        startPage(doc);
        bool detailOnPage = false;
        // hasRow already holds the first row's result, so the source advances only at the end of
        // each pass; with the detail band disabled, continue still steps through every row.
        for (; hasRow; hasRow = source->next()) {
            Band& detail = report_.detail();
            if (!detail.enabled)
                continue;
            if (detail.beforePrint)
                detail.beforePrint(detail);
            Placed placed = place(detail, pageNumber(doc));
            // A band that does not fit moves to a new page only when this page already holds a
            // detail band; otherwise it stays and put cuts it at the footer, so a band taller than
            // a page does not start new pages endlessly.
            if (detailOnPage && y_ + placed.height > footerTop()) {
                finishPage(doc, false);
                startPage(doc);
            }
            put(doc, std::move(placed), footerTop());
            detailOnPage = true;
        }
        // The last page is always finished with last set, even when no row printed.
        finishPage(doc, true);

        // Pairs of page and item indices rather than pointers, because later pushes into the page
        // and item vectors can move their elements.
        for (auto [page, item] : pageCountItems_)
            setPageCount(doc.pages[page].items[item], doc.pageCount());
        return doc;
    }

private:
    // A band laid out off the page: its height (grown to its lowest element), its primitives, and
    // the positions in items of its page-count texts.
    struct Placed {
        Unit height = 0;
        std::vector<Primitive> items; // relative to the band's top left corner
        std::vector<size_t> pageCounts;
    };

    Unit left() const { return report_.page.margins.left; }
    // E.g. a 297 mm page with a 10 mm bottom margin and an enabled 15 mm footer gives 272 mm.
    Unit footerTop() const {
        return report_.page.pageHeight() - report_.page.margins.bottom -
               (report_.pageFooter().enabled ? report_.pageFooter().height : 0);
    }
    // The current page is the last one added, so the count is its 1-based number.
    static int pageNumber(const Document& doc) { return doc.pageCount(); }

    void startPage(Document& doc) {
        Page& page = doc.pages.emplace_back();
        page.width = report_.page.pageWidth();
        page.height = report_.page.pageHeight();
        y_ = report_.page.margins.top;
        // The page header is skipped only on the first page, and only when pageHeaderOnFirstPage
        // is off.
        if (doc.pageCount() > 1 || report_.pageHeaderOnFirstPage)
            layBand(doc, report_.pageHeader());
        layBand(doc, report_.columnHeader());
    }

    void finishPage(Document& doc, bool last) {
        if (last && !report_.pageFooterOnLastPage)
            return;
        // The footer sits at footerTop however far the detail bands reached.
        y_ = footerTop();
        layBand(doc, report_.pageFooter());
    }

    void layBand(Document& doc, Band& band) {
        if (!band.enabled)
            return;
        if (band.beforePrint)
            band.beforePrint(band);
        // Limit 0 means headers and footer are never cut.
        put(doc, place(band, pageNumber(doc)), 0);
    }

    // Moves the band onto the page at the current position; with a limit, cuts what would
    // pass it.
    void put(Document& doc, Placed placed, Unit limit) {
        const size_t pageIndex = doc.pages.size() - 1;
        Page& page = doc.pages.back();
        // E.g. limit 270 mm, y_ 250 mm and a 40 mm band: only 20 mm is counted.
        if (limit > 0)
            placed.height = std::min(placed.height, limit - y_);
        const size_t first = page.items.size();
        for (Primitive& p : placed.items) {
            p.rect = p.rect.translated(left(), y_);
            // Only a text that starts above the limit and crosses it is shortened.
            if (limit > 0 && p.rect.bottom() > limit && p.kind == PrimitiveKind::Text &&
                p.rect.top < limit) {
                p.rect.height = limit - p.rect.top;
                // Keep the lines that fit, so the cut is visible in the text too.
                const qsizetype fit = p.lineHeight > 0 ? p.rect.height / p.lineHeight : 0;
                // At least one line stays, even when less than one line height fits or the line
                // height is 0. E.g. 10 lines of 5 mm with 12 mm left: fit 2, two lines kept.
                if (p.lines.size() > fit)
                    p.lines = p.lines.mid(0, std::max<qsizetype>(fit, 1));
            }
            page.items.push_back(std::move(p));
        }
        // first is where this band's items begin on the page, so first + index is a page-count
        // item's position there.
        for (size_t index : placed.pageCounts)
            pageCountItems_.emplace_back(pageIndex, first + index);
        // y_ advances by the height after any cut.
        y_ += placed.height;
    }

    // The height never drops below the designed band height; elements reaching lower grow it.
    Placed place(const Band& band, int page) {
        Placed placed;
        placed.height = band.height;
        // The background, when there is one, is always item 0, which the stretch below relies on.
        if (band.background.isValid()) {
            Primitive bg;
            bg.kind = PrimitiveKind::Box;
            bg.name = band.name;
            bg.rect = {0, 0, report_.page.contentWidth(), band.height};
            bg.background = band.background;
            placed.items.push_back(bg);
        }
        for (const Element& e : band.elements()) {
            if (!e.enabled)
                continue;
            Primitive p = primitive(e, page);
            // Recorded before the push, so it is this primitive's index in items.
            if (e.kind == ElementKind::SystemData && e.systemData == SystemDataKind::PageCount)
                placed.pageCounts.push_back(placed.items.size());
            placed.height = std::max(placed.height, p.rect.bottom());
            placed.items.push_back(std::move(p));
        }
        // The background follows the band's grown height.
        if (band.background.isValid())
            placed.items.front().rect.height = placed.height;
        return placed;
    }

    Primitive primitive(const Element& e, int page) {
        Primitive p;
        p.name = e.name;
        p.rect = e.rect;
        switch (e.kind) {
        case ElementKind::Label:
        case ElementKind::DataText:
        case ElementKind::SystemData:
            p.kind = PrimitiveKind::Text;
            // A text without a font of its own uses the report's font.
            p.font = e.font.value_or(report_.font);
            p.align = e.align;
            p.color = e.color;
            p.background = e.background;
            p.lineHeight = TextMeasurer::lineHeight(p.font);
            // Wrap width 0 breaks only at the text's own line breaks.
            p.lines = TextMeasurer::lines(text(e, page), p.font, e.wordWrap ? e.rect.width : 0);
            // One line stays in the designed box even when a substitute font runs a little
            // taller than the one it was designed with; more lines get all the room they need.
            if (e.stretch && p.lines.size() > 1)
                p.rect.height =
                    std::max(e.rect.height, p.lineHeight * static_cast<Unit>(p.lines.size()));
            break;
        case ElementKind::Image:
            p.kind = PrimitiveKind::Image;
            p.image = e.image;
            p.stretchImage = e.stretchImage;
            break;
        case ElementKind::HorizontalLine:
            p.kind = PrimitiveKind::Line;
            // Zero height makes the line run from (left, top) to (right, top).
            p.rect.height = 0;
            p.penWidth = e.penWidth;
            p.color = e.color;
            break;
        case ElementKind::VerticalLine:
            p.kind = PrimitiveKind::Line;
            // Zero width makes the line run from (left, top) to (left, bottom).
            p.rect.width = 0;
            p.penWidth = e.penWidth;
            p.color = e.color;
            break;
        case ElementKind::Box:
            p.kind = PrimitiveKind::Box;
            p.penWidth = e.penWidth;
            p.color = e.color;
            p.background = e.fill;
            break;
        }
        return p;
    }

    QString text(const Element& e, int page) const {
        switch (e.kind) {
        case ElementKind::Label:
            return e.text;
        case ElementKind::DataText: {
            ReportDataSource* source = report_.dataSource();
            // Reads the source's row that is current when the band is placed; without a source a
            // data text is empty.
            return source ? source->value(e.field) : QString();
        }
        case ElementKind::SystemData:
            // The element's text is a prefix for the system value.
            return e.text + systemText(e.systemData, page);
        default:
            return {};
        }
    }

    // Every date and time kind formats printedAt_, so all pages show the same moment.
    QString systemText(SystemDataKind kind, int page) const {
        const db::FormatSettings& fmt = db::FormatSettings::current();
        switch (kind) {
        case SystemDataKind::Date:
            return QString::fromStdString(fmt.formatDateTime(fmt.shortDateFormat, printedAt_));
        case SystemDataKind::Time:
            return QString::fromStdString(fmt.formatDateTime(fmt.longTimeFormat, printedAt_));
        case SystemDataKind::DateTime:
            return QString::fromStdString(
                fmt.formatDateTime(fmt.shortDateFormat + " " + fmt.longTimeFormat, printedAt_));
        case SystemDataKind::PageNumber:
            return QString::number(page);
        case SystemDataKind::PageCount:
            return {}; // known once every page is laid out
        }
        return {};
    }

    // Rebuilds the text from the element found by the primitive's name; an unknown name leaves no
    // prefix, and with duplicate names the first found supplies it.
    void setPageCount(Primitive& p, int count) const {
        const Element* e = report_.find(p.name);
        const QString prefix = e ? e->text : QString();
        p.lines = QStringList{prefix + QString::number(count)};
    }

    Report& report_;
    double printedAt_;
    Unit y_ = 0;
    std::vector<std::pair<size_t, size_t>> pageCountItems_;
};

} // namespace

// A fresh Run per call, so y_ and the page-count list start empty.
Document ReportLayout::run(Report& report, const LayoutOptions& options) {
    return Run(report, options).layOut();
}

} // namespace norva::report
