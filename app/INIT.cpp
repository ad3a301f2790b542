#include "app/INIT.h"

CINIT::CINIT() : CDialog(IDD)
{
}
