#include "app/UpgradeDlg.h"

CUpgradeDlg::CUpgradeDlg() : CDialog(IDD)
{
}
