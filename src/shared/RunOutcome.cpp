#include "RunOutcome.h"

#include <cstdio>

namespace {

RunOutcome* current = nullptr;

} // namespace

RunOutcome::RunOutcome(LogWriter log) : log_(std::move(log)), previous_(current)
{
    current = this;
}

RunOutcome::~RunOutcome()
{
    // Runs may end in any order (a window replaced by a new one): the one ending leaves
    // the chain wherever it stands in it.
    RunOutcome** link = &current;
    while (*link && *link != this)
        link = &(*link)->previous_;
    if (*link) *link = previous_;
}

void RunOutcome::fail(const QString& reason)
{
    if (!current) {
        const QByteArray line = reason.trimmed().toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        return;
    }
    ++current->failures_;
    current->log_(reason);
}

int RunOutcome::failures()
{
    return current ? current->failures_ : 0;
}
