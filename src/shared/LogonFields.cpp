#include "LogonFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

LogonFields::LogonFields(QWidget* parent, const QString& user, const QString& password,
                         const QString& database)
    : laUser(new QLabel(user, parent)), edUser(new QLineEdit(parent)),
      laPassword(new QLabel(password, parent)), edPassword(new QLineEdit(parent)),
      laDatabase(new QLabel(database, parent)), cbDatabases(new QComboBox(parent)), grid(new QGridLayout)
{
    edPassword->setEchoMode(QLineEdit::Password);
    const std::pair<QWidget*, const char*> rows[] = {
        {laUser, "laUser"},         {edUser, "edUser"},         {laPassword, "laPassword"},
        {edPassword, "edPassword"}, {laDatabase, "laDatabase"}, {cbDatabases, "cbDatabases"},
    };
    for (int i = 0; i < 6; ++i) {
        rows[i].first->setObjectName(QString::fromLatin1(rows[i].second));
        grid->addWidget(rows[i].first, i / 2, i % 2);
    }
    grid->setColumnMinimumWidth(1, 180);
}
