#pragma once

#include "DialogRecorder.h"
#include "connOn.h"

#include <QLineEdit>
#include <QPushButton>

namespace testing_support {

// The answer to a modal logon dialog TfmConnectOn: fills it in for the database and
// presses connect, as an operator would.
inline DialogRecorder::Handler connectOnAnswer(const QString& user, const QString& password,
                                               const QString& database = QStringLiteral("DEMO"))
{
    return [user, password, database](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<TfmConnectOn*>(request.window.data());
        if (!dialog) return DialogAnswer{mrCancel, {}};
        dialog->FormActivate();
        dialog->edUser->setText(user);
        dialog->edPassword->setText(password);
        dialog->setDatabaseText(database);
        dialog->btConnect->click();
        return DialogAnswer{dialog->connected() ? mrOk : mrCancel, {}};
    };
}

} // namespace testing_support
