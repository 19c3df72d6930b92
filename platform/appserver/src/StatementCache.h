#pragma once
// The statements a connection prepared, kept by the command text they came
// from: a text sent again (the same lookup for every line of a report) runs
// without being parsed and planned again.

#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace appserver {

/// At most `capacity` entries; the least recently used one leaves first. The
/// entries are shared, so that one in use stays alive when the cache lets it go.
template <typename Entry> class StatementCache {
public:
    explicit StatementCache(std::size_t capacity)
        : capacity_(capacity) {}

    /// The entry kept for that text, now the most recently used; null when none.
    std::shared_ptr<Entry> find(const QString& text) {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const Slot& s) { return s.text == text; });
        if (it == entries_.end())
            return nullptr;
        std::rotate(entries_.begin(), it, it + 1);
        return entries_.front().entry;
    }

    /// Keeps `entry` for a text that has none. Returns the entry that had to
    /// leave to make room (null when there was room), for the caller to
    /// release what it holds on the server.
    std::shared_ptr<Entry> add(QString text, std::shared_ptr<Entry> entry) {
        std::shared_ptr<Entry> evicted;
        if (entries_.size() >= capacity_) {
            evicted = std::move(entries_.back().entry);
            entries_.pop_back();
        }
        entries_.insert(entries_.begin(), Slot{std::move(text), std::move(entry)});
        return evicted;
    }

private:
    struct Slot {
        QString text;
        std::shared_ptr<Entry> entry;
    };
    std::size_t capacity_;
    std::vector<Slot> entries_; // most recently used first
};

} // namespace appserver
