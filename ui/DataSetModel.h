#pragma once

#include "ui/DBFieldLink.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace norva::db {
class DataSource;
class Field;
class Query;
} // namespace norva::db

namespace norva::ui {

// A table model over the records of a data source's query: one row per record, one column
// per grid column. Cell texts are the fields' display texts (date-times with the field's
// display format). Editing a cell makes its record current, puts the query into Edit and
// writes the field. The model follows every change of the query through the data source.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Summary { None, Count, Sum };

    struct Column {
        QString fieldName;
        QString title;  // empty: the field name
        int width = 64; // pixels
        bool readOnly = false;
        bool visible = true;
        bool checkBox = false; // a check box: checked when the value is a non-zero number
        Summary summary = Summary::None;
        QString summaryFormat; // number format of the footer text, e.g. "Total:,0"
    };

    // May change a cell's colours (record is the 0-based row); invalid colours keep the defaults.
    using CellColours =
        std::function<void(int record, const Column& column, QColor& background, QColor& text)>;

    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::Query* dataSet() const { return link_.dataSet(); }

    // Without columns of its own the model shows every field of the open query, titled with
    // the field names, rebuilt at every open.
    int addColumn(const Column& column);
    void setColumns(std::vector<Column> columns);
    void clearColumns();
    bool customColumns() const { return custom_; }
    const std::vector<Column>& columns() const { return columns_; }
    const Column& column(int index) const { return columns_.at(static_cast<size_t>(index)); }
    // Changes a column in place (width, title, flags...).
    void updateColumn(int index, const std::function<void(Column&)>& change);

    db::Field* fieldAt(int column) const;
    QString cellText(int record, int column) const;
    // The footer text of a column: its summary over every record, or empty.
    QString summaryText(int column) const;

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool titlesCentred() const { return titlesCentred_; }
    void setTitlesCentred(bool on);
    void setCellColours(CellColours hook);

    // Formats a number with a pattern such as ",0" or "#,##0.00", with literal text before
    // and after it ("Total:,0" gives "Total:1,234").
    static QString formatNumber(const QString& format, double value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The query's current record (0-based row; -1 without one) after any record change.
    void currentRecordChanged(int row);
    // Columns were added, removed or changed.
    void columnsChanged();

private:
    void recordChanged(db::Field* field);
    void rebuildDefaultColumns();
    int fieldIndex(int column) const;

    DBFieldLink link_;
    std::vector<Column> columns_;
    bool custom_ = false;
    bool readOnly_ = false;
    bool titlesCentred_ = false;
    CellColours colours_;
    int rows_ = 0;
    bool active_ = false;
};

} // namespace norva::ui
