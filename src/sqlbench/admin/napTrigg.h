#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TOracleDataSet;
class TThemedDBGrid;

// The triggers of one owner that are disabled (or enabled), with the body of the current
// one; it enables or disables the current trigger or every listed one. Each activation
// of the window reads the list again.
class TfmDisTrigg : public QWidget
{
    Q_OBJECT

public:
    explicit TfmDisTrigg(QWidget* parent = nullptr);

    void FormActivate();
    void btRefreshClick();
    void btEnableClick();
    void btDisableClick();
    void cbShowMemoClick();
    void btEndClick();

    QLabel* laOwner = nullptr;
    QLineEdit* edOwner = nullptr;
    QRadioButton* rbDisabled = nullptr;
    QRadioButton* rbEnabled = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btEnable = nullptr;
    QPushButton* btDisable = nullptr;
    QCheckBox* cbAll = nullptr;
    QCheckBox* cbShowMemo = nullptr;
    QPushButton* btEnd = nullptr;
    TThemedDBGrid* DBGrid = nullptr;
    QPlainTextEdit* DBMemo = nullptr;
    TOracleDataSet* quTrigg = nullptr;

private:
    void buildLayout();
    void FormCreate();
    void SetLanguage();
    // Runs "alter trigger ... ENABLE/DISABLE" for the current trigger, or for every listed
    // one and then reads the list again.
    void switchTriggers(const QString& action);
    void showBody();
};
