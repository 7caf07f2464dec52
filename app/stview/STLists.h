#pragma once

#include <QList>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvana {

// One second's ST data as the ST views receive it: twelve lists in lead order (0 I … 11 V6).
// An empty list stands for "none given".
using STTemplate = QList<int16_t>;
using STTemplates = QList<STTemplate>;
using STLevels = QList<int16_t>;
using STSlopes = QList<float>;

// The lists come from the ST library, the recording files or the settings, so the views check
// their shape before indexing them: a list that is not of twelve is treated as absent.
class STLists
{
public:
    STLists() = delete;

    static constexpr int kLeads = 12;
    static constexpr int kAllLeads = 12;

    // The list when it holds twelve entries; otherwise an empty one, logged with `who` unless
    // the list was already empty.
    template <typename List>
    static List twelveOrNone(const List& list, const char* who)
    {
        if (list.size() == kLeads || list.isEmpty())
            return list.size() == kLeads ? list : List();
        logRefused(who, int(list.size()));
        return List();
    }
    // A list from an optional vector; none gives an empty list.
    template <typename T>
    static QList<T> fromOptional(const std::optional<std::vector<T>>& values)
    {
        return values ? QList<T>(values->begin(), values->end()) : QList<T>();
    }
    static bool isLead(int64_t lead) { return lead >= 0 && lead < kLeads; }
    // Sample `index` of a template, none outside it.
    static std::optional<int16_t> sampleAt(const STTemplate& samples, int64_t index);
    // Entry `lead` of a list, none when the list does not reach it.
    template <typename List>
    static auto entry(const List& list, int64_t lead) -> std::optional<typename List::value_type>
    {
        if (lead < 0 || lead >= list.size())
            return std::nullopt;
        return list[lead];
    }

private:
    static void logRefused(const char* who, int size);
};

} // namespace corvana
