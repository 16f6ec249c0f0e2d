#pragma once

#include "VersionList.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// The version check: the versions that the stored units of one owner name in their source
// (a quoted "V..." on a line with ZORV_VERSION) against a version file; it also shows the
// database's versions and writes them as a new version file. The VERSION command runs it
// unattended (pAuto): a comparison without differences sets the main window's VersionOK
// and closes the window after 100 ms.
class TfmCheckVersion : public QWidget
{
    Q_OBJECT

public:
    explicit TfmCheckVersion(QWidget* parent = nullptr);
    ~TfmCheckVersion() override;

    void btStartClick();
    void brShowVersionClick();
    void btCrVerFileClick();
    void btExitClick();
    void tiEndTimer();
    void edOwnerExit();
    void edVerFileExit();
    void edTypeExit();

    // Set by the creator before the window is shown.
    QString pFile;
    QString pUser;
    QString pObjects;
    bool pAuto = false;

    QLabel* laOwner = nullptr;
    QLineEdit* edOwner = nullptr;
    QLabel* laVersionFile = nullptr;
    QLineEdit* edVerFile = nullptr;
    QLabel* laType = nullptr;
    QLineEdit* edType = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* brShowVersion = nullptr;
    QPushButton* btCrVerFile = nullptr;
    QCheckBox* cbTimestamp = nullptr;
    QPushButton* btExit = nullptr;
    QLabel* laStat = nullptr;
    QTableWidget* sgRes = nullptr;
    QTimer* tiEnd = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void buildLayout();
    void SetLanguage();
    void LoadDatabaseVersions();
    void AddResultRow(const QString& type, const QString& name, const QString& expected,
                      const QString& found);
    void clearResult();
    void showResult();
    void startStatus(const QString& text);
    void runUnattended();
    QString types() const;

    std::vector<VersionList::Entry> aVerzije;
    bool vseOK = false;
    bool firstTime = true;
    QString nizPreparing;
    QString nizNeObstaja;
    QString nizCreating;
    QString nizPrep;
    QString nizEnaka;
    QString MessCre;
};

// Registers the window as "TfmCheckVersion".
void registerCheckVersionWindow();
