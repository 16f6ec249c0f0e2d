#include "DBControls.h"

#include "Dialogs.h"
#include "TField.h"
#include "TOracleDataSet.h"

#include <QFile>
#include <QFileInfo>

// ---------------------------------------------------------------- TFieldDataLink

TFieldDataLink::TFieldDataLink(QObject* owner) : QObject(owner) {}

TFieldDataLink::~TFieldDataLink()
{
    if (dataSet_) dataSet_->RemoveRecordUpdater(this);
}

TOracleDataSet* TFieldDataLink::DataSet() const
{
    return dataSet_;
}

void TFieldDataLink::SetDataSet(TOracleDataSet* dataSet)
{
    if (dataSet_) {
        disconnect(dataSet_, nullptr, this, nullptr);
        dataSet_->RemoveRecordUpdater(this);
    }
    dataSet_ = dataSet;
    connectDataSet();
    Refresh();
}

void TFieldDataLink::SetFieldName(const QString& name)
{
    fieldName_ = name;
    Refresh();
}

void TFieldDataLink::connectDataSet()
{
    if (!dataSet_) return;
    connect(dataSet_, &TOracleDataSet::DataReset, this, &TFieldDataLink::Refresh);
    connect(dataSet_, &TOracleDataSet::CurrentChanged, this, &TFieldDataLink::Refresh);
    connect(dataSet_, &TOracleDataSet::RecordChanged, this, &TFieldDataLink::recordChanged);
    connect(dataSet_, &TOracleDataSet::StateChanged, this, &TFieldDataLink::stateChanged);
    connect(dataSet_, &TOracleDataSet::ControlsStateChanged, this, [this](bool disabled) {
        if (!disabled) Refresh();
    });
    connect(dataSet_, &QObject::destroyed, this, &TFieldDataLink::Refresh, Qt::QueuedConnection);
    dataSet_->AddRecordUpdater(this, [this] { UpdateRecord(); });
}

TField* TFieldDataLink::Field() const
{
    if (!dataSet_ || !dataSet_->Active() || dataSet_->ControlsDisabled() || fieldName_.isEmpty()) return nullptr;
    if (dataSet_->State() != dsQBE && dataSet_->CurrentIndex() < 0) return nullptr;
    return dataSet_->FindField(fieldName_);
}

void TFieldDataLink::SetAutoEdit(bool on)
{
    autoEdit_ = on;
    emit EditableChanged(CanEdit());
}

void TFieldDataLink::SetReadOnly(bool on)
{
    readOnly_ = on;
    emit EditableChanged(CanEdit());
}

bool TFieldDataLink::CanEdit() const
{
    TField* field = Field();
    if (readOnly_ || !field || field->ReadOnly()) return false;
    switch (dataSet_->State()) {
    case dsQBE:
        return true;
    case dsEdit:
    case dsInsert:
        return dataSet_->FieldCanModify(field->Index());
    case dsBrowse:
        return autoEdit_ && dataSet_->FieldCanModify(field->Index());
    case dsInactive:
        break;
    }
    return false;
}

bool TFieldDataLink::Modified()
{
    if (showing_) return true;
    if (!CanEdit()) {
        Refresh();
        return false;
    }
    try {
        if (dataSet_->State() == dsBrowse) dataSet_->Edit();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
        Refresh();
        return false;
    }
    modified_ = true;
    return true;
}

void TFieldDataLink::Refresh()
{
    modified_ = false;
    showing_ = true;
    emit ShowField(Field());
    showing_ = false;
    emit EditableChanged(CanEdit());
}

void TFieldDataLink::recordChanged(int index)
{
    // A value the user typed and that is not in the field yet stays in the control.
    if (!writing_ && !modified_ && dataSet_ && index == dataSet_->CurrentIndex()) Refresh();
}

void TFieldDataLink::stateChanged()
{
    // Back to browsing, after a post or a cancel: the record as it stands now.
    if (dataSet_ && dataSet_->State() == dsBrowse)
        Refresh();
    else
        emit EditableChanged(CanEdit());
}

void TFieldDataLink::UpdateRecord()
{
    TField* field = Field();
    if (!modified_ || !field || !WriteValue) return;
    writing_ = true;
    try {
        WriteValue(*field);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
    modified_ = false;
}

// ---------------------------------------------------------------- TDBEdit

TDBEdit::TDBEdit(QWidget* parent) : TDBControl(parent)
{
    connect(link_, &TFieldDataLink::ShowField, this, [this](TField* field) {
        setText(field ? field->AsString() : QString());
        setCursorPosition(0);
    });
    connect(link_, &TFieldDataLink::EditableChanged, this, [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QLineEdit::textEdited, link_, [this] { link_->Modified(); });
    link_->WriteValue = [this](TField& field) { field.SetAsString(text()); };
}

// ---------------------------------------------------------------- TDBMemo

TDBMemo::TDBMemo(QWidget* parent) : TDBControl(parent)
{
    connect(link_, &TFieldDataLink::ShowField, this,
            [this](TField* field) { setPlainText(field ? field->AsString() : QString()); });
    connect(link_, &TFieldDataLink::EditableChanged, this, [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QPlainTextEdit::textChanged, link_, [this] { link_->Modified(); });
    link_->WriteValue = [this](TField& field) { field.SetAsString(toPlainText()); };
}

bool TDBMemo::LoadText(const QString& text)
{
    if (!link_->CanEdit()) return false;
    setPlainText(text);
    return link_->IsModified();
}

// ---------------------------------------------------------------- TDBComboBox

TDBComboBox::TDBComboBox(QWidget* parent) : TDBControl(parent)
{
    connect(link_, &TFieldDataLink::ShowField, this,
            [this](TField* field) { showValue(field ? field->AsString() : QString()); });
    connect(link_, &TFieldDataLink::EditableChanged, this, [this](bool editable) { setEnabled(editable); });
    connect(this, &QComboBox::currentTextChanged, link_, [this] { link_->Modified(); });
    link_->WriteValue = [this](TField& field) { field.SetAsString(currentText()); };
}

void TDBComboBox::showValue(const QString& value)
{
    const int index = findText(value);
    setCurrentIndex(index);
    if (index < 0 && isEditable()) setEditText(value);
}

// ---------------------------------------------------------------- TDBCheckBox

TDBCheckBox::TDBCheckBox(QWidget* parent) : TDBControl(parent)
{
    connect(link_, &TFieldDataLink::ShowField, this, [this](TField* field) {
        const QString value = field ? field->AsString() : QString();
        const bool checked = value.compare(ValueChecked, Qt::CaseInsensitive) == 0;
        const bool unchecked = value.isEmpty() || value.compare(ValueUnchecked, Qt::CaseInsensitive) == 0;
        setTristate(!checked && !unchecked);
        setCheckState(checked ? Qt::Checked : unchecked ? Qt::Unchecked : Qt::PartiallyChecked);
    });
    connect(link_, &TFieldDataLink::EditableChanged, this, [this](bool editable) { setEnabled(editable); });
    connect(this, &QCheckBox::clicked, link_, [this] {
        setTristate(false);
        link_->Modified();
    });
    link_->WriteValue = [this](TField& field) { field.SetAsString(isChecked() ? ValueChecked : ValueUnchecked); };
}

// ---------------------------------------------------------------- TDBImage

TDBImage::TDBImage(QWidget* parent) : TDBControl(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(link_, &TFieldDataLink::ShowField, this,
            [this](TField* field) { showBytes(field ? field->AsBytes() : QByteArray()); });
    link_->WriteValue = [this](TField& field) { field.SetAsBytes(bytes_); };
}

void TDBImage::showBytes(const QByteArray& bytes)
{
    bytes_ = bytes;
    picture_ = QPixmap();
    if (!bytes.isEmpty()) picture_.loadFromData(bytes);
    setPixmap(picture_);
    if (picture_.isNull()) clear();
    adjustSize();
}

bool TDBImage::LoadPicture(const QString& fileName)
{
    if (!link_->CanEdit()) return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    QPixmap picture;
    if (!picture.loadFromData(bytes))
        throw EDatabaseError(
            QStringLiteral("The file \"%1\" holds no picture that can be shown").arg(QFileInfo(fileName).fileName()));
    if (!link_->Modified()) return false;
    showBytes(bytes);
    return true;
}
