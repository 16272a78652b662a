/*
 * Passes the command line to tavrinMain(), whose result becomes the exit code.
 */
#include "tavrinmain.h"

int main(int argc, char *argv[])
{
    return tavrinMain(argc, argv);
}
