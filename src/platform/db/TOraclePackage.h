#pragma once

#include "TOracleComponent.h"

#include <vector>

// One argument of a package call. An empty name passes it by position; a named one
// as "NAME => value". Out and in-out arguments come back from the call.
struct TPackageArgument
{
    QString name;
    ora::Value value;
    TOracleType type = otString;
    ora::BindDirection direction = ora::BindDirection::In;
};

// Calls procedures and functions of one stored package on a session.
class TOraclePackage : public TOracleComponent
{
    Q_OBJECT

public:
    explicit TOraclePackage(QObject* parent = nullptr);

    QString PackageName() const { return package_; }
    void SetPackageName(const QString& name) { package_ = name; }

    // Returns each argument's value after the call (what out arguments received).
    std::vector<ora::Value> CallProcedure(const QString& name,
                                          const std::vector<TPackageArgument>& arguments = {});
    ora::Value CallFunction(const QString& name, TOracleType resultType,
                            const std::vector<TPackageArgument>& arguments = {});
    QString CallStringFunction(const QString& name, const std::vector<TPackageArgument>& arguments = {});
    std::int64_t CallIntegerFunction(const QString& name,
                                     const std::vector<TPackageArgument>& arguments = {});

    void AttachCursor(TOracleSession* session, std::shared_ptr<ora::Statement> cursor) override;

private:
    std::vector<ora::Value> call(const QString& name, const std::vector<TPackageArgument>& arguments,
                                 const TOracleType* resultType, ora::Value* result);

    QString package_;
};
