#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class TfmMonitor;

// "Gesla": the stored passwords of the schemas ZARN, ZORV_UTIL and VUZODI of the current
// database. A box shows "*" while a password is stored and is empty while none is; "*"
// keeps the stored password, an empty box stores an empty one, any other text replaces it.
class TfmGesla : public QWidget
{
    Q_OBJECT

public:
    explicit TfmGesla(TfmMonitor& monitor, QWidget* parent = nullptr);

    void BitBtn1Click();
    void BitBtn2Click();

    QLineEdit* edZarn = nullptr;
    QLineEdit* edZorvutil = nullptr;
    QLineEdit* edVuzodi = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void FormCreate();

    TfmMonitor& monitor_;
};
