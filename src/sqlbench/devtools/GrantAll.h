#pragma once

#include "GrantBlock.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// The grants window: gives or takes away a right on all objects of one owner, filtered by
// name and type, for one grantee. The GRANT command runs it unattended (pAuto): it starts
// one second after it is shown and closes when the run succeeded.
class TfmGrantAll : public QWidget
{
    Q_OBJECT

public:
    explicit TfmGrantAll(QWidget* parent = nullptr);

    void btGranteeClick();
    void btExitClick();
    void tiAutoTimer();

    bool pAuto = false;

    QLabel* laOwner = nullptr;
    QLineEdit* edOwner = nullptr;
    QLabel* laFilter = nullptr;
    QLineEdit* edFilter = nullptr;
    QLabel* laType = nullptr;
    QLineEdit* edTip = nullptr;
    QLabel* laRights = nullptr;
    QLineEdit* edPravice = nullptr;
    QLabel* laGrantee = nullptr;
    QLineEdit* edUporabnik = nullptr;
    QRadioButton* rbGrant = nullptr;
    QRadioButton* rbRevoke = nullptr;
    QPushButton* btGrantee = nullptr;
    QPushButton* btExit = nullptr;
    QLabel* laAction = nullptr;
    QPlainTextEdit* meError = nullptr;
    QTimer* tiAuto = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void buildLayout();
    void SetLanguage();
    // The block's output, or the program's text and the server's message when it fails.
    QString runBlock(const GrantBlock::Request& request, bool ownObjects);
    void showErrors(const QString& text);

    bool firstShow_ = true;
};

// Registers the window as "TfmGrantAll".
void registerGrantWindow();
