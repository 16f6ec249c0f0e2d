#include "DatasetModel.h"

#include "TOracleDataSet.h"

DatasetModel::DatasetModel(TOracleDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent)
{
    SetDataSet(dataSet);
}

void DatasetModel::SetDataSet(TOracleDataSet* dataSet)
{
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    dataSet_ = dataSet;
    if (dataSet_) {
        connections_.push_back(connect(dataSet_, &TOracleDataSet::DataReset, this, &DatasetModel::reset));
        connections_.push_back(
            connect(dataSet_, &TOracleDataSet::RecordsAppended, this, [this](int first, int last) {
                if (first != rows_) {
                    reset();
                    return;
                }
                beginInsertRows({}, first, last);
                rows_ = last + 1;
                endInsertRows();
            }));
        connections_.push_back(connect(dataSet_, &TOracleDataSet::RecordInsertedAt, this, [this](int index) {
            beginInsertRows({}, index, index);
            ++rows_;
            endInsertRows();
        }));
        connections_.push_back(connect(dataSet_, &TOracleDataSet::RecordRemovedAt, this, [this](int index) {
            beginRemoveRows({}, index, index);
            --rows_;
            endRemoveRows();
        }));
        connections_.push_back(connect(dataSet_, &TOracleDataSet::RecordChanged, this, [this](int index) {
            if (index >= 0 && index < rows_ && !columns_.empty())
                emit dataChanged(this->index(index, 0), this->index(index, int(columns_.size()) - 1));
        }));
        connections_.push_back(connect(dataSet_, &TOracleDataSet::FieldTitleChanged, this, [this](int field) {
            const int column = ColumnOfField(field);
            if (column >= 0) emit headerDataChanged(Qt::Horizontal, column, column);
        }));
        connections_.push_back(connect(dataSet_, &TOracleDataSet::StateChanged, this, [this](TDataSetState) {
            const int current = dataSet_->CurrentIndex();
            if (current >= 0 && current < rows_) emit headerDataChanged(Qt::Vertical, current, current);
        }));
    }
    reset();
}

void DatasetModel::reset()
{
    beginResetModel();
    columns_.clear();
    rows_ = 0;
    if (dataSet_ && dataSet_->Active()) {
        for (int i = 0; i < dataSet_->FieldCount(); ++i)
            if (dataSet_->Fields(i).Visible()) columns_.push_back(i);
        rows_ = dataSet_->State() == dsQBE ? 1 : dataSet_->RecordCount();
    }
    endResetModel();
}

int DatasetModel::FieldIndex(int column) const
{
    return column >= 0 && column < int(columns_.size()) ? columns_[column] : -1;
}

int DatasetModel::ColumnOfField(int field) const
{
    const auto it = std::find(columns_.begin(), columns_.end(), field);
    return it == columns_.end() ? -1 : int(it - columns_.begin());
}

QString DatasetModel::DisplayText(int record, int field) const
{
    if (memoText_ && dataSet_->State() != dsQBE && dataSet_->Fields(field).DataType() == ftMemo) {
        const ora::Value value = dataSet_->ValueAt(record, field);
        if (value.isNull()) return {};
        if (value.isText()) {
            QString text = value.asText();
            for (QChar& c : text)
                if (c == u'\r' || c == u'\n') c = u' ';
            return text.trimmed();
        }
    }
    return dataSet_->DisplayTextAt(record, field);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    const int field = FieldIndex(index.column());
    // While controls are disabled the dataset may hold other rows than the view knows.
    if (!dataSet_ || field < 0 || index.row() >= rows_ || index.row() >= std::max(dataSet_->RecordCount(), 1))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), field);
    case Qt::EditRole:
        return dataSet_->DisplayTextAt(index.row(), field);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(dataSet_->Fields(field).Alignment() | Qt::AlignVCenter);
    case NullRole:
        return dataSet_->State() != dsQBE && dataSet_->ValueAt(index.row(), field).isNull();
    case FieldIndexRole:
        return field;
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || !dataSet_ || role != Qt::DisplayRole)
        return orientation == Qt::Horizontal ? QAbstractTableModel::headerData(section, orientation, role)
                                             : QVariant();
    const int field = FieldIndex(section);
    return field < 0 ? QVariant() : QVariant(dataSet_->Fields(field).DisplayLabel());
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int field = FieldIndex(index.column());
    if (dataSet_ && field >= 0 &&
        (dataSet_->State() == dsQBE ? !dataSet_->Fields(field).ReadOnly() : dataSet_->FieldCanModify(field)))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int field = FieldIndex(index.column());
    if (!dataSet_ || field < 0 || role != Qt::EditRole) return false;
    try {
        if (dataSet_->State() != dsQBE) {
            if (dataSet_->CurrentIndex() != index.row()) {
                dataSet_->SetRecNo(index.row() + 1);
                if (dataSet_->CurrentIndex() != index.row()) return false;
            }
            dataSet_->Edit();
        }
        dataSet_->Fields(field).SetAsString(value.toString());
        return true;
    } catch (const std::exception& error) {
        emit EditFailed(QString::fromStdString(error.what()));
        return false;
    }
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && dataSet_ && dataSet_->Active() && dataSet_->State() != dsQBE &&
           !dataSet_->AllFetched();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    try {
        dataSet_->FetchMore(dataSet_->ReadBuffer());
    } catch (const std::exception& error) {
        emit EditFailed(QString::fromStdString(error.what()));
    }
}
