#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace corvana {

// A named group of three leads that the live ST panel offers beside its fixed groups.
// Stored as {wall_name, wall_lead_1, wall_lead_2, wall_lead_3}; a group without a name is
// written back without one.
class NSCustomWallObject
{
public:
    NSCustomWallObject() = default;
    NSCustomWallObject(const QString& name, int64_t lead1, int64_t lead2, int64_t lead3);
    // From the settings file: a lead that is missing, no number or outside 0..11 reads as lead I.
    explicit NSCustomWallObject(const QVariantMap& dictionary);

    QVariantMap dict() const;

    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    int64_t lead1() const { return lead1_; }
    void setLead1(int64_t lead) { lead1_ = lead; }
    int64_t lead2() const { return lead2_; }
    void setLead2(int64_t lead) { lead2_ = lead; }
    int64_t lead3() const { return lead3_; }
    void setLead3(int64_t lead) { lead3_ = lead; }

private:
    QString name_; // null: no name stored
    int64_t lead1_ = 0;
    int64_t lead2_ = 0;
    int64_t lead3_ = 0;
};

// The working list of groups. Edits change the shared objects at once, so whoever holds
// the list (the ST panel) sees them before they are saved.
using CustomWalls = QList<std::shared_ptr<NSCustomWallObject>>;

} // namespace corvana
