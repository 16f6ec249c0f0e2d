#include "LogonScript.h"

#include "connect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void fill(TfmConnect& dialog, const Logon& logon)
{
    dialog.edUser->setText(logon.user);
    dialog.edPassword->setText(logon.password);
    dialog.cbDatabases->setCurrentIndex(dialog.cbDatabases->findText(logon.database));
    dialog.cbSysdba->setChecked(logon.sysdba);
    dialog.cbConnect->setChecked(logon.save);
}

void queueLogon(DialogRecorder& dialogs, const Logon& logon, bool exitWhenRefused)
{
    dialogs.queue([logon, exitWhenRefused](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<TfmConnect*>(request.window.data());
        if (!dialog) return DialogAnswer{mrCancel, {}};
        dialog->FormActivate();
        fill(*dialog, logon);
        dialog->btConnect->click();
        if (dialog->result() != QDialog::Accepted && exitWhenRefused) dialog->btExit->click();
        return DialogAnswer{dialog->result() == QDialog::Accepted ? mrOk : mrCancel, {}};
    });
}
