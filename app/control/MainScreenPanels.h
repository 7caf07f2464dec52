#pragma once

#include <QString>

#include <optional>

namespace corvana {

// What a state shows and enables; an empty item is left as it is.
struct MainScreenControls
{
    std::optional<bool> windowControl;
    std::optional<bool> protocolEnabled;
    std::optional<bool> bpEntry;
    std::optional<bool> addEvent;
    std::optional<bool> autoPrint;
    std::optional<bool> reportShown;
    std::optional<bool> reportEnabled;
    std::optional<bool> endShown;
    std::optional<bool> endEnabled;
    std::optional<bool> homeEnabled;

    bool operator==(const MainScreenControls&) const = default;
};

// The main screen's panels and devices as the test states drive them; the screen implements it.
class MainScreenPanels
{
public:
    virtual ~MainScreenPanels() = default;
    virtual void applyControls(const MainScreenControls& controls) = 0;
    // Timers, the exercise device and the top panel, stopped in every state on End.
    virtual void stopTimersAndDevice() = 0;
    // Stops the collection and deletes the unfinished test record.
    virtual void abandonTest() = 0;
    virtual void completeTest() = 0;
    virtual void removeStartRow() = 0;
    // Home: no patient, no test, empty labels.
    virtual void showHome() = 0;
    virtual void alert(const QString& text) = 0;
};

} // namespace corvana
