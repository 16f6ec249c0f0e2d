#pragma once

#include <QDateTime>
#include <QString>

// The version information of an executable file (the block the build embeds) and the
// file's date.
class TIFileInfo
{
public:
    explicit TIFileInfo(const QString& AFileName);

    const QString& aiCompanyName() const { return FsCompanyName; }
    const QString& aiFileDescription() const { return FsFileDescription; }
    const QString& aiFileVersion() const { return FsFileVersion; }
    const QString& aiInternalName() const { return FsInternalName; }
    const QString& aiLegalCopyright() const { return FsLegalCopyright; }
    const QString& aiLegalTrademarks() const { return FsLegalTrademarks; }
    const QString& aiOriginalFilename() const { return FsOriginalFilename; }
    const QString& aiProductName() const { return FsProductName; }
    const QString& aiProductVersion() const { return FsProductVersion; }
    const QString& aiComments() const { return FsComments; }

    // Parts 1 and 2 of the file version, the second padded to two digits ("7.00").
    QString aiVersion() const;
    QString aiRelease() const;
    QString aiBuild() const;

    QDateTime aiFileDate() const;
    QString aiFileDateString() const;
    QString aiFileTimeString() const;

    // The name of the string block of a language and code page: language * 65536 + code
    // page in lower-case hexadecimal, 8 digits.
    static QString languageKey(quint16 language, quint16 codePage);

    // The text a file without version information gives in every field.
    static QString noFileInfo();

private:
    // The requested parts (1-based) of the file version joined by "."; a part beyond
    // the version is left out.
    QString versionParts(std::initializer_list<int> parts) const;

    QString FsFileName;
    QString FsCompanyName;
    QString FsFileDescription;
    QString FsFileVersion;
    QString FsInternalName;
    QString FsLegalCopyright;
    QString FsLegalTrademarks;
    QString FsOriginalFilename;
    QString FsProductName;
    QString FsProductVersion;
    QString FsComments;
};

// The version part of the main windows' titles: "     Ver.<file version> (<file date>) ".
QString versionTitle(const QString& executable);
