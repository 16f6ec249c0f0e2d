#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The system check: writes the health report of the installation's database server and
// of this machine (Oracle's drives and archiving, free disk space, the business schema's
// tablespaces, disabled foreign keys, deployed scripts, record counts) and a copy of the
// newest backup log, showing a verdict per part. The SISTEM command fills the two file
// names and runs it once; the window then waits for the operator.
class TfmSysCheck : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool p_napaka MEMBER p_napaka)

public:
    explicit TfmSysCheck(QWidget* parent = nullptr);
    ~TfmSysCheck() override;

    bool pAuto = false;
    // The unattended check could not be done (a server error, a file not written).
    bool p_napaka = false;

    // Runs the check; false when it could not be done.
    bool btSistemClick();
    void tiStartTimer();

    QLabel* laNaslov = nullptr;
    QLabel* laDatotekaShr = nullptr;
    QLabel* laDatotekaShrOpoz = nullptr;
    QLabel* laOracle = nullptr;
    QLabel* laOracleOpoz = nullptr;
    QLabel* laZasedenost = nullptr;
    QLabel* laZasedenostOpoz = nullptr;
    QLabel* laUkinjeniKonstrainti = nullptr;
    QLabel* laUkinjeniKonstraintiOpoz = nullptr;
    QLabel* laZapisi = nullptr;
    QLabel* laZapisiOpoz = nullptr;
    QLabel* laKonec = nullptr;
    QLabel* laShrani = nullptr;
    QLineEdit* edShrani = nullptr;
    QLabel* laShraniShr = nullptr;
    QLineEdit* edShraniSHR = nullptr;
    QPushButton* btSistem = nullptr;
    QPushButton* btKonec = nullptr;
    QTimer* tiStart = nullptr;

    // The files the last check wrote.
    QString reportFile;
    QString backupFile;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void setLanguageTexts();
    // Sets a line's text (unless empty) and colour and lets the window repaint.
    void mark(QLabel* line, const QString& text, const QColor& colour);
    // The check itself; throws on database errors.
    void runCheck();
    // What the window shows, for the run log of the SISTEM command.
    void logFindings() const;

    bool started_ = false;
};
