#include <cstdio>

int main()
{
    std::fputs("VYJ-W58T: the main window is not built yet.\n", stderr);
    return 0;
}
