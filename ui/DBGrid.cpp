/*
 * Shows a DataSetModel in a QTableView and keeps the current cell and the query's current record
 * in step. Record moves in the model call followRecord, and cell moves by the user reach
 * currentChanged, which sets the query's recNo. The following_ flag stops the first path from
 * feeding into the second. wantedColumn_ remembers the last column, so a record move without a
 * valid index lands on it. An optional footer strip below the viewport, painted through the event
 * filter, shows each column's summary and repaints on resizes, scrolls and model changes.
 */
#include "ui/DBGrid.h"

#include "db/Query.h"
#include "ui/Guard.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace norva::ui {

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), model_(new DataSetModel(this)), footer_(new QWidget(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setSectionsClickable(true);
    footer_->setObjectName(QStringLiteral("Footer"));
    // The grid paints the footer itself through eventFilter; the footer widget has no paint code
    // of its own.
    footer_->installEventFilter(this);
    footer_->hide();

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit titleClicked(section); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_,
            qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
            qOverload<>(&QWidget::update));
    connect(model_, &DataSetModel::columnsChanged, this, [this] { applyColumns(); });
    connect(model_, &DataSetModel::currentRecordChanged, this,
            [this](int row) { followRecord(row); });
    connect(model_, &QAbstractItemModel::dataChanged, footer_, qOverload<>(&QWidget::update));
    connect(model_, &QAbstractItemModel::modelReset, footer_, qOverload<>(&QWidget::update));
    // Sets the edit triggers to match a writable model from the start.
    setReadOnly(false);
}

int DBGrid::addColumn(const QString& fieldName, const QString& title, int width) {
    DataSetModel::Column c;
    c.fieldName = fieldName;
    c.title = title;
    c.width = width;
    return model_->addColumn(c);
}

void DBGrid::setColumnVisible(int index, bool visible) {
    model_->updateColumn(index, [visible](DataSetModel::Column& c) { c.visible = visible; });
}

void DBGrid::applyColumns() {
    for (int i = 0; i < model_->columnCount(); ++i) {
        const auto& c = model_->column(i);
        setColumnWidth(i, c.width);
        setColumnHidden(i, !c.visible);
    }
    footer_->update();
}

void DBGrid::setTitlesBold(bool on) {
    QFont font = horizontalHeader()->font();
    font.setBold(on);
    horizontalHeader()->setFont(font);
}

void DBGrid::setReadOnly(bool on) {
    model_->setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

int DBGrid::selectedIndex() const {
    if (model_->columnCount() == 0)
        return -1;
    QModelIndex current = currentIndex();
    // Without a current cell, the remembered column is reported, capped at the last column: wanted
    // 5 with 3 columns gives 2.
    return current.isValid() ? current.column() : std::min(wantedColumn_, columnCount() - 1);
}

void DBGrid::setSelectedIndex(int column) {
    if (column < 0 || column >= model_->columnCount())
        return;
    wantedColumn_ = column;
    // Without a current cell the first row is used; an empty model leaves the index unset, but the
    // column is still remembered.
    int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (row < model_->rowCount())
        setCurrentIndex(model_->index(row, column));
}

void DBGrid::followRecord(int row) {
    if (row < 0 || model_->columnCount() == 0)
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : wantedColumn_;
    // Clamped because the remembered column may no longer exist.
    column = std::clamp(column, 0, model_->columnCount() - 1);
    QModelIndex target = model_->index(row, column);
    // An unchanged target is skipped, avoiding a redundant currentChanged.
    if (currentIndex() == target)
        return;
    following_ = true;
    setCurrentIndex(target);
    following_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The column is remembered even while following the dataset, so a later record move keeps it.
    if (current.isValid())
        wantedColumn_ = current.column();
    if (following_ || !current.isValid())
        return;
    guarded([&] {
        db::Query* q = model_->dataSet();
        // Rows are 0-based and recNo is 1-based, so row 4 selects record 5. The resulting record
        // change comes back to followRecord, which finds the target already current and stops.
        if (q && q->active() && q->recNo() != current.row() + 1)
            q->setRecNo(current.row() + 1);
    });
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // Only a double click on a cell emits dblClick, not one on empty space below the rows.
    if (indexAt(event->position().toPoint()).isValid())
        emit dblClick();
}

void DBGrid::setFooterVisible(bool on) {
    footerVisible_ = on;
    footer_->setVisible(on);
    // Lays out again at once, so the strip shows or hides without waiting for a resize.
    updateGeometries();
}

void DBGrid::updateGeometries() {
    QTableView::updateGeometries();
    if (!footerVisible_)
        return;
    // The base class sets the header margins; the footer takes a strip under the viewport.
    int height = fontMetrics().height() + 6;
    QMargins margins = viewportMargins();
    // The margin is set only when it differs, so repeated layouts do not re-apply it.
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    QRect vp = viewport()->geometry();
    // Placed just below the viewport, in the bottom margin reserved above.
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), height);
    footer_->update();
}

bool DBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == footer_ && event->type() == QEvent::Paint) {
        paintFooter();
        // The paint event is consumed, so the plain widget does not paint over the footer.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void DBGrid::paintFooter() {
    QPainter painter(footer_);
    painter.fillRect(footer_->rect(), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, 0, footer_->width(), 0);
    painter.setPen(palette().buttonText().color());
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        QString text = model_->summaryText(c);
        if (text.isEmpty())
            continue;
        // columnViewportPosition follows horizontal scrolling, so each summary stays under its
        // column, with 2 pixels of padding on each side.
        QRect cell(columnViewportPosition(c) + 2, 1, columnWidth(c) - 4, footer_->height() - 1);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

} // namespace norva::ui
