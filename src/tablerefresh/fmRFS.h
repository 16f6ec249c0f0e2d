#pragma once

#include <QMainWindow>
#include <QString>

// The table refresh program's main window.
class TfmRFS : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfmRFS(QWidget* parent = nullptr);
    ~TfmRFS() override;

    // The caption as designed
    QString p_nizMain;
    // The caption followed by the version text
    QString pOrgMainCaption;

private:
    void FormCreate();
};

extern TfmRFS* fmRFS;
