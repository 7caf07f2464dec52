#pragma once

namespace corvana::test {

// Folders and programs of this build, written when it is configured. They sit in one generated
// source rather than in every test file's definitions, so a test object is the same in every
// clone of the tree and the compiler cache serves it to each.
const char* sourceDir();       // the source tree
const char* ecgDataDir();      // the reference ECG recordings (may be absent)
const char* demoRunProgram();  // the demo-run program of this build
const char* corvanaProgram();  // the Corvana program of this build
const char* printServiceProgram(); // the print service of this build
const char* slowSyncLibrary();     // preloaded, makes the syncs of recording files slow

} // namespace corvana::test
