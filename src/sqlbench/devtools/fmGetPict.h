#pragma once

#include <QDialog>

class QPushButton;
class QScrollArea;
class TDBImage;
class TDBMemo;
class TOracleDataSet;

// One BLOB or long-text field of the worksheet's current row, shown as a picture or as
// text. When the worksheet's result is editable a picture or text file can be loaded into
// the field; the change waits in the result's cache for the worksheet's Commit.
class TfmGetPict : public QDialog
{
    Q_OBJECT

public:
    explicit TfmGetPict(QWidget* parent = nullptr);

    // Binds the window to the field: as a picture (image) or as text; `editable` when the
    // result may be changed (cached updates).
    void Open(TOracleDataSet* dataSet, const QString& field, bool image, bool editable);

    void FormActivate();
    void LoadButtonClick();
    void btExitClick();
    // Puts what was typed or loaded into the row; the opener calls it when the window has
    // closed, before the controls go.
    void StoreField();

    bool popravljanje = false;
    bool pImage = false;

    QScrollArea* paImage = nullptr;
    TDBImage* DBImage = nullptr;
    TDBMemo* DBMemo = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* btExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString nizErr;
    TOracleDataSet* dataSet_ = nullptr;
    bool activated_ = false;
};
