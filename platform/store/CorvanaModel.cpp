#include "platform/store/CorvanaModel.h"

#include <initializer_list>

namespace corvana {

namespace {

using Names = std::initializer_list<const char*>;

// Builds one entity's lists in a few readable lines.
class Entity
{
public:
    explicit Entity(const char* name)
        : name_(QString::fromLatin1(name))
    {
    }

    Entity& text(Names names) { return add(names, AttributeType::Text); }
    Entity& integer(Names names) { return add(names, AttributeType::Integer); }
    Entity& floats(Names names) { return add(names, AttributeType::Float, QVariant(0.0f)); }
    Entity& boolean(Names names) { return add(names, AttributeType::Boolean); }
    Entity& date(Names names) { return add(names, AttributeType::Date); }
    Entity& dateTime(Names names) { return add(names, AttributeType::DateTime); }
    Entity& data(Names names) { return add(names, AttributeType::Data); }

    // Part of its target: goes when the target goes; listed in the target's "inverse" when given.
    Entity& partOf(const char* name, const char* target, const char* inverse = "")
    {
        return link({QString::fromLatin1(name), QString::fromLatin1(target), QString::fromLatin1(inverse), true, false});
    }
    // Owns its targets: they go when this record goes.
    Entity& owns(Names names, const char* target)
    {
        for (const char* name : names)
            link({QString::fromLatin1(name), QString::fromLatin1(target), {}, false, true});
        return *this;
    }
    // Only points at its targets: the reference is cleared when a target goes.
    Entity& refersTo(Names names, const char* target)
    {
        for (const char* name : names)
            link({QString::fromLatin1(name), QString::fromLatin1(target), {}, false, false});
        return *this;
    }

    operator EntityDescription() const { return EntityDescription(name_, attributes_, toOnes_); }

private:
    Entity& add(Names names, AttributeType type, const QVariant& defaultValue = {})
    {
        for (const char* name : names)
            attributes_.append({QString::fromLatin1(name), type, defaultValue});
        return *this;
    }
    Entity& link(const ToOneDescription& relation)
    {
        toOnes_.append(relation);
        return *this;
    }

    QString name_;
    QList<AttributeDescription> attributes_;
    QList<ToOneDescription> toOnes_;
};

constexpr Names kTwelveLeads = {"i", "ii", "iii", "aVR", "aVL", "aVF", "v1", "v2", "v3", "v4", "v5", "v6"};

QList<EntityDescription> entities()
{
    return {
        Entity("Patient")
            .text({"lastname", "firstname", "identifier", "internal_identifier", "address", "email", "mobile",
                   "descrip", "department", "technician", "refMD"})
            .dateTime({"createdate", "modifiedate"})
            .integer({"gender"})
            .floats({"weight", "height"})
            .data({"faceimage"})
            .date({"birthday"})
            .boolean({"pacemaker"}),
        Entity("StressTest")
            .text({"name", "nameRecovery", "folder", "ecg_device_info", "event_leads", "testReason", "stopReason",
                   "medicalHistory", "testResult", "conclusion", "med", "attending", "printDuckType", "retestOf"})
            .dateTime({"date"})
            .integer({"device_Type", "predMaxHR", "targetHR", "printSTLead", "panoLead", "recordedUntil",
                      "waitsFor"})
            .floats({"event_STElevation", "event_STDepression", "event_DeltaSTElevation", "event_DeltaSTDepression",
                     "event_STDuration", "event_BP_Sys", "evnet_BP_Dia", "event_SpO2_Value", "event_SpO2_Duration",
                     "pwc130", "pwc150", "pwc170", "printStaticHR", "printMaxHR", "printMaxSpeed", "printMaxGrade",
                     "printMaxLoad", "printDuck", "weight", "height"})
            .partOf("patient", "Patient", "stresstests")
            .owns({"maxHREvent"}, "MaxHREvent")
            .owns({"stResultMaximumSTDepression", "stResultMaximumDeltaSTDepression", "stResultMaximumSTElevation",
                   "stResultMaximumDeltaSTElevation", "stResultDownSTSlope", "stResultUpSTSlope"},
                  "STStressResult")
            .owns({"staticECG", "warmup", "deepbreathing"}, "StaticLevel")
            .refersTo({"printBPResult", "printMaxBPResult"}, "BPResult"),
        Entity("StressTestLevel")
            .integer({"stateInner"})
            .text({"backgroundColor", "name"})
            .floats({"sort", "duration", "duration_real", "duration_space", "targetDuration", "targetSpeed",
                     "targetGrade", "targetPower", "fromSpeed", "fromGrade", "fromPower", "firstBPSecond",
                     "cycleBPSecond"})
            .partOf("stresstest", "StressTest", "levels"),
        Entity("StaticLevel")
            .data({"ecg"})
            .floats({"rate", "minimumDuration", "duration", "maximumViewing", "targetSpeed", "targetGrade",
                     "targetPower"})
            .text({"posture", "diagnosis"})
            .boolean({"changedByDoctor"})
            .partOf("test", "StressTest")
            .owns({"result"}, "StaticAnalisysResult")
            .owns({"stresult"}, "StaticSTResult")
            .owns({"bpResult"}, "BPResult"),
        Entity("StaticAnalisysResult")
            .partOf("level", "StaticLevel")
            .owns({"all"}, "StaticAnalisysResultLead")
            .owns(kTwelveLeads, "StaticAnalisysResultLead"),
        Entity("StaticAnalisysResultLead")
            .integer({"pStart", "pEnd", "qrsStart", "qrsEnd", "tStart", "tEnd"})
            .text({"line", "hr", "pr", "paxis", "pd", "qrs", "qrsaxis", "qt", "qtc", "qtcf", "qtdis", "rr", "rv1",
                   "rv5", "sv1", "sv5", "taxis", "maxkey", "maxvalue", "minkey", "minvalue"})
            .partOf("analisys", "StaticAnalisysResult"),
        Entity("StaticSTResult")
            .partOf("level", "StaticLevel")
            .owns(kTwelveLeads, "StaticSTResultLead"),
        Entity("StaticSTResultLead")
            .text({"templateData"})
            .integer({"z", "j", "jms", "uv"})
            .floats({"slope"}),
        Entity("STEvent")
            .floats({"startSecond", "atSecond", "stopSecond"})
            .text({"note"})
            .boolean({"print"})
            .partOf("test", "StressTest", "events"),
        Entity("STTopEvent")
            .boolean({"print"})
            .floats({"second", "st", "deltast", "slope"})
            .integer({"lead", "type"})
            .text({"note"})
            .partOf("test", "StressTest", "topevents"),
        Entity("ManualEvent")
            .floats({"second"})
            .text({"symptom", "note"})
            .boolean({"print", "manualSaved"})
            .partOf("test", "StressTest", "manualevents"),
        Entity("BPResult")
            .floats({"heartRate", "systolic", "diastolic", "second"})
            .boolean({"manualInput", "schemeTest"})
            .partOf("test", "StressTest", "bps"),
        Entity("BPEvent")
            .floats({"heartRate", "systolic", "diastolic", "second"})
            .boolean({"print"})
            .partOf("test", "StressTest", "bpevents"),
        Entity("SpO2Event")
            .floats({"second", "spo2"})
            .boolean({"print"})
            .partOf("test", "StressTest", "spo2events"),
        Entity("MaxHREvent")
            .boolean({"print"})
            .floats({"second", "hr"})
            .partOf("test", "StressTest"),
        Entity("STStressResult")
            .boolean({"print"})
            .floats({"st", "deltast", "slope", "second"})
            .integer({"lead"})
            .partOf("test", "StressTest"),
    };
}

} // namespace

const ObjectModel& CorvanaModel::model()
{
    static const ObjectModel model(entities());
    return model;
}

} // namespace corvana
