#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

struct TConfirmOutput
{
    QString SurnameName;
    QString Reason;
    bool Confirm = false;
};

// Asks who starts or stops a server job and why, for the job's log.
class TdlgConfirm : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog; the typed texts come back whatever the answer, Confirm only for OK.
    // With ANeededReason the reason must be given too.
    static TConfirmOutput GetConfirmation(bool ANeededReason);

    void CanConfirm();

    QLineEdit* edNameSurname = nullptr;
    QLineEdit* edReason = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

private:
    explicit TdlgConfirm(bool neededReason);

    bool FNeededReason = false;
};
