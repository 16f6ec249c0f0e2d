// The business triggers of the PARAM family, switched off around its import so that the
// rows keep the stamps the import gives them.
#include "fmRFS.h"

#include "TOracleQuery.h"

const QStringList TfmRFS::kParamTriggers{QStringLiteral("BTKA007PAR"), QStringLiteral("BTPR107PAR"),
                                         QStringLiteral("BTPR207EXT")};

QStringList TfmRFS::SetParamTriggers(const QString& state, const QStringList& triggers)
{
    QStringList altered;
    for (const QString& trigger : triggers) {
        const QString statement = QStringLiteral("ALTER TRIGGER zarn.%1 %2").arg(trigger, state);
        if (state == u"ENABLE") {
            // A trigger left switched off is reported.
            if (ExecuteTriggerStatement(statement)) altered << trigger;
            continue;
        }
        // One that is off already stays off after the import.
        if (!triggerIsOn(currUserAsZarn, trigger)) continue;
        try {
            quUpdate2->DeleteVariables();
            quUpdate2->SetSQLText(zamenjave(statement, QStringLiteral("SQL")));
            quUpdate2->Execute();
            altered << trigger;
        } catch (const std::exception&) {
            // A trigger that cannot be switched off is no reason to stop.
        }
    }
    return altered;
}
