<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The protocol editor's texts in English, the language every key has. Keys are those the editor looks up; "@1" to "@3" are filled in. -->
<TS version="2.1" language="en">
<context>
    <name>Localized</name>
    <message>
        <source>pretest</source>
        <translation>Pretest</translation>
    </message>
    <message>
        <source>rest</source>
        <translation>Rest</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>rest_info</source>
        <translation>Stored: rest @1 s, deep breathing @2 s, warm-up @3 s</translation>
    </message>
    <message>
        <source>stress</source>
        <translation>Exercise</translation>
    </message>
    <message>
        <source>recover</source>
        <translation>Recovery</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ListTitle_Pretest</source>
        <translation>Pretest phases</translation>
    </message>
    <message>
        <source>ListTitle_AddProtocol</source>
        <translation>New exercise protocol</translation>
    </message>
    <message>
        <source>ListTitle_EditStress</source>
        <translation>Edit protocol</translation>
    </message>
    <message>
        <source>ListTitle_AddRecovery</source>
        <translation>New recovery protocol</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>placeholder</source>
        <translation>Protocol name</translation>
    </message>
    <message>
        <source>alert_unsaved</source>
        <translation>Close without saving your changes?</translation>
    </message>
    <message>
        <source>alert_noName</source>
        <translation>Please enter a name for the protocol.</translation>
    </message>
    <message>
        <source>alert_nameInvalid</source>
        <translation>A protocol of this name exists already. Please choose another name.</translation>
    </message>
    <message>
        <source>alert_dataFailure</source>
        <translation>Please check the stages: each needs a duration of at most 60 minutes, loads within the device's limits, and its first blood pressure and print within the stage.</translation>
    </message>
    <message>
        <source>alert_title</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>alert_cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>alert_confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>header_stage</source>
        <translation>Stage</translation>
    </message>
    <message>
        <source>header_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>header_Speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>header_Grade</source>
        <translation>Grade</translation>
    </message>
    <message>
        <source>header_Saving</source>
        <translation>Stored</translation>
    </message>
    <message>
        <source>header_target</source>
        <translation>To target</translation>
    </message>
    <message>
        <source>header_BP</source>
        <translation>BP</translation>
    </message>
    <message>
        <source>header_Priting</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>header_Timedown</source>
        <translation>min:s</translation>
    </message>
    <message>
        <source>header_Speeddown</source>
        <translation>km/h</translation>
    </message>
    <message>
        <source>header_Gradedown</source>
        <translation>%</translation>
    </message>
    <message>
        <source>header_First</source>
        <translation>First</translation>
    </message>
    <message>
        <source>header_Repeat</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>stage_Rest</source>
        <translation>Rest</translation>
    </message>
    <message>
        <source>stage_Breath</source>
        <translation>Breathing</translation>
    </message>
    <message>
        <source>stage_Warmup</source>
        <translation>Warm-up</translation>
    </message>
    <message>
        <source>alert_db_nameInvalid</source>
        <translation>The protocol database did not accept this name.</translation>
    </message>
    <message>
        <source>alert_db_noData</source>
        <translation>The protocol database did not accept these stages: each needs a duration and loads within the device's limits.</translation>
    </message>
    <message>
        <source>alert_db_failure</source>
        <translation>The protocol could not be written to the protocol database.</translation>
    </message>
    <message>
        <source>alert_delete</source>
        <translation>Delete the protocol “@1”?</translation>
    </message>
    <message>
        <source>alert_deleteBuiltIn</source>
        <translation>A built-in protocol cannot be deleted.</translation>
    </message>
    <message>
        <source>alert_deleteFailed</source>
        <translation>The protocol could not be deleted.</translation>
    </message>
</context>
</TS>
