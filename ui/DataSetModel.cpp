/*
 * Presents a query's records as a Qt table model through a DBFieldLink, reading values with
 * valueAt by row and field index. Columns are either a custom list from addColumn or setColumns,
 * or, while custom_ is false, one per query field, rebuilt on each reset. recordChanged chooses
 * between a one-row repaint, a full reset when activity or record count changes, and a repaint of
 * all cells. It also reports the current row for record-level changes. Cells are written only
 * through setData, which moves the query to the row and enters Edit first.
 */
#include "ui/DataSetModel.h"

#include "db/Field.h"
#include "db/FormatSettings.h"
#include "db/Query.h"

#include <QRegularExpression>

#include <cmath>

namespace norva::ui {

DataSetModel::DataSetModel(QObject* parent)
    : QAbstractTableModel(parent),
      link_([this](db::Field* f) { recordChanged(f); }, [this] { recordChanged(nullptr); }) {}

DataSetModel::~DataSetModel() = default;

int DataSetModel::addColumn(const Column& column) {
    beginResetModel();
    // The first custom column replaces the default field columns; later ones are appended.
    if (!custom_)
        columns_.clear();
    custom_ = true;
    columns_.push_back(column);
    endResetModel();
    emit columnsChanged();
    // The index of the new column.
    return static_cast<int>(columns_.size()) - 1;
}

void DataSetModel::setColumns(std::vector<Column> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    custom_ = true;
    endResetModel();
    emit columnsChanged();
}

void DataSetModel::clearColumns() {
    beginResetModel();
    custom_ = false;
    // Rebuilds from the query's fields at once; the list is empty while the query is closed.
    rebuildDefaultColumns();
    endResetModel();
    emit columnsChanged();
}

void DataSetModel::updateColumn(int index, const std::function<void(Column&)>& change) {
    // at() throws on a bad index before any signal is emitted.
    change(columns_.at(static_cast<size_t>(index)));
    emit headerDataChanged(Qt::Horizontal, index, index);
    // Only that column's cells repaint; with no rows the data signal is skipped.
    if (rowCount() > 0)
        emit dataChanged(this->index(0, index), this->index(rowCount() - 1, index));
    emit columnsChanged();
}

void DataSetModel::rebuildDefaultColumns() {
    columns_.clear();
    db::Query* q = dataSet();
    if (!q || !q->active())
        return;
    for (int i = 0; i < q->fieldCount(); ++i) {
        Column c;
        c.fieldName = QString::fromStdString(q->field(i).name());
        columns_.push_back(c);
    }
}

void DataSetModel::recordChanged(db::Field* field) {
    db::Query* q = dataSet();
    bool active = q && q->active();
    int rows = active ? q->recordCount() : 0;
    // One field changed and the record count is unchanged, so only the current row repaints; recNo
    // 3 repaints row 2.
    if (field && active && rows == rows_) {
        int row = q->recNo() - 1;
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    } else if (active != active_ || rows != rows_) {
        beginResetModel();
        active_ = active;
        rows_ = rows;
        if (!custom_)
            rebuildDefaultColumns();
        endResetModel();
        if (!custom_)
            emit columnsChanged();
    } else if (rows > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
    // Only record-level changes report the current row; the row is -1 for a closed or empty query.
    if (!field)
        emit currentRecordChanged(active && rows > 0 ? q->recNo() - 1 : -1);
}

int DataSetModel::fieldIndex(int column) const {
    db::Field* f = fieldAt(column);
    return f ? f->index() : -1;
}

db::Field* DataSetModel::fieldAt(int column) const {
    db::Query* q = dataSet();
    if (!q || !q->active() || column < 0 || column >= columnCount())
        return nullptr;
    // Looked up by name each time; a missing field gives null and an empty cell.
    return q->findField(columns_[static_cast<size_t>(column)].fieldName.toStdString());
}

QString DataSetModel::cellText(int record, int column) const {
    db::Field* f = fieldAt(column);
    if (!f)
        return {};
    const db::Variant& v = dataSet()->valueAt(record, f->index());
    if (v.isNull())
        return {};
    // Date-time fields with a display format use the current format settings; every other value
    // uses the variant's own text.
    if (f->type() == db::FieldType::DateTime && !f->displayFormat().empty())
        return QString::fromStdString(
            db::FormatSettings::current().formatDateTime(f->displayFormat(), v.toDateTime()));
    return QString::fromStdString(v.toString());
}

QString DataSetModel::summaryText(int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    const Column& c = columns_[static_cast<size_t>(column)];
    if (c.summary == Summary::None)
        return {};
    double value = 0;
    if (c.summary == Summary::Count) {
        // Count is the number of rows, nulls included.
        value = rowCount();
    } else if (int fi = fieldIndex(column); fi >= 0) {
        for (int r = 0; r < rowCount(); ++r) {
            const db::Variant& v = dataSet()->valueAt(r, fi);
            if (!v.isNull())
                value += v.toDouble();
        }
    }
    // Without a format, ",0" gives a grouped whole number: 12345.6 shows as 12,346 when the
    // decimal separator is '.'.
    return formatNumber(c.summaryFormat.isEmpty() ? QStringLiteral(",0") : c.summaryFormat, value);
}

void DataSetModel::setTitlesCentred(bool on) {
    titlesCentred_ = on;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DataSetModel::setCellColours(CellColours hook) {
    colours_ = std::move(hook);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Splits the format into the text before the first pattern character, one run of 0 # , .
// characters, and the rest; only the run's decimal count and any ',' in its integer part matter.
QString DataSetModel::formatNumber(const QString& format, double value) {
    auto isPattern = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
               c == QLatin1Char('.');
    };
    int begin = 0;
    while (begin < format.size() && !isPattern(format[begin]))
        ++begin;
    int end = begin;
    while (end < format.size() && isPattern(format[end]))
        ++end;
    QString prefix = format.left(begin);
    QString pattern = format.mid(begin, end - begin);
    QString suffix = format.mid(end);

    int point = pattern.indexOf(QLatin1Char('.'));
    QString integerPart = point < 0 ? pattern : pattern.left(point);
    // "Total: #,##0.00 kg" gives the prefix "Total: ", two decimals, grouping and the suffix "
    // kg".
    int decimals = point < 0 ? 0 : static_cast<int>(pattern.size() - point - 1);
    bool group = integerPart.contains(QLatin1Char(','));
    char decimalSeparator = db::FormatSettings::current().decimalSeparator;
    // The thousands separator is whichever of '.' and ',' is not the decimal separator.
    QChar thousands = decimalSeparator == '.' ? QLatin1Char(',') : QLatin1Char('.');

    // Rounded on the absolute value; QString::number always uses '.', so the split happens there
    // before the local separator goes in.
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = decimals > 0 ? digits.section(QLatin1Char('.'), 1) : QString();
    if (group)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, thousands);
    QString number = whole;
    if (decimals > 0)
        number += QLatin1Char(decimalSeparator) + fraction;
    // The minus sign is added only if a non-zero digit survives rounding, so -0.004 with two
    // decimals shows 0.00.
    if (value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        number.prepend(QLatin1Char('-'));
    return prefix + number + suffix;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // rows_ is the count the view was last reset with, not the live record count.
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columnCount())
        return {};
    const Column& c = columns_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Checkbox columns show no text, only a check state.
        return c.checkBox ? QVariant() : QVariant(cellText(index.row(), index.column()));
    case Qt::CheckStateRole: {
        if (!c.checkBox)
            return {};
        int fi = fieldIndex(index.column());
        if (fi < 0)
            return Qt::Unchecked;
        const db::Variant& v = dataSet()->valueAt(index.row(), fi);
        bool checked = false;
        try {
            // Any non-zero number counts as checked; null is unchecked.
            checked = !v.isNull() && v.toDouble() != 0;
        } catch (...) {
            checked = false; // text that is no number is not a check
        }
        return checked ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: {
        db::Field* f = fieldAt(index.column());
        bool number =
            f && (f->type() == db::FieldType::Float || f->type() == db::FieldType::Integer);
        if (c.checkBox)
            return QVariant(Qt::AlignCenter);
        // Integer and float fields align right; everything else aligns left.
        return QVariant((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!colours_)
            return {};
        QColor background;
        QColor text;
        // The hook fills either colour; an invalid one leaves the view's default.
        colours_(index.row(), c, background, text);
        QColor chosen = role == Qt::BackgroundRole ? background : text;
        return chosen.isValid() ? QVariant(chosen) : QVariant();
    }
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The check goes through flags, so a read-only model or column, or a column without a field,
    // refuses the write.
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    db::Query* q = dataSet();
    db::Field* f = fieldAt(index.column());
    if (!f)
        return false;
    q->setRecNo(index.row() + 1); // posts an edit of another record first
    // Insert and Edit states are kept; only a browsing query is put into Edit.
    if (q->state() == db::DataSetState::Browse)
        q->edit();
    // A check stores 1 or 0; an edit stores the text through setAsString.
    if (role == Qt::CheckStateRole)
        f->setAsInteger(value.toInt() == Qt::Checked ? 1 : 0);
    else if (role == Qt::EditRole)
        f->setAsString(value.toString().toStdString());
    else
        return false;
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& c = columns_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return c.title.isEmpty() ? c.fieldName : c.title;
    if (role == Qt::TextAlignmentRole)
        return QVariant((titlesCentred_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column& c = columns_[static_cast<size_t>(index.column())];
    // Columns whose field is missing stay selectable but are never editable.
    if (readOnly_ || c.readOnly || !fieldAt(index.column()))
        return flags;
    return flags | (c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

} // namespace norva::ui
