// Entry of the app on Linux and other non-Windows platforms.
#include "run_velkin.h"

int main(int argc, char *argv[])
{
    return velkin::runVelkin(argc, argv);
}
