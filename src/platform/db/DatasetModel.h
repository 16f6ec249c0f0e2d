#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

class TOracleDataSet;

// A dataset as a Qt table: one column per visible field, one row per fetched record.
// Views ask for more rows as they scroll (fetchMore takes ReadBuffer records), and
// edits go through the dataset (the row is put into edit state, written on Post).
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Extra roles: whether the field is NULL, and the field's index in the dataset.
    enum Roles
    {
        NullRole = Qt::UserRole + 1,
        FieldIndexRole,
    };

    explicit DatasetModel(TOracleDataSet* dataSet = nullptr, QObject* parent = nullptr);

    TOracleDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TOracleDataSet* dataSet);
    // The dataset field shown in a model column, -1 when none.
    int FieldIndex(int column) const;
    // The model column that shows a field, -1 when the field is invisible.
    int ColumnOfField(int field) const;
    // Shows LONG values (read with their record) by their text, on one line, and NULL as
    // nothing, where the dataset's display texts are "(MEMO)" and "(Memo)".
    void SetMemoText(bool on) { memoText_ = on; }
    // The text a cell shows.
    QString DisplayText(int record, int field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A write through the dataset failed; the text is the error's message.
    void EditFailed(const QString& message);

private:
    void reset();

    QPointer<TOracleDataSet> dataSet_;
    std::vector<int> columns_; // visible field indexes
    int rows_ = 0;
    bool memoText_ = false;
    std::vector<QMetaObject::Connection> connections_;
};
