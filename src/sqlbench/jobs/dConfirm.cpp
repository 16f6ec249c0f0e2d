/*
 * Asks for a name and a reason in a modal dialog and returns both with the answer. Callers use the
 * static GetConfirmation, since the constructor is private; each edit's textChanged signal runs
 * CanConfirm, which decides whether OK can be pressed.
 */
#include "dConfirm.h"

#include "Dialogs.h"
#include "FormWidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using FormWidgets::named;

TdlgConfirm::TdlgConfirm(bool neededReason) : FNeededReason(neededReason)
{
    setObjectName(QStringLiteral("dlgConfirm"));
    setWindowTitle(QStringLiteral("Confirmation"));
    edNameSurname = named<QLineEdit>("edNameSurname", this);
    edReason = named<QLineEdit>("edReason", this);
    for (QLineEdit* edit : {edNameSurname, edReason}) {
        edit->setMaxLength(200);
        edit->setMinimumWidth(280);
        // Connected before btOK exists, so no text may be set until the button is created:
        // CanConfirm uses btOK unchecked.
        connect(edit, &QLineEdit::textChanged, this, &TdlgConfirm::CanConfirm);
    }
    btOK = FormWidgets::pushButton(this, "btOK", QStringLiteral("V redu"));
    btOK->setDefault(true);
    btOK->setEnabled(false);
    btCancel = FormWidgets::pushButton(this, "btCancel", QStringLiteral("Prekliči"));
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Priimek in ime:"), edNameSurname);
    fields->addRow(QStringLiteral("Razlog:"), edReason);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TdlgConfirm::CanConfirm()
{
    // A name with an empty reason enables OK when FNeededReason is false and keeps it disabled
    // when it is true.
    btOK->setEnabled(!edNameSurname->text().isEmpty() && (!FNeededReason || !edReason->text().isEmpty()));
}

TConfirmOutput TdlgConfirm::GetConfirmation(bool ANeededReason)
{
    TdlgConfirm dialog(ANeededReason);
    const TModalResult result = Dialogs::execModal(dialog);
    // The texts are copied out before the local dialog and its edits are destroyed.
    return {dialog.edNameSurname->text(), dialog.edReason->text(), result == mrOk};
}
