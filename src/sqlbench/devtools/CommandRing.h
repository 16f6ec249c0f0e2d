#pragma once

#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// The worksheet's ring of the texts it ran: 100 slots (1 to 100), browsed with Previous and
// Next, filled from the server history when the window opens or logs on.
class CommandRing
{
public:
    static constexpr int kSlots = 100;

    // Stores a text that ran; the same text run again right after is stored once.
    void Store(const QString& text);
    // The text of the slot before (after) the one shown last, which becomes the one shown;
    // an empty slot gives nothing and changes nothing.
    std::optional<QString> Previous();
    std::optional<QString> Next();

    // One entry of the server history: its number (1 to 100) and text.
    using HistoryEntry = std::pair<int, QString>;
    // Puts the entries of a server ring whose head names `last` into the slots: the newest
    // entry into slot 100, those before it below it, the oldest entries of a ring that has
    // wrapped into the lowest slots; entries above `last` stop after the first empty one.
    void LoadHistory(int last, const std::vector<HistoryEntry>& entries);

    void Clear();
    const QString& Slot(int slot) const { return slots_.at(slot - 1); }
    int StoredLast() const { return stored_; } // iSQLUkazi
    int ShownLast() const { return shown_; }   // iSkokSQLUkazi

private:
    std::optional<QString> show(int slot);

    std::array<QString, kSlots> slots_;
    int stored_ = 0;
    int shown_ = 0;
};
