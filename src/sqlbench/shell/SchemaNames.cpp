#include "SchemaNames.h"

namespace SchemaNames {

namespace {

bool separatesNames(QChar c)
{
    static const QString separators = QStringLiteral("\n\r\t+*. (=,<>/'");
    return separators.contains(c);
}

// Every occurrence of `from` that follows a separator becomes `to`; the search goes on
// after each occurrence, replaced or not.
QString zamenjaj(QString text, const QString& from, const QString& to)
{
    qsizetype at = text.indexOf(from, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        qsizetype next = at + from.size();
        if (at > 0 && separatesNames(text[at - 1])) {
            text.replace(at, from.size(), to);
            next = at + to.size();
        }
        at = text.indexOf(from, next, Qt::CaseInsensitive);
    }
    return text;
}

} // namespace

QString hostedInstallationName(QChar prefix, const QString& vuzodiSubstitute)
{
    return prefix + vuzodiSubstitute.mid(1);
}

QString zamenjave(const QString& text, const QString& mode, const QString& zarnUser,
                  const QString& vuzodiUser)
{
    if (mode == u"SKRIPTA") {
        QString result = zamenjaj(text, QStringLiteral("ZARN."), zarnUser + u'.');
        result = zamenjaj(result, QStringLiteral("'ZARN'"), u'\'' + zarnUser + u'\'');
        result = zamenjaj(result, QStringLiteral("VUZODI."), vuzodiUser + u'.');
        result = zamenjaj(result, QStringLiteral("'VUZODI'"), u'\'' + vuzodiUser + u'\'');
        return zamenjaj(result, QStringLiteral("TO WMX"),
                        QStringLiteral("TO ") + installationGroupRole(vuzodiUser));
    }
    const QString result = zamenjaj(text, QStringLiteral("ZARN "), zarnUser + u' ');
    return zamenjaj(result, QStringLiteral("VUZODI "), vuzodiUser + u' ');
}

} // namespace SchemaNames
