#pragma once

#include "Driver.h"
#include "OraTypes.h"
#include "Variables.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class TLOBLocator;
class TOracleSession;

// What queries, datasets and packages share: the session, the statement text held
// as lines, declared bind variables, the debug display and the error position.
class TOracleComponent : public QObject
{
    Q_OBJECT

public:
    explicit TOracleComponent(QObject* parent = nullptr);
    ~TOracleComponent() override;

    TOracleSession* Session() const;
    // Moving to another session closes what is open on the old one.
    void SetSession(TOracleSession* session);

    // The statement text as lines; handlers may replace single lines.
    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }
    void SetSQL(const QStringList& lines) { sql_ = lines; }
    QString SQLText() const { return sql_.join(u'\n'); }
    void SetSQLText(const QString& text) { sql_ = text.split(u'\n'); }

    bool Debug() const { return debug_; }
    void SetDebug(bool on) { debug_ = on; }

    void DeclareVariable(const QString& name, TOracleType type);
    void DeleteVariable(const QString& name);
    void DeleteVariables();
    void SetVariable(const QString& name, const ora::Value& value);
    ora::Value GetVariable(const QString& name) const;
    int VariableCount() const { return variables_.Count(); }
    QString VariableName(int index) const { return variables_.At(index).name; }
    TOracleType VariableType(const QString& name) const { return variables_.Type(name); }
    bool VariableExists(const QString& name) const { return variables_.Has(name); }
    // A LOB variable bound to a locator, or a cursor variable whose result the
    // given query or dataset fetches after the execution.
    void SetComplexVariable(const QString& name, TLOBLocator* locator);
    void SetComplexVariable(const QString& name, TOracleComponent* cursorTarget);

    // Where the last failure's token starts in the text (1-based), 0 when unknown.
    int ErrorLine() const { return errorLine_; }
    int ErrorPosition() const { return errorPosition_; }

    // Takes over a cursor that another component's execution returned.
    virtual void AttachCursor(TOracleSession* session, std::shared_ptr<ora::Statement> cursor) = 0;

protected:
    // Prepares when the text changed, binds, shows the debug display and executes
    // (with `execute` when given). Hold the session's lock around it and around the
    // use of the result.
    using Execution = std::function<void(ora::Statement&, ora::BindSet&)>;
    ora::Statement& Run(const Execution& execute = {});
    // The prepared statement and its binds, for an execution that another
    // component's Run makes; Executed takes the values it assigned.
    ora::Statement& Prepared(ora::BindSet& binds);
    void Executed(const ora::BindSet& binds);
    // Drops the prepared statement, e.g. when the session logs off.
    virtual void ReleaseStatement();
    TOracleSession& RequireSession() const;
    QString DateMask() const;

    std::shared_ptr<ora::Statement> statement_;

private:
    void noteError(const EOracleError& error, const QString& text);
    void handOverComplex(const ora::BindSet& binds);

    QPointer<TOracleSession> session_;
    QMetaObject::Connection logOffConnection_;
    QStringList sql_;
    QString preparedText_;
    bool debug_ = false;
    ora::VariableList variables_;
    std::map<QString, QPointer<TLOBLocator>> locators_;
    std::map<QString, QPointer<TOracleComponent>> cursorTargets_;
    int errorLine_ = 0;
    int errorPosition_ = 0;
};
