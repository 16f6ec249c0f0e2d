#include "RunLog.h"

#include "Paths.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <mutex>

namespace RunLog {

QString path()
{
    return win::programFile(QStringLiteral("ZORV_SQL_RUN.LOG"));
}

void write(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("(\r\n|\r|\n)+"));
    QString body = text.trimmed();
    body.replace(lineBreaks, QStringLiteral("\n    "));
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss  ")) + body + u'\n')
            .toUtf8();
    // Lines of several threads (a watch of a waiting statement) stay whole.
    static std::mutex writing;
    const std::lock_guard lock(writing);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    QFile file(path());
    // A log that cannot be written must not stop the run; the error output has the line.
    if (file.open(QIODevice::Append)) file.write(line);
}

} // namespace RunLog
