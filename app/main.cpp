// The program's entry: the application object runs it from start-up to exit.

#include "app/TRN470App.h"

int main(int argc, char** argv)
{
    return theApp.Run(argc, argv);
}
