#include "CommandRing.h"

void CommandRing::Store(const QString& text)
{
    if (stored_ != 0 && Slot(stored_) == text) return;
    stored_ = stored_ >= kSlots ? 1 : stored_ + 1;
    slots_[stored_ - 1] = text;
    shown_ = stored_;
}

std::optional<QString> CommandRing::show(int slot)
{
    if (Slot(slot).isEmpty()) return std::nullopt;
    shown_ = slot;
    return Slot(slot);
}

std::optional<QString> CommandRing::Previous()
{
    return show(shown_ >= 2 ? shown_ - 1 : kSlots);
}

std::optional<QString> CommandRing::Next()
{
    return show(shown_ > kSlots - 1 ? 1 : shown_ + 1);
}

void CommandRing::LoadHistory(int last, const std::vector<HistoryEntry>& entries)
{
    for (const auto& [number, text] : entries) {
        if (number < 1 || number > kSlots) continue;
        if (number <= last) {
            slots_[kSlots - last + number - 1] = text;
            continue;
        }
        slots_[number - last - 1] = text;
        if (text.isEmpty()) break;
    }
}

void CommandRing::Clear()
{
    slots_.fill(QString());
    stored_ = shown_ = 0;
}
