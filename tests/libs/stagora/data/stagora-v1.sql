-- A protocol database as the first schema left it: protocols and their rows, nothing chosen yet.
-- A few built-in rows and one protocol of the clinic's own; statements end at a semicolon line end.
CREATE TABLE protocol (
 id INTEGER PRIMARY KEY,
 name TEXT NOT NULL,
 kind INTEGER NOT NULL,
 device_type INTEGER NOT NULL,
 built_in INTEGER NOT NULL DEFAULT 0,
 UNIQUE (name, kind, device_type));
CREATE TABLE stage (
 id INTEGER PRIMARY KEY,
 protocol_id INTEGER NOT NULL REFERENCES protocol (id) ON DELETE CASCADE,
 position INTEGER NOT NULL,
 saving INTEGER NOT NULL,
 seconds INTEGER NOT NULL,
 load REAL NOT NULL,
 grade REAL NOT NULL,
 to_target INTEGER NOT NULL,
 bp_first INTEGER NOT NULL,
 bp_repeat INTEGER NOT NULL,
 print_first INTEGER NOT NULL,
 print_repeat INTEGER NOT NULL,
 UNIQUE (protocol_id, position));
INSERT INTO protocol VALUES (1, 'Pretest', 0, 1, 1);
INSERT INTO stage VALUES (1, 1, 0, 30, 180, 0, 0, 30, 10, -1, -1, -1);
INSERT INTO stage VALUES (2, 1, 1, 60, 120, 0, 0, 60, -1, -1, -1, -1);
INSERT INTO stage VALUES (3, 1, 2, 60, 180, 2.4, 0, 60, -1, -1, -1, -1);
INSERT INTO protocol VALUES (2, 'Bruce', 1, 1, 1);
INSERT INTO stage VALUES (4, 2, 0, 0, 180, 2.7, 10, 10, 120, -1, 170, -1);
INSERT INTO stage VALUES (5, 2, 1, 0, 180, 4.0, 12, 10, 120, -1, 170, -1);
INSERT INTO protocol VALUES (3, 'Default', 2, 1, 1);
INSERT INTO stage VALUES (6, 3, 0, 0, 60, 2.4, 0, 10, 15, -1, 50, -1);
INSERT INTO protocol VALUES (4, 'Clinic walk', 1, 1, 0);
INSERT INTO stage VALUES (7, 4, 0, 0, 240, 3.2, 2.5, 20, 180, -1, 230, -1);
INSERT INTO stage VALUES (8, 4, 1, 0, 240, 4.0, 5, 20, 180, 60, 230, 60);
PRAGMA user_version = 1;
