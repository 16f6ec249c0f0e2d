// The engine's own writers (the session publisher, the job queue) commit to
// data.db while client statements run; a statement that meets such a commit
// between the start of its call and its write goes on, it is never refused.
#include "InstanceFixture.h"
#include "engine/Session.h"
#include "engine/SessionEvents.h"
#include "state/Publisher.h"
#include "state/StateStore.h"

#include <atomic>

using namespace testing_support;

namespace {

// Passes every event on to the layer installed before it; while armed, the
// publisher of the session's database commits each time a call has started
// (and holds the call's read snapshot).
class PublishAtCallStart : public inst::SessionEvents
{
public:
    explicit PublishAtCallStart(inst::SessionEvents& inner) : inner_(inner) {}
    std::atomic<bool> armed{false};
    inst::SessionEvents& inner() const { return inner_; }

    void sessionStarted(inst::Session& s) override { inner_.sessionStarted(s); }
    void sessionClosing(inst::Session& s) noexcept override { inner_.sessionClosing(s); }
    void callStarted(inst::Session& s, const std::string& text) override
    {
        inner_.callStarted(s, text);
        if (armed && !s.isBackground())
            inst::state::StateStore::of(s.instance().databasePath())->publisher().publishNow();
    }
    void callEnded(inst::Session& s, const inst::Compiled* c, std::int64_t rows, bool failed) override
    {
        inner_.callEnded(s, c, rows, failed);
    }
    void cursorClosed(inst::Session& s, const inst::Compiled& c, std::int64_t rows) override
    {
        inner_.cursorClosed(s, c, rows);
    }
    void interrupted(inst::Session& s) override { inner_.interrupted(s); }

private:
    inst::SessionEvents& inner_;
};

class OwnCommits : public InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        // The first logon installs the state layer, which the events wrap.
        run("create table t (id number)");
        run("create sequence s");
        run("create table pt (statement_id varchar2(30), timestamp date, operation varchar2(30), "
            "options varchar2(255), object_owner varchar2(30), object_name varchar2(30), id number, "
            "parent_id number, position number, cost number, cardinality number)");
        // Kept for the whole program: background threads may still be inside an event.
        static const auto events = std::make_shared<PublishAtCallStart>(inst::sessionEvents());
        events_ = events;
        inst::setSessionEvents(events_);
        events_->armed = true;
    }
    void TearDown() override
    {
        events_->armed = false;
        // The layer stays alive through the transaction model it also is.
        inst::setSessionEvents(
            std::shared_ptr<inst::SessionEvents>(&events_->inner(), [](inst::SessionEvents*) {}));
        InstanceFixture::TearDown();
    }

private:
    std::shared_ptr<PublishAtCallStart> events_;
};

} // namespace

TEST_F(OwnCommits, StatementsGoOnWhenThePublisherCommitsDuringTheirCall)
{
    const char* const statements[] = {
        "explain plan into pt for select * from t where id = 1",
        "insert into t values (1)",
        "update t set id = id + 1",
        "select s.nextval from dual",
        "select * from t for update",
        "begin insert into t values (3); update t set id = id where id = 3; end;",
        "commit",
        "create table t2 (a number)",
        "lock table t in exclusive mode",
        "rollback",
    };
    for (const char* sql : statements)
        EXPECT_EQ(errorOf(sql), 0) << sql;
    EXPECT_EQ(scalar("select count(*) from pt where id = 0"), "1");
    EXPECT_EQ(scalar("select count(*) from t"), "2");
}
