// The grid and its dataset model over the embedded database: rows, columns, titles, display
// formats, the footer summary, the current record both ways, editing and the hooks.

#include "ui/DBGrid.h"
#include "ControlsDatabase.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace norva;
using Column = ui::DataSetModel::Column;

namespace {

class DBGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setObjectName(QStringLiteral("DBGrid1"));
        grid.resize(500, 200);
        grid.setDataSource(&data.source);
    }
    // Three columns given as field, title and width; NOME is 120 wide, which the first test
    // checks.
    void addVisitColumns() {
        grid.addColumn(QStringLiteral("ID"), QStringLiteral("Código"), 50);
        grid.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 120);
        grid.addColumn(QStringLiteral("HORA"), QStringLiteral("Entrada"), 60);
    }
    // Reads a model cell as text, for the display role unless another role is given.
    QString cell(int row, int column, int role = Qt::DisplayRole) {
        auto* m = grid.dataSetModel();
        return m->data(m->index(row, column), role).toString();
    }

    ControlsDatabase data;
    ui::DBGrid grid;
};

// HORA is shown with its HH:NN format, the null HORA of row 2 as empty text, numbers
// right-aligned, and titles centred once setTitlesCentred is on.
TEST_F(DBGridTest, ShowsRowsUnderItsColumnsWithTitlesWidthsAndDisplayFormats) {
    data.query.fieldByName("HORA").setDisplayFormat("HH:NN");
    addVisitColumns();
    grid.setTitlesCentred(true);
    auto* m = grid.dataSetModel();

    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Código"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Entrada"));
    EXPECT_TRUE(m->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter);
    EXPECT_EQ(grid.columnWidth(1), 120);
    EXPECT_EQ(cell(0, 1), QStringLiteral("ANA"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("08:30"));
    EXPECT_EQ(cell(1, 2), QString()) << "null";
    EXPECT_TRUE(m->data(m->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
        << "numbers are right-aligned";

    // The row of the record in Edit shows the unposted field value, not the stored one.
    data.query.edit();
    data.query.fieldByName("NOME").setAsString("ANA MARIA");
    EXPECT_EQ(cell(0, 1), QStringLiteral("ANA MARIA")) << "the record being edited";
}

// With no columns added, the grid has one column per field (8 here), titled with the field name,
// and rebuilds them on each open: the two-field query gives 2 columns.
TEST_F(DBGridTest, WithoutColumnsOfItsOwnShowsEveryFieldAndRebuildsOnOpen) {
    EXPECT_EQ(grid.columnCount(), 8);
    EXPECT_EQ(grid.column(1).fieldName, QStringLiteral("NOME"));
    EXPECT_EQ(grid.dataSetModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("NOME"));
    data.query.close();
    EXPECT_EQ(grid.columnCount(), 0);
    EXPECT_EQ(grid.dataSetModel()->rowCount(), 0);
    data.query.sql().assign({"SELECT ID, NOME FROM NORVA.VISITA"});
    data.query.open();
    EXPECT_EQ(grid.columnCount(), 2);

    grid.setColumnVisible(0, false);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnCount(), 2) << "a hidden column still counts";
}

// A Count summary counts the dataset's records: 2, then 3 with the appended record, then 0 once
// closed. "Total:" is a prefix and ",0" the number pattern.
TEST_F(DBGridTest, FooterCountsTheRowsAndFollowsChanges) {
    Column company;
    company.fieldName = QStringLiteral("ID");
    company.summary = ui::DataSetModel::Summary::Count;
    company.summaryFormat = QStringLiteral("Total:,0");
    grid.addColumn(company);
    grid.addColumn(QStringLiteral("NOME"));
    grid.setFooterVisible(true);

    EXPECT_EQ(grid.footerText(0), QStringLiteral("Total:2"));
    EXPECT_EQ(grid.footerText(1), QString());
    data.query.append();
    EXPECT_EQ(grid.footerText(0), QStringLiteral("Total:3"));
    data.query.cancel();
    data.query.close();
    EXPECT_EQ(grid.footerText(0), QStringLiteral("Total:0"));

    // The footer is a child named "Footer" and must sit at or below the bottom of the rows area.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto* footer = grid.findChild<QWidget*>(QStringLiteral("Footer"));
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_GE(footer->geometry().top(), grid.viewport()->geometry().bottom())
        << "under the rows, not over them";
}

// ',' groups thousands and each '0' after '.' fixes a decimal place. -0.001 rounds to "0.00" with
// no sign, -2.25 to "-2.3", and text after the pattern is kept.
TEST(DataSetModelFormat, NumbersFollowTheirPattern) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"Total:,0", 2, "Total:2"},   {"Total:,0", 1234567, "Total:1,234,567"},
        {"0", 1234, "1234"},          {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", -0.001, "0.00"}, {"0.0 kg", -2.25, "-2.3 kg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ui::DataSetModel::formatNumber(QString::fromLatin1(c.format), c.value),
                  QString::fromLatin1(c.text));
    }
}

// The current row and the query record follow each other both ways. recNo counts from 1, so row 0
// is record 1, and moving the record keeps the selected column (2).
TEST_F(DBGridTest, CurrentRowAndQueryRecordFollowEachOther) {
    addVisitColumns();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.currentIndex().row(), 0);

    data.query.next();
    EXPECT_EQ(grid.currentIndex().row(), 1);

    grid.setSelectedIndex(2);
    EXPECT_EQ(grid.selectedIndex(), 2);
    grid.setCurrentIndex(grid.dataSetModel()->index(0, 2));
    EXPECT_EQ(data.query.recNo(), 1);
    EXPECT_EQ(grid.selectedIndex(), 2) << "moving the record keeps the column";

    data.query.last();
    EXPECT_EQ(grid.currentIndex(), grid.dataSetModel()->index(1, 2));
}

// titleClicked carries the clicked section (1); a double click on row 1 moves to record 2, and a
// read-only grid stays in Browse.
TEST_F(DBGridTest, SignalsTitleClicksAndDoubleClicksOnCells) {
    addVisitColumns();
    grid.setReadOnly(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy titles(&grid, &ui::DBGrid::titleClicked);
    QSignalSpy doubles(&grid, &ui::DBGrid::dblClick);

    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].toInt(), 1);

    QRect second = grid.visualRect(grid.dataSetModel()->index(1, 1));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(data.query.recNo(), 2);
    EXPECT_EQ(data.query.state(), db::DataSetState::Browse) << "read-only: no editing";
}

// The check box shows ATIVO 1 as checked and 0 as unchecked. Setting row 1 moves to record 2 and
// edits it; setting row 0 posts record 2 before moving to record 1.
TEST_F(DBGridTest, EditsCellsAndCheckBoxesUnlessReadOnly) {
    grid.addColumn(QStringLiteral("NOME"));
    Column active;
    active.fieldName = QStringLiteral("ATIVO");
    active.checkBox = true;
    grid.addColumn(active);
    auto* m = grid.dataSetModel();

    EXPECT_EQ(m->data(m->index(0, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(1, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(m->flags(m->index(1, 1)) & Qt::ItemIsUserCheckable);

    ASSERT_TRUE(m->setData(m->index(1, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(data.query.recNo(), 2);
    EXPECT_EQ(data.query.fieldByName("ATIVO").asInteger(), 1);
    ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("CARLA"), Qt::EditRole));
    EXPECT_EQ(data.query.recNo(), 1) << "the other record was posted on the way";
    // valueAt takes a record index from 0, so 1 here is the second record, whose ATIVO was 0
    // before.
    EXPECT_EQ(data.query.valueAt(1, data.query.fieldByName("ATIVO").index()).toInt(), 1);
    EXPECT_EQ(data.query.fieldByName("NOME").asString(), "CARLA");
    data.query.post();

    // Read-only removes the editable flag, makes setData fail and turns the edit triggers off.
    grid.setReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 0), QStringLiteral("X"), Qt::EditRole));
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The hook is called per cell with a record index from 0 and may set both colours; cells it leaves
// alone have no background value at all.
TEST_F(DBGridTest, ColourHookPaintsChosenCells) {
    addVisitColumns();
    grid.setCellColours([&](int record, const Column& column, QColor& background, QColor& text) {
        // Column 0 of the query is ID, so only record 1 (BRUNO) matches.
        if (column.fieldName == QStringLiteral("NOME") &&
            data.query.valueAt(record, 0).toInt() == 2) {
            background = Qt::yellow;
            text = Qt::red;
        }
    });
    auto* m = grid.dataSetModel();
    EXPECT_EQ(m->data(m->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::BackgroundRole).isValid());
}

} // namespace
