#pragma once

#include "Driver.h"
#include "OraTypes.h"

#include <QDateTime>
#include <QString>

class TOracleDataSet;

// One column of a dataset, read and written on the dataset's current record (or
// on the record being edited). Its display settings survive a reopen.
class TField
{
public:
    TField(TOracleDataSet* dataSet, int index, const ora::ColumnInfo& column);

    TOracleDataSet* DataSet() const { return dataSet_; }
    // Position among all fields of the dataset, visible or not.
    int Index() const { return index_; }
    QString FieldName() const { return column_.name; }
    TDBFieldType DataType() const { return type_; }
    const ora::ColumnInfo& Column() const { return column_; }
    int Size() const { return column_.size; }

    QString DisplayLabel() const { return label_.isEmpty() ? column_.name : label_; }
    // The grids over the dataset show a new label at once.
    void SetDisplayLabel(const QString& label);
    // The Oracle date mask a DATE value is shown in; empty: the session's date format.
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& mask) { displayFormat_ = mask; }
    // In characters.
    int DisplayWidth() const { return displayWidth_; }
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }

    bool IsNull() const;
    ora::Value Value() const;
    // The value as text: strings without trailing blanks, numbers in plain digits,
    // DATE in the session's format, a LOB's content.
    QString AsString() const;
    // What a grid shows: AsString, except "(MEMO)"/"(BLOB)" for long values.
    QString DisplayText() const;
    std::int64_t AsInteger() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

    // Writing needs the dataset in edit or insert state (or query by example).
    void SetValue(const ora::Value& value);
    void SetAsString(const QString& text);
    void SetAsInteger(std::int64_t value) { SetValue(ora::Value(value)); }
    void SetAsFloat(double value) { SetValue(ora::Value(value)); }
    void SetAsDateTime(const QDateTime& value) { SetValue(ora::Value(value)); }
    void SetAsBytes(const QByteArray& value) { SetValue(ora::Value(value)); }
    void Clear() { SetValue(ora::Value()); }

    // For the dataset when it reopens with a column of the same name.
    void Rebind(int index, const ora::ColumnInfo& column);

private:
    TOracleDataSet* dataSet_;
    int index_;
    ora::ColumnInfo column_;
    TDBFieldType type_;
    QString label_;
    QString displayFormat_;
    int displayWidth_ = 0;
    bool visible_ = true;
    Qt::Alignment alignment_;
    bool readOnly_ = false;
};
