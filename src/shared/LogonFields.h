#pragma once

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The user, password (masked) and database boxes of the logon dialogs with their labels,
// named as the dialogs name them, in a grid of two columns.
struct LogonFields
{
    LogonFields(QWidget* parent, const QString& user, const QString& password, const QString& database);

    QLabel* laUser;
    QLineEdit* edUser;
    QLabel* laPassword;
    QLineEdit* edPassword;
    QLabel* laDatabase;
    QComboBox* cbDatabases;
    QGridLayout* grid;
};
