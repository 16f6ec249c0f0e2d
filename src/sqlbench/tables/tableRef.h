#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class KeyDictionarySql;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The references window of the PL/SQL editor: for an owner and table, the tables it
// refers to through foreign keys (followed transitively) or the tables that refer to its
// primary key. Nothing is read until a button is pressed.
class TfmRef : public QDialog
{
    Q_OBJECT

public:
    explicit TfmRef(QWidget* parent = nullptr);
    ~TfmRef() override;

    QString currUser;
    QString currTable;

    void btPrikaziClick();
    void btDepClick();

    QLineEdit* edUser = nullptr;
    QLineEdit* edTabela = nullptr;
    QPushButton* btPrikazi = nullptr;
    QPushButton* btDep = nullptr;
    QTreeWidget* tvRef = nullptr;
    QPushButton* btExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<KeyDictionarySql> keys_;
};
