#include "app/VersionDlg.h"

CVersionDlg::CVersionDlg() : CDialog(IDD)
{
}
