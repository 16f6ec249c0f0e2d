// The run log, the run history and the last refresh of each kind.
#include "fmRFS.h"

#include "Dialogs.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "TextServices.h"

#include <QFile>
#include <QPlainTextEdit>
#include <cstdio>

QString TfmRFS::logFileName() const
{
    if (currMoreInstall) return currDirLog + QStringLiteral("RFS_") + currUserAsZarn + QStringLiteral(".LOG");
    return currDirLog + QStringLiteral("ZORV_SYS.LOG");
}

void TfmRFS::DajVLog()
{
    const QString name = logFileName();
    QFile file(name);
    QByteArray bytes;
    for (const QString& line : meDyn->toPlainText().split(u'\n')) bytes += win::encodeAnsi(line) + "\r\n";
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        reportFailure(QStringLiteral("Napaka pri pisanju v: ") + name);
    }
}

void TfmRFS::writeRunLog(const QString& text)
{
    const QByteArray line = (QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss  ")) +
                             text.trimmed())
                                .toUtf8() +
                            '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    QFile file(logFileName());
    // A log that cannot be written must not stop the run; the error output has the line.
    if (file.open(QIODevice::Append))
        file.write(win::encodeAnsi(QString::fromUtf8(line.chopped(1))) + "\r\n");
}

void TfmRFS::shranivZORVRFS(const QString& vrsta, const QString& napaka)
{
    if (!p_rfsShrani) return;
    TOracleQuery time;
    time.SetSession(osOracle);
    time.SetSQLText(QStringLiteral(
        "select to_date(to_char(sysdate,'DD.MM.YYYY HH24:MI'),'DD.MM.YYYY HH24:MI') datum from dual"));
    time.Execute();
    quUpdateZorv_rfs->DeleteVariables();
    quUpdateZorv_rfs->SetSQL({QStringLiteral("insert into zorv_util.zorv_rfs"),
                              QStringLiteral("(datumrfs,user_rfs,vrstarfs,napakerfs,izvajarfs)"),
                              QStringLiteral("values"),
                              QStringLiteral("(:datumrfs,:user_rfs,:vrstarfs,:napakerfs,:izvajarfs)")});
    quUpdateZorv_rfs->DeclareVariable(QStringLiteral("datumrfs"), otDate);
    quUpdateZorv_rfs->DeclareVariable(QStringLiteral("user_rfs"), otString);
    quUpdateZorv_rfs->DeclareVariable(QStringLiteral("vrstarfs"), otString);
    quUpdateZorv_rfs->DeclareVariable(QStringLiteral("napakerfs"), otString);
    quUpdateZorv_rfs->DeclareVariable(QStringLiteral("izvajarfs"), otInteger);
    quUpdateZorv_rfs->SetVariable(QStringLiteral("datumrfs"), time.FieldAsDate(0));
    quUpdateZorv_rfs->SetVariable(QStringLiteral("user_rfs"), currUser);
    quUpdateZorv_rfs->SetVariable(QStringLiteral("vrstarfs"), vrsta);
    quUpdateZorv_rfs->SetVariable(QStringLiteral("napakerfs"), napaka);
    quUpdateZorv_rfs->SetVariable(QStringLiteral("izvajarfs"), std::int64_t(uraKonec()));
    quUpdateZorv_rfs->Execute();
    osOracle->Commit();
}

void TfmRFS::uraStart()
{
    p_startniCas = QDateTime::currentDateTime();
}

qint64 TfmRFS::uraKonec() const
{
    return elapsedSeconds(p_startniCas, QDateTime::currentDateTime());
}

void TfmRFS::LoadLastRefreshes()
{
    if (!p_rfsShrani) return;
    quZORV_RFS->DeleteVariables();
    quZORV_RFS->SetSQLText(QStringLiteral(
        "select vrstarfs,to_char(datumrfs,'DD.MM.YYYY HH24:MI') datumrfs  from zorv_util.zorv_rfs vrs  where "
        "vrstaRfs in (select vrstaRfs from zorv_util.zorv_rfs group by vrstarfs)        and "
        "datumrfs=(select max(datumrfs) from zorv_util.zorv_rfs where vrstarfs=vrs.vrstaRfs            and "
        "napakerfs='N')"));
    quZORV_RFS->Execute();
    p_aRefrZadnji.clear();
    for (; !quZORV_RFS->Eof(); quZORV_RFS->Next())
        p_aRefrZadnji.append({quZORV_RFS->FieldAsString(0), quZORV_RFS->FieldAsString(1)});
}

void TfmRFS::najdizadnjiRefresh(const QString& vrsta, QString& cas) const
{
    for (const auto& [kind, time] : p_aRefrZadnji) {
        if (kind.compare(vrsta, Qt::CaseInsensitive) == 0) {
            cas = time;
            return;
        }
    }
    cas = QStringLiteral("1.1.1900");
}

void TfmRFS::infoMessage(const QString& niz)
{
    if (!pAutomatika) Dialogs::showMessage(niz);
}
