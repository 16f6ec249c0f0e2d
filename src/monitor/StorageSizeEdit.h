#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A size box of the storage manager with its K and M unit buttons, one of them down.
class StorageSizeEdit : public QWidget
{
    Q_OBJECT

public:
    StorageSizeEdit(QWidget* parent, const char* name, QChar unit);

    QString text() const;
    void setText(const QString& text);
    QChar unit() const;
    void setUnit(QChar unit);
    // Shows bytes in the unit of the box, truncated to a whole number; empty for none.
    void setBytes(const QString& bytes);
    void clear();

    QLineEdit* edit = nullptr;
    QToolButton* btK = nullptr;
    QToolButton* btM = nullptr;
};
