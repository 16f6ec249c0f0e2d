#include "fmGetPict.h"

#include "DBControls.h"
#include "Dialogs.h"
#include "Main.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TextFile.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {
const QString kPictureFilter = QStringLiteral("Bitmaps (*.bmp,*.jpg) (*.jpg *.bmp)");
const QString kTextFilter = QStringLiteral("teksti (*.txt)");
} // namespace

TfmGetPict::TfmGetPict(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmGetPict"));
    setWindowTitle(QStringLiteral("Show/Load Blob"));
    const bool slovenian = fmMain && fmMain->currLanguage == u"SLO";
    nizErr = slovenian ? QStringLiteral("Polja ni mogoče naložiti: rezultat poizvedbe ni v načinu popravljanja "
                                        "(poizvedba mora izbrati ROWID).")
                       : QStringLiteral("The field cannot be loaded: the result cannot be edited "
                                        "(the query must select ROWID).");

    auto* layout = new QVBoxLayout(this);
    paImage = new QScrollArea(this);
    paImage->setObjectName(QStringLiteral("paImage"));
    DBImage = new TDBImage(paImage);
    DBImage->setObjectName(QStringLiteral("DBImage"));
    paImage->setWidget(DBImage);
    paImage->setAlignment(Qt::AlignCenter);
    DBMemo = new TDBMemo(this);
    DBMemo->setObjectName(QStringLiteral("DBMemo"));
    DBMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LoadButton = new QPushButton(this);
    LoadButton->setObjectName(QStringLiteral("LoadButton"));
    btExit = new QPushButton(QStringLiteral("&Exit"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(LoadButton);
    bottom->addWidget(btExit);
    layout->addWidget(paImage, 1);
    layout->addWidget(DBMemo, 1);
    layout->addLayout(bottom);
    resize(520, 420);

    connect(LoadButton, &QPushButton::clicked, this, [this] {
        try {
            LoadButtonClick();
        } catch (const std::exception& error) {
            Dialogs::showException(error);
        }
    });
    connect(btExit, &QPushButton::clicked, this, &TfmGetPict::btExitClick);
}

void TfmGetPict::Open(TOracleDataSet* dataSet, const QString& field, bool image, bool editable)
{
    dataSet_ = dataSet;
    pImage = image;
    popravljanje = editable;
    LoadButton->setText(image ? QStringLiteral("Load Image") : QStringLiteral("Load text"));
    paImage->setVisible(image);
    DBMemo->setVisible(!image);
    TFieldDataLink* link = image ? DBImage->DataLink() : DBMemo->DataLink();
    link->SetDataSet(dataSet);
    link->SetFieldName(field);
    // Only a result that may be changed takes what is typed or loaded.
    link->SetReadOnly(!editable);
}

void TfmGetPict::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TfmGetPict::FormActivate()
{
    if (pImage || !popravljanje || !dataSet_ || dataSet_->State() != dsBrowse) return;
    try {
        dataSet_->Edit();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
}

void TfmGetPict::LoadButtonClick()
{
    if (!popravljanje) {
        Dialogs::showMessage(nizErr);
        return;
    }
    const QString folder = fmMain ? fmMain->CurrentEditInitDir : QString();
    if (pImage) {
        if (dataSet_->State() == dsBrowse) dataSet_->Edit();
        const QString file = Dialogs::getOpenFileName(this, LoadButton->text(), folder, kPictureFilter);
        if (!file.isEmpty()) DBImage->LoadPicture(file);
        return;
    }
    const QString file = Dialogs::getOpenFileName(this, LoadButton->text(), folder, kTextFilter);
    if (file.isEmpty()) return;
    const std::optional<QString> text = win::readTextFile(file);
    if (!text) throw EDatabaseError(QStringLiteral("Cannot open file \"%1\"").arg(file));
    QString lines = *text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    DBMemo->LoadText(lines);
}

void TfmGetPict::btExitClick()
{
    close();
}

void TfmGetPict::StoreField()
{
    try {
        (pImage ? DBImage->DataLink() : DBMemo->DataLink())->UpdateRecord();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
}
