#pragma once

#include <QString>
#include <optional>

class TOracleSession;

// The server version as the workbench keeps it: the major version (the whole number
// before the first "."), one further character and the full version text.
struct OracleVersion
{
    QString major;
    QString minor; // the third character of the version text
    QString all;

    // From a version text such as "19.3.0" (major "19", minor ".").
    static OracleVersion fromText(const QString& text);
    // From a V$VERSION banner: the word after "RELEASE "; nothing when there is none.
    static std::optional<OracleVersion> fromBanner(const QString& banner);

    // The version of the server of a session: the system parameter "OracleVersion" when
    // it is set, else the V$VERSION banner, else the COMPATIBLE parameter, else "8".
    // Database errors are not raised.
    static OracleVersion read(TOracleSession& session, const QString& systemParameter);
};
