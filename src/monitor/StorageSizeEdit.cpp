/*
 * Joins a number field with K and M buttons, of which exactly one is checked after construction;
 * the number is kept as typed, and only setBytes() converts.
 */
#include "StorageSizeEdit.h"

#include "FormWidgets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

StorageSizeEdit::StorageSizeEdit(QWidget* parent, const char* name, QChar unit) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    edit = FormWidgets::named<QLineEdit>("edit", this);
    auto* units = new QButtonGroup(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    for (QToolButton** button : {&btK, &btM}) {
        *button = new QToolButton(this);
        (*button)->setCheckable(true);
        (*button)->setAutoRaise(true);
        units->addButton(*button);
        layout->addWidget(*button);
    }
    btK->setText(QStringLiteral("K"));
    btK->setObjectName(QStringLiteral("btK"));
    btM->setText(QStringLiteral("M"));
    btM->setObjectName(QStringLiteral("btM"));
    setUnit(unit);
}

QString StorageSizeEdit::text() const
{
    return edit->text().trimmed();
}

void StorageSizeEdit::setText(const QString& text)
{
    edit->setText(text);
}

QChar StorageSizeEdit::unit() const
{
    return btM->isChecked() ? u'M' : u'K';
}

void StorageSizeEdit::setUnit(QChar unit)
{
    (unit == u'M' ? btM : btK)->setChecked(true);
}

// Converts with the unit selected at that moment, so call setUnit() first; a later setUnit()
// doesn't rescale the number. The division drops the remainder: 1572864 bytes show as 1536 in K
// and as 1 in M.
void StorageSizeEdit::setBytes(const QString& bytes)
{
    if (bytes.isEmpty()) {
        edit->clear();
        return;
    }
    const qint64 divisor = unit() == u'M' ? 1048576 : 1024;
    edit->setText(QString::number(bytes.toLongLong() / divisor));
}

// Empties the number only; the chosen unit stays.
void StorageSizeEdit::clear()
{
    edit->clear();
}
