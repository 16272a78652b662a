// Tavrin's own start-up path, ended at the first painted frame by the hook in firstframe.cpp.
#include "tavrinmain.h"

int main(int argc, char *argv[])
{
    return tavrinMain(argc, argv);
}
