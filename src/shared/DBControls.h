#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class TField;
class TOracleDataSet;

// The link of one bound control to one field of a dataset: it tells the control when to
// show the field again (another record, a re-read, a cancelled edit) and when the control
// may be typed into, starts the record's edit when the user types (with AutoEdit), and
// hands the typed value to the field just before the record is written or left. Values
// the field refuses (a letter in a number) stop the post with the field's error and the
// record stays in edit.
class TFieldDataLink : public QObject
{
    Q_OBJECT

public:
    explicit TFieldDataLink(QObject* owner);
    ~TFieldDataLink() override;

    TOracleDataSet* DataSet() const;
    void SetDataSet(TOracleDataSet* dataSet);
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    // The bound field, nullptr while the dataset is closed or has no such field.
    TField* Field() const;

    // Typing starts the record's edit (on by default); off, only the window's own Edit or
    // Insert (its navigator) makes the control writable.
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool on);
    // The control is never writable.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);

    // The user may change the value now (or may start an edit by typing, with AutoEdit).
    bool CanEdit() const;
    // The control's value changed by the user: starts the edit when allowed; false (and the
    // control shows the field again) when the value cannot be changed.
    bool Modified();
    bool IsModified() const { return modified_; }

    // The control shows the field's value now (the control connects to ShowField).
    void Refresh();
    // Puts a changed value into the field now (a control about to go does this); throws
    // when the field refuses it.
    void UpdateRecord();

    // The control writes its value into the field (set by each control).
    std::function<void(TField&)> WriteValue;

signals:
    // Show the field's current value (nullptr: no field, show nothing).
    void ShowField(TField* field);
    // Whether the control may be typed into changed.
    void EditableChanged(bool editable);

private:
    void connectDataSet();
    void recordChanged(int index);
    void stateChanged();

    QPointer<TOracleDataSet> dataSet_;
    QString fieldName_;
    bool autoEdit_ = true;
    bool readOnly_ = false;
    bool modified_ = false;
    bool showing_ = false; // ShowField is running: control changes are not the user's
    bool writing_ = false; // the value goes into the field: its echo is not shown again
};

// What every bound control has: its link, and the dataset and field it shows.
template <typename Widget>
class TDBControl : public Widget
{
public:
    explicit TDBControl(QWidget* parent) : Widget(parent), link_(new TFieldDataLink(this)) {}
    TFieldDataLink* DataLink() const { return link_; }
    void SetDataSet(TOracleDataSet* dataSet) { link_->SetDataSet(dataSet); }
    void SetDataField(const QString& name) { link_->SetFieldName(name); }

protected:
    TFieldDataLink* link_;
};

// A line edit bound to a field.
class TDBEdit : public TDBControl<QLineEdit>
{
public:
    explicit TDBEdit(QWidget* parent = nullptr);
};

// A multi-line text bound to a field (long texts, CLOB and LONG columns).
class TDBMemo : public TDBControl<QPlainTextEdit>
{
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    // Replaces the text as a user would (so the record goes into edit), e.g. from a file.
    bool LoadText(const QString& text);
};

// A combo box bound to a field; the field's value is the chosen (or typed) text.
class TDBComboBox : public TDBControl<QComboBox>
{
public:
    explicit TDBComboBox(QWidget* parent = nullptr);

private:
    void showValue(const QString& value);
};

// A check box bound to a field: checked when the field holds ValueChecked, unchecked for
// ValueUnchecked (or NULL); other values show the box partly checked. Clicking writes the
// matching text.
class TDBCheckBox : public TDBControl<QCheckBox>
{
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);

    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
};

// A picture bound to a BLOB field; a picture file loaded into it goes into the field.
class TDBImage : public TDBControl<QLabel>
{
public:
    explicit TDBImage(QWidget* parent = nullptr);

    // Loads a picture file into the field; throws EDatabaseError when the file cannot be
    // read or holds no picture that can be shown. False when the field cannot be changed.
    bool LoadPicture(const QString& fileName);
    // The picture shown (null when the field is empty or holds no picture).
    const QPixmap& Picture() const { return picture_; }

private:
    void showBytes(const QByteArray& bytes);

    QByteArray bytes_;
    QPixmap picture_;
};
