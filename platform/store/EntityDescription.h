#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace corvana {

// How an attribute is kept in memory and in its column.
enum class AttributeType {
    Text,     // QString, TEXT
    Integer,  // qint64, INTEGER
    Float,    // float, REAL
    Boolean,  // bool, INTEGER 0/1
    Date,     // QDate, TEXT "yyyy-MM-dd" (a calendar day such as a birthday)
    DateTime, // QDateTime, INTEGER milliseconds since 1970 UTC
    Data,     // QByteArray, BLOB
};

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::Text;
    // What a new record starts with; an invalid QVariant is "no value".
    QVariant defaultValue;
};

// A record's reference to one other record, kept in the column "<name>_id".
struct ToOneDescription
{
    QString name;
    QString target;
    // The target's ordered list of the records that refer to it ("levels" for a stage's
    // "stresstest"), or empty. The list order is kept in the column "<name>_pos".
    QString inverse;
    // The referring record is deleted with its target (a stage with its test); otherwise the
    // reference is only cleared.
    bool deletedWithTarget = false;
    // Deleting the referring record deletes the target too (a test and its maximum-HR event).
    bool ownsTarget = false;
    int targetEntity = -1;

    QString column() const { return name + QStringLiteral("_id"); }
    QString positionColumn() const { return name + QStringLiteral("_pos"); }
};

// An ordered to-many list: the records of sourceEntity whose to-one sourceRelation points here.
struct ToManyDescription
{
    QString name;
    int sourceEntity = -1;
    int sourceRelation = -1;
};

// One entity of the object model: its table (named like the entity), attributes and relations.
class EntityDescription
{
public:
    EntityDescription(QString name, QList<AttributeDescription> attributes, QList<ToOneDescription> toOnes);

    const QString& name() const { return name_; }
    int index() const { return index_; }
    const QList<AttributeDescription>& attributes() const { return attributes_; }
    const QList<ToOneDescription>& toOnes() const { return toOnes_; }
    const QList<ToManyDescription>& toManys() const { return toManys_; }

    // Index of a name in its list; -1 when the entity has no such member.
    int attributeIndex(QStringView name) const;
    int toOneIndex(QStringView name) const;
    int toManyIndex(QStringView name) const;

private:
    friend class ObjectModel;

    QString name_;
    int index_ = -1;
    QList<AttributeDescription> attributes_;
    QList<ToOneDescription> toOnes_;
    QList<ToManyDescription> toManys_;
};

} // namespace corvana
