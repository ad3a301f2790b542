#include "pages/input/DefSourceDlg.h"

CDefSourceDlg::CDefSourceDlg() : CDialog(IDD)
{
}
