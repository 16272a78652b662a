#pragma once

// The whole of the program's run, from the application object to the saved settings. main()
// is only this call, so that the start-up benchmark can run exactly the same path.
int tavrinMain(int &argc, char **argv);

class QSettings;

// Writes out the settings at the end of a run that no one watches (a signal, the session's end),
// telling a failure on standard error alone. Whether the file was written.
bool saveUnattended(QSettings &settings);
