#pragma once

// The whole of the program's run, from the application object to the saved settings. main()
// is only this call, so that the start-up benchmark can run exactly the same path.
int tavrinMain(int &argc, char **argv);
