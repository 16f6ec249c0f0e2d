#include "IFileInfo.h"

#include "VersionBlock.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

QString TIFileInfo::noFileInfo()
{
    return QStringLiteral("No file info.");
}

QString TIFileInfo::languageKey(quint16 language, quint16 codePage)
{
    return QStringLiteral("%1").arg(quint32(language) * 65536u + codePage, 8, 16, QLatin1Char('0'));
}

TIFileInfo::TIFileInfo(const QString& AFileName) : FsFileName(AFileName)
{
    QString* const fields[] = {&FsCompanyName,    &FsFileDescription, &FsFileVersion,      &FsInternalName,
                               &FsLegalCopyright, &FsLegalTrademarks, &FsOriginalFilename, &FsProductName,
                               &FsProductVersion, &FsComments};
    const char* const names[] = {"CompanyName",    "FileDescription", "FileVersion",      "InternalName",
                                 "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                                 "ProductVersion", "Comments"};
    const auto block = win::readVersionBlock(AFileName);
    if (!block) {
        for (QString* field : fields)
            *field = noFileInfo();
        return;
    }
    // The first translation: language and code page as two hexadecimal words.
    const QStringList translation =
        block->value(QStringLiteral("VarFileInfo\\Translation")).split(u' ', Qt::SkipEmptyParts);
    const quint16 language = translation.value(0).toUShort(nullptr, 16);
    const quint16 codePage = translation.value(1).toUShort(nullptr, 16);
    const QString prefix = QStringLiteral("StringFileInfo\\%1\\").arg(languageKey(language, codePage));
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = block->value(prefix + QLatin1String(names[i]));
}

QString TIFileInfo::versionParts(std::initializer_list<int> parts) const
{
    if (FsProductVersion == noFileInfo()) return noFileInfo();
    static const QRegularExpression separators(QStringLiteral("\\s*\\.\\s*|\\s+"));
    const QStringList list = FsFileVersion.trimmed().split(separators);
    QStringList chosen;
    for (int part : parts) {
        if (part <= list.size()) chosen << list[part - 1];
    }
    return chosen.join(u'.');
}

QString TIFileInfo::aiVersion() const
{
    if (FsProductVersion == noFileInfo()) return noFileInfo();
    const QString majorMinor = versionParts({1, 2});
    const qsizetype dot = majorMinor.indexOf(u'.');
    if (dot < 0) return {};
    return majorMinor.left(dot + 1) + majorMinor.mid(dot + 1).rightJustified(2, u'0');
}

QString TIFileInfo::aiRelease() const
{
    return versionParts({3});
}

QString TIFileInfo::aiBuild() const
{
    return versionParts({4});
}

QDateTime TIFileInfo::aiFileDate() const
{
    return QFileInfo(FsFileName).lastModified();
}

QString TIFileInfo::aiFileDateString() const
{
    return QLocale::system().toString(aiFileDate().date(), QLocale::ShortFormat);
}

QString TIFileInfo::aiFileTimeString() const
{
    return QLocale::system().toString(aiFileDate().time(), QLocale::LongFormat);
}

QString versionTitle(const QString& executable)
{
    const TIFileInfo info(executable);
    return QStringLiteral("     Ver.%1 (%2) ").arg(info.aiFileVersion(), info.aiFileDateString());
}
