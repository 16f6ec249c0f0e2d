#include "TField.h"

#include "FieldText.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "Variables.h"

namespace {

Qt::Alignment alignmentFor(TDBFieldType type)
{
    return (type == ftInteger || type == ftFloat) ? Qt::AlignRight : Qt::AlignLeft;
}

int widthFor(const ora::ColumnInfo& column, TDBFieldType type)
{
    switch (type) {
    case ftString:
        return std::max(1, column.size);
    case ftInteger:
    case ftFloat:
        return column.precision > 0 ? column.precision + 2 : 10;
    case ftDateTime:
        return 19;
    case ftRowId:
        return 18;
    default:
        return 10;
    }
}

} // namespace

TField::TField(TOracleDataSet* dataSet, int index, const ora::ColumnInfo& column) : dataSet_(dataSet)
{
    Rebind(index, column);
    alignment_ = alignmentFor(type_);
    displayWidth_ = widthFor(column_, type_);
}

void TField::Rebind(int index, const ora::ColumnInfo& column)
{
    index_ = index;
    column_ = column;
    type_ = ora::fieldType(column.type, column.precision, column.scale);
}

void TField::SetDisplayLabel(const QString& label)
{
    if (label_ == label) return;
    label_ = label;
    emit dataSet_->FieldTitleChanged(index_);
}

void TField::SetVisible(bool visible)
{
    if (visible_ == visible) return;
    visible_ = visible;
    emit dataSet_->DataReset();
}

ora::Value TField::Value() const
{
    return dataSet_->ValueAt(dataSet_->CurrentIndex(), index_);
}

bool TField::IsNull() const
{
    return Value().isNull();
}

QString TField::AsString() const
{
    if (dataSet_->State() == dsQBE) return dataSet_->QBECriteria(index_);
    const ora::Value value = Value();
    if (value.isLob()) {
        auto lock = dataSet_->Session()->Lock();
        return ora::valueText(value, {});
    }
    return ora::valueText(value, dataSet_->DateMaskForDisplay());
}

QString TField::DisplayText() const
{
    return dataSet_->DisplayTextAt(dataSet_->CurrentIndex(), index_);
}

std::int64_t TField::AsInteger() const
{
    const ora::Value value = Value();
    return value.isNull() ? 0 : ora::coerce(value, otInteger, {}).asInt();
}

double TField::AsFloat() const
{
    const ora::Value value = Value();
    return value.isNull() ? 0 : ora::coerce(value, otFloat, {}).asDouble();
}

QDateTime TField::AsDateTime() const
{
    const ora::Value value = Value();
    return value.isNull() ? QDateTime() : ora::coerce(value, otDate, dataSet_->DateMaskForDisplay()).asDate();
}

QByteArray TField::AsBytes() const
{
    const ora::Value value = Value();
    if (value.isLob()) {
        auto lock = dataSet_->Session()->Lock();
        const auto& lob = value.asLob();
        return lob->isClob() ? lob->readText().toUtf8() : lob->readBytes();
    }
    return value.isBytes() ? value.asBytes() : AsString().toUtf8();
}

void TField::SetValue(const ora::Value& value)
{
    dataSet_->SetFieldValue(index_, value);
}

void TField::SetAsString(const QString& text)
{
    if (dataSet_->State() == dsQBE) {
        dataSet_->SetQBECriteria(index_, text);
        return;
    }
    // Typed text becomes the field's own type, read as the session shows it.
    switch (type_) {
    case ftInteger:
    case ftFloat:
        SetValue(text.trimmed().isEmpty() ? ora::Value() : ora::numberFromText(text));
        break;
    case ftDateTime:
        SetValue(text.trimmed().isEmpty()
                     ? ora::Value()
                     : ora::coerce(ora::Value(text), otDate, dataSet_->DateMaskForDisplay()));
        break;
    case ftBlob:
        SetValue(ora::Value(text.toUtf8()));
        break;
    default:
        SetValue(ora::Value(text));
        break;
    }
}
