#pragma once

#include "ui/DataSetModel.h"

#include <QTableView>

namespace norva::db {
class DataSource;
}

namespace norva::ui {

// A grid over a data source's query: the current row follows the query's current record and
// the other way round. Columns come from the grid's own list (field, title, width, flags,
// footer summary) or, without one, from every field of the query. Title clicks and double
// clicks are signalled; the selected column is the current cell's column.
class DBGrid : public QTableView {
    Q_OBJECT

public:
    explicit DBGrid(QWidget* parent = nullptr);

    DataSetModel* dataSetModel() const { return model_; }
    db::DataSource* dataSource() const { return model_->dataSource(); }
    void setDataSource(db::DataSource* source) { model_->setDataSource(source); }

    // Adds a column of the grid's own list; width in pixels.
    int addColumn(const QString& fieldName, const QString& title = {}, int width = 64);
    int addColumn(const DataSetModel::Column& column) { return model_->addColumn(column); }
    int columnCount() const { return model_->columnCount(); }
    const DataSetModel::Column& column(int index) const { return model_->column(index); }
    void setColumnVisible(int index, bool visible);

    bool titlesCentred() const { return model_->titlesCentred(); }
    void setTitlesCentred(bool on) { model_->setTitlesCentred(on); }
    void setTitlesBold(bool on);

    // No cell can be edited, by the keyboard or the mouse.
    bool readOnly() const { return model_->readOnly(); }
    void setReadOnly(bool on);

    // The column of the current cell (0-based, -1 without columns).
    int selectedIndex() const;
    void setSelectedIndex(int column);

    bool footerVisible() const { return footerVisible_; }
    void setFooterVisible(bool on);
    QString footerText(int column) const { return model_->summaryText(column); }

    void setCellColours(DataSetModel::CellColours hook) { model_->setCellColours(std::move(hook)); }

signals:
    void titleClicked(int column);
    // A double click on a cell.
    void dblClick();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumns();
    void followRecord(int row);
    void paintFooter();

    DataSetModel* model_;
    QWidget* footer_;
    bool footerVisible_ = false;
    bool following_ = false;
    int wantedColumn_ = 0;
};

} // namespace norva::ui
