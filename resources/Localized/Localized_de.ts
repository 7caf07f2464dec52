<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The protocol editor's texts in German; machine-assisted, to be reviewed by a native speaker. Keys are those the editor looks up; "@1" to "@3" are filled in. -->
<TS version="2.1" language="de">
<context>
    <name>Localized</name>
    <message>
        <source>pretest</source>
        <translation>Vorphase</translation>
    </message>
    <message>
        <source>rest</source>
        <translation>Ruhe</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>rest_info</source>
        <translation>Gespeichert: Ruhe @1 s, tiefe Atmung @2 s, Aufwärmen @3 s</translation>
    </message>
    <message>
        <source>stress</source>
        <translation>Belastung</translation>
    </message>
    <message>
        <source>recover</source>
        <translation>Erholung</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>ListTitle_Pretest</source>
        <translation>Vorphasen</translation>
    </message>
    <message>
        <source>ListTitle_AddProtocol</source>
        <translation>Neues Belastungsprotokoll</translation>
    </message>
    <message>
        <source>ListTitle_EditStress</source>
        <translation>Protokoll bearbeiten</translation>
    </message>
    <message>
        <source>ListTitle_AddRecovery</source>
        <translation>Neues Erholungsprotokoll</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>placeholder</source>
        <translation>Protokollname</translation>
    </message>
    <message>
        <source>alert_unsaved</source>
        <translation>Ohne Speichern der Änderungen schließen?</translation>
    </message>
    <message>
        <source>alert_noName</source>
        <translation>Bitte einen Namen für das Protokoll eingeben.</translation>
    </message>
    <message>
        <source>alert_nameInvalid</source>
        <translation>Ein Protokoll dieses Namens gibt es bereits. Bitte einen anderen Namen wählen.</translation>
    </message>
    <message>
        <source>alert_dataFailure</source>
        <translation>Bitte prüfen Sie die Stufen: Jede braucht eine Dauer von höchstens 60 Minuten, Lasten innerhalb der Grenzen des Geräts und die erste Blutdruckmessung und den ersten Ausdruck innerhalb der Stufe.</translation>
    </message>
    <message>
        <source>alert_title</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>alert_cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>alert_confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>header_stage</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>header_Time</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>header_Speed</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>header_Grade</source>
        <translation>Steigung</translation>
    </message>
    <message>
        <source>header_Saving</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>header_target</source>
        <translation>Bis Ziellast</translation>
    </message>
    <message>
        <source>header_BP</source>
        <translation>RR</translation>
    </message>
    <message>
        <source>header_Priting</source>
        <translation>Ausdruck</translation>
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
        <translation>Erste</translation>
    </message>
    <message>
        <source>header_Repeat</source>
        <translation>Wiederh.</translation>
    </message>
    <message>
        <source>stage_Rest</source>
        <translation>Ruhe</translation>
    </message>
    <message>
        <source>stage_Breath</source>
        <translation>Atmung</translation>
    </message>
    <message>
        <source>stage_Warmup</source>
        <translation>Aufwärmen</translation>
    </message>
    <message>
        <source>alert_db_nameInvalid</source>
        <translation>Die Protokolldatenbank hat diesen Namen nicht angenommen.</translation>
    </message>
    <message>
        <source>alert_db_noData</source>
        <translation>Die Protokolldatenbank hat diese Stufen nicht angenommen: Jede braucht eine Dauer und Lasten innerhalb der Grenzen des Geräts.</translation>
    </message>
    <message>
        <source>alert_db_failure</source>
        <translation>Das Protokoll konnte nicht in die Protokolldatenbank geschrieben werden.</translation>
    </message>
    <message>
        <source>alert_delete</source>
        <translation>Das Protokoll „@1“ löschen?</translation>
    </message>
    <message>
        <source>alert_deleteBuiltIn</source>
        <translation>Ein mitgeliefertes Protokoll kann nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>alert_deleteFailed</source>
        <translation>Das Protokoll konnte nicht gelöscht werden.</translation>
    </message>
</context>
</TS>
